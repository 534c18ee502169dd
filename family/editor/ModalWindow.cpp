/*
 * Draws a dimmed backdrop with a titled panel on top. A click outside the content rectangle either
 * hides the window or, when it must stay open, plays an alert sound.
 */
#include "ModalWindow.h"

namespace kolbrith
{
ModalWindow::ModalWindow()
{
    addAndMakeVisible (panel);
    panel.setName (title);
}

void ModalWindow::setTitle (const juce::String& newTitle)
{
    title = newTitle;
    panel.setName (title);
}

void ModalWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xbb000000));
}

void ModalWindow::mouseDown (const juce::MouseEvent& event)
{
    // Clicks inside the content rectangle are ignored here and left to the controls.
    if (contentRectangle.contains (event.getPosition()))
        return;

    if (closeOnOutsideClick)
        setVisible (false);
    else
        getLookAndFeel().playAlertSound();
}
} // namespace kolbrith
