/*
 * Holds the one static table behind every parameter's ID, display name, range, default, skew,
 * unit, decimal places and choice list, and answers two lookups over it: from an ID to its
 * OrvoParameter, and from a choice list to its texts. The rows must stay in OrvoParameter's order,
 * because all() is indexed by that enum and get() reads a row by its cast value. A choice
 * parameter's maximum is the index of the last text in its list, so a range and its texts must
 * change together.
 */
#include "OrvoParameters.h"

using Kind = OrvoParameterInfo::Kind;
using Choices = OrvoParameterInfo::ChoiceList;

// The table is a function-local static, built once on the first call and kept for the program's
// life, so callers may hold the returned reference. Each row reads id, name, kind, minimum,
// maximum, default, skew, unit, decimal places and choice list. For example, `type` runs from 0 to
// 6 over the seven filter-type texts, and its default of 3 is "Peak".
const std::array<OrvoParameterInfo, (size_t) OrvoParameter::count>& OrvoParameterInfo::all() noexcept
{
    // clang-format off
    static const std::array<OrvoParameterInfo, (size_t) OrvoParameter::count> table { {
        { "frequency",      "Frequency",       Kind::skewed, 20.0f,  20000.0f, 5000.0f, 0.25f, " Hz", 0, Choices::none },
        { "q",              "Q",               Kind::skewed, 0.1f,   15.0f,    0.707f,  0.45f, "",    3, Choices::none },
        { "gain",           "Gain",            Kind::linear, -18.0f, 18.0f,    0.0f,    1.0f,  " dB", 1, Choices::none },
        { "type",           "Type",            Kind::choice, 0.0f,   6.0f,     3.0f,    1.0f,  "",    0, Choices::filterTypes },
        { "attack",         "Attack",          Kind::linear, 0.0f,   100.0f,   10.0f,   1.0f,  " ms", 0, Choices::none },
        { "release",        "Release",         Kind::skewed, 20.0f,  2000.0f,  100.0f,  0.5f,  " ms", 0, Choices::none },
        { "modmakeupgain",  "Mod Makup Gain",  Kind::linear, -12.0f, 12.0f,    0.0f,    1.0f,  " dB", 1, Choices::none },
        { "sidechain",      "Sidechain",       Kind::choice, 0.0f,   1.0f,     0.0f,    1.0f,  "",    0, Choices::offOn },
        { "modeq",          "Mod EQ",          Kind::choice, 0.0f,   1.0f,     0.0f,    1.0f,  "",    0, Choices::offOn },
        { "modfrequency",   "Mod Filter Freq", Kind::skewed, 20.0f,  20000.0f, 5000.0f, 0.25f, " Hz", 0, Choices::none },
        { "modq",           "Mod Filter Q",    Kind::skewed, 0.1f,   15.0f,    0.707f,  0.45f, "",    3, Choices::none },
        { "modgain",        "Mod Filter Gain", Kind::linear, -18.0f, 18.0f,    0.0f,    1.0f,  " dB", 1, Choices::none },
        { "modtype",        "Mod Filter Type", Kind::choice, 0.0f,   6.0f,     3.0f,    1.0f,  "",    0, Choices::filterTypes },
        { "midside",        "Mid/Side Mode",   Kind::choice, 0.0f,   4.0f,     2.0f,    1.0f,  "",    0, Choices::midSide },
        { "moddestination", "Mod Destination", Kind::choice, 0.0f,   2.0f,     0.0f,    1.0f,  "",    0, Choices::destinations },
        { "modminimum",     "Mod Minimum",     Kind::skewed, 0.0f,   100.0f,   0.0f,    0.5f,  "%",   1, Choices::none },
        { "inverse",        "Inverse",         Kind::choice, 0.0f,   1.0f,     0.0f,    1.0f,  "",    0, Choices::offOn },
        { "output",         "Output",          Kind::linear, -18.0f, 18.0f,    0.0f,    1.0f,  " dB", 1, Choices::none },
        { "modpreview",     "Mod Preview",     Kind::choice, 0.0f,   1.0f,     0.0f,    1.0f,  "",    0, Choices::offOn },
        { "enable",         "Enable",          Kind::choice, 0.0f,   1.0f,     1.0f,    1.0f,  "",    0, Choices::offOn },
        { "thresholdmode",  "Threshold Mode",  Kind::choice, 0.0f,   2.0f,     0.0f,    1.0f,  "",    0, Choices::thresholdModes },
        { "threshold",      "Threshold",       Kind::linear, -60.0f, 24.0f,    -18.0f,  1.0f,  " dB", 1, Choices::none },
        { "range",          "Range",           Kind::linear, 1.0f,   48.0f,    12.0f,   1.0f,  " dB", 1, Choices::none },
        { "knee",           "Knee",            Kind::linear, 0.0f,   24.0f,    6.0f,    1.0f,  " dB", 1, Choices::none },
        { "detection",      "Detection",       Kind::choice, 0.0f,   1.0f,     0.0f,    1.0f,  "",    0, Choices::detections },
    } };
    // clang-format on

    return table;
}

OrvoParameter OrvoParameterInfo::find (const juce::String& parameterID) noexcept
{
    const auto& table = all();

    // A linear search over the 25 rows, with one string compare per row; the matching index is
    // cast back to the enum, so "q" matches row 1 and returns OrvoParameter::q.
    for (size_t i = 0; i < table.size(); ++i)
        if (parameterID == table[i].id)
            return (OrvoParameter) i;

    // An unknown ID gives count, one past the last parameter, and callers must test for it before
    // using it as an index into all().
    return OrvoParameter::count;
}

juce::StringArray OrvoParameterInfo::getChoiceTexts (ChoiceList list)
{
    switch (list)
    {
        case Choices::filterTypes:
            // The order of the texts is the choice index, and this order differs from
            // BiquadResponse's, so a `type` value cannot be cast to a BiquadResponse directly.
            return { "High pass", "Low shelf", "Band pass", "Peak", "Notch", "High shelf", "Low pass" };
        case Choices::midSide: return { "Mid", "Side", "All", "L", "R" };
        case Choices::destinations: return { "Freq", "Q", "Gain" };
        case Choices::offOn: return { "Off", "On" };
        case Choices::thresholdModes: return { "Off", "Fixed", "Auto" };
        case Choices::detections: return { "Peak", "RMS" };
        case Choices::none: break;
    }

    // Reached for Choices::none, and gives a StringArray with no texts.
    return {};
}
