#pragma once

#include "AudioThreadSafeTrigger.h"
#include "BetterTextButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tesk
{
/**
    A row (or column) of buttons bound to one choice parameter: one button per choice,
    the current choice lit. A click asks the parameter to follow, inside a host gesture;
    the buttons then follow the parameter, so automation moves them too.
*/
class ParameterChoiceButtons :
    public juce::Component,
    public juce::Button::Listener,
    public juce::AudioProcessorValueTreeState::Listener,
    public juce::AsyncUpdater
{
public:
    ParameterChoiceButtons (const juce::String& parameterID, juce::AudioProcessorValueTreeState& valueTreeState,
                            const juce::StringArray& buttonTexts);
    ~ParameterChoiceButtons() override;

    /** Renames the buttons; a button past the end of the texts gets an empty caption. */
    virtual void setButtonTexts (const juce::StringArray& texts);

    void buttonClicked (juce::Button* button) override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;

    void resized() override;
    void colourChanged() override;

    BetterTextButton* getButton (int index) const { return buttons[index]; }
    int getNumButtons() const { return buttons.size(); }

    juce::OwnedArray<BetterTextButton> buttons;
    const juce::String parameterID;
    juce::AudioProcessorValueTreeState& valueTreeState;
    /** Written by parameter changes on any thread, read on the message thread. */
    std::atomic<int> selectedIndex { 0 };
    /** 0 automatic (horizontal when wider than high), 1 vertical, 2 horizontal. */
    int orientation = 0;
    /** Inset of the row at both ends, in pixels. */
    int inset = 0;

private:
    /** Host automation calls parameterChanged() on the audio thread. */
    AudioThreadSafeTrigger updateTrigger { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterChoiceButtons)
};
} // namespace tesk
