#pragma once

#include "FrameBands.h"
#include "TestMaterial.h"

#include <array>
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

    /** The signed target for the action at every level: at most this cut (negative) or
        at least this lift. */
    double action = 0.0;

    /** The rest may move at most this share of the action; the collateral at most this
        many dB either way. */
    double restShare = 0.25;
    double collateralLimit = 1.0;

    /** At most this many dB between the actions at the three levels, where set. */
    std::optional<double> maxSpread;

    /** Whether the rest is held to its share at the quieter levels too. Not for a preset
        that acts on soft passages: played quietly, the whole recording is soft. */
    bool restAtQuietLevels = true;

    Band getRestBand() const { return rest.value_or (focus); }

    static const std::vector<PresetIntent>& factoryIntents();

    /** The peaks the material is played at: a hot take, a moderate one, a quiet one. */
    static constexpr std::array<double, 3> levels { -3.0, -12.0, -24.0 };
};
