#pragma once

#include "PresetIntent.h"
#include "tools/render/RenderOptions.h"

/**
    Renders a factory preset over its material exactly as orvo-render does (a fresh
    processor, the preset by name, blocks of 512) and measures the figures of its
    intent, at both levels.
*/
class PresetEvaluation
{
public:
    struct Figures
    {
        double action = 0.0, rest = 0.0;
        std::optional<double> collateral;
    };

    struct Outcome
    {
        Figures loud, quiet;
        juce::StringArray missed; ///< each target missed, in words; empty when all are met
    };

    using Settings = std::vector<RenderOptions::Setting>;

    /** Renders and measures both levels, with settings applied after the preset as
        orvo-render's --set does; the plot, when named, is drawn of the loud render. */
    static juce::Result evaluate (const PresetIntent& intent, const TestMaterial& material, Outcome& outcome,
                                  const Settings& settings = {}, const juce::File& plot = {});

    /** Renders the material at one level and measures it. */
    static juce::Result measure (const PresetIntent& intent, const TestMaterial& material, Figures& figures,
                                 const Settings& settings = {}, const juce::File& plot = {});

    /** The targets these figures miss, in words. */
    static juce::StringArray checkTargets (const PresetIntent& intent, const Figures& figures, bool quiet);

    /** The figures of the moments, from the input and output audio: exposed for tests. */
    static Figures figuresOf (const PresetIntent& intent, const TestMaterial& input,
                              const juce::AudioBuffer<float>& output, double outputTrimDb);
};
