/*
 * Adds a right-click path and a caption editor to a text button. Popup-menu clicks go to
 * onPopupMenuClick and never reach the button's own press handling. A hidden label covering the
 * button reports its text through onTextEdited.
 */
#include "BetterTextButton.h"

namespace tesk
{
BetterTextButton::BetterTextButton()
{
    addChildComponent (editLabel);
    editLabel.setEditable (true, false, false);
    editLabel.setJustificationType (juce::Justification::centred);
    editLabel.onEditorShow = [this]
    {
        if (auto* editor = editLabel.getCurrentTextEditor())
            editor->setJustification (juce::Justification::centred);
    };
    // This fires whenever the editor closes, whether or not the text changed.
    editLabel.onEditorHide = [this] { onTextEdited (this, editLabel.getText()); };

    setBufferedToImage (true);
}

void BetterTextButton::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isPopupMenu())
    {
        onPopupMenuClick (this);
        return;
    }

    juce::TextButton::mouseDown (event);
}

void BetterTextButton::mouseDrag (const juce::MouseEvent& event)
{
    // A drag or release with the popup modifier is swallowed as well, so a right-click can never
    // complete a press.
    if (! event.mods.isPopupMenu())
        juce::TextButton::mouseDrag (event);
}

void BetterTextButton::mouseUp (const juce::MouseEvent& event)
{
    if (! event.mods.isPopupMenu())
        juce::TextButton::mouseUp (event);
}

void BetterTextButton::resized()
{
    editLabel.setBounds (getLocalBounds());
}
} // namespace tesk
