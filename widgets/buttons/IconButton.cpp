/*
 * Draws an SVG icon over the look-and-feel's button background, recoloured for the toggle and
 * enabled states. Only left-button mouse events reach the base class, so other buttons neither
 * press nor fire it.
 */
#include "IconButton.h"

#include "widgets/lookandfeel/TeskColourIds.h"

namespace tesk
{
IconButton::IconButton (const void* svgData, size_t svgSize)
    : juce::Button ("Icon Button")
    , icon (juce::Drawable::createFromImageData (svgData, svgSize))
{
    setTriggeredOnMouseDown (true);
    setWantsKeyboardFocus (false);
}

void IconButton::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isLeftButtonDown())
        juce::Button::mouseDown (event);
}

void IconButton::mouseDrag (const juce::MouseEvent& event)
{
    if (event.mods.isLeftButtonDown())
        juce::Button::mouseDrag (event);
}

void IconButton::mouseUp (const juce::MouseEvent& event)
{
    if (event.mods.isLeftButtonDown())
        juce::Button::mouseUp (event);
}

void IconButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto on = getToggleState();
    getLookAndFeel().drawButtonBackground (
        g, *this, findColour (on ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId),
        shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    // If the SVG data could not be parsed there is no drawable, and the button shows only its
    // background.
    if (icon == nullptr)
        return;

    const auto colour
        = findColour (! isEnabled() ? ColourIds::disabledTextColourId
                                    : (on ? ColourIds::highlightedTextColourId : ColourIds::textColourId));

    // The embedded icons are drawn in black; that black becomes the theme's colour.
    const auto copy = icon->createCopy();
    copy->replaceColour (juce::Colours::black, colour);
    // The icon is drawn inside a 5-pixel margin on each side and never scaled above its natural
    // size. Under 10 pixels the area clamps to zero.
    copy->drawWithin (g,
                      juce::Rectangle<float> (5.0f, 5.0f, (float) juce::jmax (0, getWidth() - 10),
                                              (float) juce::jmax (0, getHeight() - 10)),
                      juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
}
} // namespace tesk
