#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tesk
{
/**
    A text button that reports right-clicks (and control-clicks) instead of pressing,
    and carries a hidden in-place editor for its caption, which its owner may show.
*/
class BetterTextButton : public juce::TextButton
{
public:
    BetterTextButton();

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void resized() override;

    std::function<void (BetterTextButton*)> onPopupMenuClick = [] (BetterTextButton*) {};
    std::function<void (BetterTextButton*, juce::String)> onTextEdited = [] (BetterTextButton*, juce::String) {};

    /** The button's place in a row of buttons; −1 when it stands alone. */
    int index = -1;

    juce::Label editLabel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BetterTextButton)
};
} // namespace tesk
