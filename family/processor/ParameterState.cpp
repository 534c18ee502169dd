#include "ParameterState.h"

#include <cmath>

namespace kolbrith
{
void replaceParameterState (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree stored)
{
    for (auto* p : parameters.processor.getParameters())
    {
        const auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);

        if (parameter == nullptr)
            continue;

        const auto current = parameter->convertFrom0to1 (parameter->getValue());
        bool found = false;

        for (auto entry : stored)
        {
            if (entry.getProperty ("id").toString() != parameter->paramID)
                continue;

            found = true;

            // NaN or infinity from a damaged file would reach the filters as they are.
            if (! std::isfinite ((double) entry.getProperty ("value")))
                entry.setProperty ("value", current, nullptr);
        }

        if (! found)
        {
            juce::ValueTree entry ("PARAM");
            entry.setProperty ("id", parameter->paramID, nullptr);
            entry.setProperty ("value", current, nullptr);
            stored.appendChild (entry, nullptr);
        }
    }

    parameters.replaceState (stored);
}

float normalisedValueFor (const juce::RangedAudioParameter& parameter, float value) noexcept
{
    const auto start = juce::jlimit (0.0f, 1.0f, parameter.convertTo0to1 (value));

    if (parameter.convertFrom0to1 (start) == value)
        return start;

    // Both ways: at float precision the conversion is not monotonic step by step, so
    // the value's own normalised value may lie on either side of where the plain
    // conversion lands.
    auto up = start, down = start;

    for (int step = 0; step < 64; ++step)
    {
        up = std::nextafter (up, 2.0f);
        down = std::nextafter (down, -1.0f);

        if (up <= 1.0f && parameter.convertFrom0to1 (up) == value)
            return up;

        if (down >= 0.0f && parameter.convertFrom0to1 (down) == value)
            return down;
    }

    return start;
}
} // namespace kolbrith
