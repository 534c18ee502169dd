#pragma once

#include "PresetIntent.h"
#include "tools/render/RenderOptions.h"

/**
    Renders a factory preset over its material exactly as orvo-render does (a fresh
    processor, the preset by name, blocks of 512) and measures the figures of its
    intent, at each level.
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
        std::array<Figures, PresetIntent::levels.size()> levels; ///< in the order of PresetIntent::levels
        juce::StringArray missed; ///< each target missed, in words; empty when all are met
    };

    using Settings = std::vector<RenderOptions::Setting>;

    /** Renders and measures every level, with settings applied after the preset as
        orvo-render's --set does; the plot, when named, is drawn of the loudest render. */
    static juce::Result evaluate (const PresetIntent& intent, const TestMaterial& material, Outcome& outcome,
                                  const Settings& settings = {}, const juce::File& plot = {});

    /** Renders the material at one level and measures it. */
    static juce::Result measure (const PresetIntent& intent, const TestMaterial& material, Figures& figures,
                                 const Settings& settings = {}, const juce::File& plot = {});

    /** The targets these figures at the level with this index miss, in words. */
    static juce::StringArray checkTargets (const PresetIntent& intent, const Figures& figures, size_t level);

    /** The targets across the levels the outcome misses, in words. */
    static juce::StringArray checkSpread (const PresetIntent& intent, const Outcome& outcome);

    /** The figures of the moments, from the input and output audio: exposed for tests. */
    static Figures figuresOf (const PresetIntent& intent, const TestMaterial& input,
                              const juce::AudioBuffer<float>& output, double outputTrimDb);
};
