/*
 * Builds a rotary knob bound to one parameter through a SliderAttachment, with a caption beside or
 * below it. Both the text box and the layout follow the slider's style: horizontal styles put the
 * caption at the left in labelWidth pixels and the box at the right, and other styles put the box
 * below. applyTextBoxStyle runs from the constructor and again from enableValueEditing, which
 * changes only the box's read-only flag.
 */
#include "ParameterLabelSlider.h"

namespace kolbrith
{
ParameterLabelSlider::ParameterLabelSlider (const juce::String& caption, const juce::String& parameterID,
                                            juce::AudioProcessorValueTreeState& vts)
{
    addAndMakeVisible (label);
    label.setText (caption, juce::dontSendNotification);
    label.setBufferedToImage (true);

    addAndMakeVisible (slider);
    // The attachment takes the slider's range and value from the parameter and sends the user's
    // drags back to it.
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (vts, parameterID, slider);

    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setNumDecimalPlacesToDisplay (3);
    // Velocity mode only while a modifier key is held; a plain drag stays absolute.
    slider.setVelocityModeParameters (2.0, 1, 0.001, true, juce::ModifierKeys::ctrlAltCommandModifiers);
    slider.setBufferedToImage (true);

    applyTextBoxStyle();
}

bool ParameterLabelSlider::isHorizontalStyle (juce::Slider::SliderStyle style) noexcept
{
    return style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar
           || style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal;
}

void ParameterLabelSlider::enableValueEditing()
{
    valueEditable = true;
    applyTextBoxStyle();
}

void ParameterLabelSlider::applyTextBoxStyle()
{
    // Both setters do nothing when nothing changes, so applying the rule again is free.
    // The look and feel's slider layout narrows the box to what it draws.
    if (isHorizontalStyle (slider.getSliderStyle()))
    {
        // The read-only flag is the inverse of valueEditable, so passing false lets the user type
        // into the box.
        slider.setTextBoxStyle (juce::Slider::TextBoxRight, ! valueEditable, 41, 17);
        label.setJustificationType (juce::Justification::centredRight);
    }
    else
    {
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, ! valueEditable, 500, 20);
        label.setJustificationType (juce::Justification::centred);
    }
}

void ParameterLabelSlider::setTooltip (const juce::String& newTooltip)
{
    slider.setTooltip (newTooltip);
    label.setTooltip (newTooltip);
}

// In the vertical case the caption shares the slider's whole area, in a strip at a fixed distance
// from its top.
void ParameterLabelSlider::resized()
{
    if (isHorizontalStyle (slider.getSliderStyle()))
    {
        slider.setBounds (labelWidth, 0, getWidth() - labelWidth, getHeight());
        label.setBounds (0, 0, labelWidth, getHeight());
    }
    else
    {
        slider.setBounds (getLocalBounds());
        label.setBounds (0, 68, getWidth(), 15);
    }
}

void ParameterLabelSlider::colourChanged()
{
    // Runs on each colour change of the composite, so colours set on it later also reach both
    // children.
    copyAllExplicitColoursTo (slider);
    copyAllExplicitColoursTo (label);
}
} // namespace kolbrith
