#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kolbrith
{
/** A slider that reads a comma in typed values as a decimal point, as many locales write it. */
class CommaValueSlider : public juce::Slider
{
public:
    CommaValueSlider() = default;

    /** Every "," is read as "."; the rest is the slider's own (or its parameter's) parsing. */
    double getValueFromText (const juce::String& text) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CommaValueSlider)
};
} // namespace kolbrith
