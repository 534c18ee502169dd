/*
 * Formats the evaluation as Markdown rows. header names one column per level, and format fills a
 * row from an intent and its outcome, printing figures and targets through decibels.
 */
#include "PresetTable.h"

namespace
{
juce::String decibels (double value)
{
    // Rounded to a tenth before the sign is chosen, so -0.04 prints as 0.0 with no sign, and 2.34
    // prints as +2.3.
    const auto rounded = juce::roundToInt (value * 10.0) / 10.0;
    return rounded == 0.0 ? "0.0"
                          : (rounded > 0.0 ? "+" : juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")))
                                + juce::String (std::abs (rounded), 1);
}

/** moments / elsewhere / untouched, the last one only where the intent names a band. */
juce::String figures (const PresetEvaluation::Figures& f)
{
    return decibels (f.action) + " / " + decibels (f.rest) + (f.collateral ? " / " + decibels (*f.collateral) : "");
}

juce::String target (double value)
{
    // A cut is met at or below its figure, a lift at or above it.
    return juce::String (juce::CharPointer_UTF8 (value < 0.0 ? "\xe2\x89\xa4 " : "\xe2\x89\xa5 ")) + decibels (value);
}
} // namespace

juce::String PresetTable::header()
{
    juce::String text ("| Preset | Material: moments | Band (untouched) | ");

    // The trailing .0 is cut, so -3.0 heads its column as -3 dBFS.
    for (const auto level : PresetIntent::levels)
        text << decibels (level).upToLastOccurrenceOf (".", false, false) << " dBFS | ";

    // The separator has eight columns, one per header cell, the three levels included.
    return text + "Targets | Met |\n|---|---|---|---|---|---|---|---|\n";
}

juce::String PresetTable::format (const Row& row)
{
    // The row's intent must be set; it is not checked for null.
    const auto& intent = *row.intent;
    const juce::String atMost (juce::CharPointer_UTF8 ("\xe2\x89\xa4 ")),
        plusMinus (juce::CharPointer_UTF8 ("\xc2\xb1")), minus (juce::CharPointer_UTF8 ("\xe2\x88\x92"));
    // The rest share prints as a percent, so 0.25 gives 25 %. The note naming the hottest level
    // appears only where the rest is not held at quieter levels.
    const auto targets
        = target (intent.action) + "; elsewhere " + atMost + juce::String (juce::roundToInt (intent.restShare * 100.0))
          + " %" + (intent.restAtQuietLevels ? juce::String() : " at " + minus + "3 dBFS")
          + (intent.collateral ? "; untouched " + plusMinus + juce::String (intent.collateralLimit, 1) : juce::String())
          + (intent.maxSpread ? "; levels within " + juce::String (*intent.maxSpread, 1) + " dB" : juce::String());

    juce::String levels;

    for (const auto& figuresAtLevel : row.outcome.levels)
        levels << figures (figuresAtLevel) << " | ";

    // Met is yes only when the outcome missed no target.
    return "| " + intent.preset + " | " + TestMaterial::getName (intent.material) + ": " + intent.momentsText + " | "
           + intent.focus.describe() + (intent.rest ? ", elsewhere " + intent.rest->describe() : juce::String())
           + (intent.collateral ? " (" + intent.collateral->describe() + ")" : juce::String()) + " | " + levels
           + targets + " | " + (row.outcome.missed.isEmpty() ? "yes" : "no") + " |\n";
}
