#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tesk
{
/**
    A button showing one embedded single-colour SVG icon, recoloured from the theme:
    the text colour, the highlighted text colour when toggled on, the disabled text
    colour when it or a parent is disabled. Fires on mouse-down, left button only.
*/
class IconButton : public juce::Button
{
public:
    IconButton (const void* svgData, size_t svgSize);

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    std::unique_ptr<juce::Drawable> icon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};
} // namespace tesk
