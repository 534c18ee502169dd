#pragma once

#include "widgets/panels/Panel.h"

namespace kolbrith
{
/**
    A dialog over the editor: it dims everything below and shows its content in a
    panel headed by its title. Subclasses set the title, lay out the content rectangle
    and the panel in resized(), and may keep the window open on outside clicks.
*/
class ModalWindow : public juce::Component
{
public:
    ModalWindow();

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;

    /** A click outside the content rectangle hides the window. */
    bool closeOnOutsideClick = true;

protected:
    /** The heading shown by the panel. */
    void setTitle (const juce::String& newTitle);

    juce::String title { "Modal Window" };
    /** The dialog area; clicks inside it never close the window. */
    juce::Rectangle<int> contentRectangle;
    /** Room for the panel's title above the first row of controls. */
    int titleHeight = 50;
    /** Inner margin of the dialog area. */
    int margin = 20;

    tesk::Panel panel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalWindow)
};
} // namespace kolbrith
