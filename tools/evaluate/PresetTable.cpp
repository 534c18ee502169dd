#include "PresetTable.h"

namespace
{
juce::String decibels (double value)
{
    const auto rounded = juce::roundToInt (value * 10.0) / 10.0;
    return rounded == 0.0 ? "0.0"
                          : (rounded > 0.0 ? "+" : juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")))
                                + juce::String (std::abs (rounded), 1);
}

juce::String figures (const PresetIntent& intent, const PresetEvaluation::Figures& f)
{
    return decibels (f.action) + " | " + decibels (f.rest) + " | "
           + (f.collateral ? decibels (*f.collateral) + " (" + intent.collateral->describe() + ")"
                           : juce::String ("-"));
}

juce::String target (double value)
{
    return (value < 0.0 ? juce::String (juce::CharPointer_UTF8 ("\xe2\x89\xa4 "))
                        : juce::String (juce::CharPointer_UTF8 ("\xe2\x89\xa5 +")))
           + juce::String (std::abs (value), 1).replace ("-", "");
}
} // namespace

juce::String PresetTable::header()
{
    return "| Preset | Material | Moments | Band | -3 dBFS: moments | elsewhere | untouched | -12 dBFS: moments | "
           "elsewhere | untouched | Targets | Met |\n"
           "|---|---|---|---|---|---|---|---|---|---|---|---|\n";
}

juce::String PresetTable::format (const Row& row)
{
    const auto& intent = *row.intent;
    const auto targets = target (intent.action) + " / " + target (intent.quietAction) + " dB; elsewhere "
                         + juce::String (juce::CharPointer_UTF8 ("\xe2\x89\xa4 "))
                         + juce::String (juce::roundToInt (intent.restShare * 100.0)) + " %"
                         + (intent.collateral ? "; untouched " + juce::String (juce::CharPointer_UTF8 ("\xe2\x89\xa4 "))
                                                    + juce::String (intent.collateralLimit, 1) + " dB"
                                              : juce::String());

    return "| " + intent.preset + " | " + TestMaterial::getName (intent.material) + " | " + intent.momentsText + " | "
           + intent.focus.describe() + (intent.rest ? ", elsewhere " + intent.rest->describe() : juce::String()) + " | "
           + figures (intent, row.outcome.loud) + " | " + figures (intent, row.outcome.quiet) + " | " + targets + " | "
           + (row.outcome.missed.isEmpty() ? "yes" : "no") + " |\n";
}
