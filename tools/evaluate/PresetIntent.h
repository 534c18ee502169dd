#pragma once

#include "FrameBands.h"
#include "TestMaterial.h"

#include <optional>
#include <vector>

/**
    What a factory preset is for, as figures on material that fits it: which band it
    moves, in which moments, by how much, and what must stay as it was.

    Figures are level changes, output against input, in dB, with the preset's static
    output trim taken out:
    - action: the focus band in the moments the preset is made to act on;
    - rest: the rest band (the focus band unless named) in every other frame;
    - collateral: another band in the same moments, one the preset must leave alone.
*/
struct PresetIntent
{
    struct Band
    {
        double low = 0.0, high = 0.0;
        FrameBands::View view = FrameBands::View::channels;

        juce::String describe() const;
    };

    juce::String preset;
    TestMaterial::Kind material;

    /** The moments: frames within the material's mark of this name, or, with no name,
        the loudest tenth of the frames in the selecting band. */
    juce::String mark;
    Band selecting;
    juce::String momentsText;

    Band focus;
    std::optional<Band> rest;
    std::optional<Band> collateral;

    /** Signed targets for the action: at most this cut (negative) or at least this lift,
        at a peak of -3 dBFS and of -12 dBFS. */
    double action = 0.0, quietAction = 0.0;

    /** The rest may move at most this share of the action; the collateral at most this
        many dB either way. */
    double restShare = 0.5;
    double collateralLimit = 1.0;

    /** Whether the rest is held to its share at -12 dBFS too. Not for a preset that acts
        on soft passages: at -12 dBFS the whole recording is soft. */
    bool restAtQuietLevel = true;

    Band getRestBand() const { return rest.value_or (focus); }

    static const std::vector<PresetIntent>& factoryIntents();

    static constexpr double loudLevel = -3.0, quietLevel = -12.0;
};
