#pragma once

#include "CommaValueSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace kolbrith
{
/**
    A knob with its caption and value box, bound to one parameter of the plug-in. The
    value box shows the parameter's text; it accepts typing once enableValueEditing()
    has been called.
*/
class ParameterLabelSlider : public juce::Component, public juce::SettableTooltipClient
{
public:
    ParameterLabelSlider (const juce::String& caption, const juce::String& parameterID,
                          juce::AudioProcessorValueTreeState& vts);

    /** Lets the user type into the value box. */
    void enableValueEditing();

    /** The text goes to the knob (and so its value box) and the caption, which are what
        the mouse is over; the composite keeps none. */
    void setTooltip (const juce::String& newTooltip) override;

    void resized() override;

    /** Colours set on the composite reach the knob and the caption. */
    void colourChanged() override;

    /** Whether a slider style lays the caption out beside the slider. */
    static bool isHorizontalStyle (juce::Slider::SliderStyle style) noexcept;

    int labelWidth = 85;
    juce::Label label;
    CommaValueSlider slider;
    // Declared after the slider so that it is destroyed first.
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

private:
    void applyTextBoxStyle();

    bool valueEditable = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterLabelSlider)
};
} // namespace kolbrith
