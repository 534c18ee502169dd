#pragma once

#include <juce_events/juce_events.h>

namespace kolbrith
{
/**
    Watches one file by polling its modification time once a second and broadcasts a
    change when it differs from the last one seen. Cheap enough for every open editor
    to run one on the shared settings file.
*/
class FileListener : public juce::ChangeBroadcaster, private juce::Timer
{
public:
    explicit FileListener (const juce::File& fileToWatch);
    ~FileListener() override;

    /** One poll, as the timer makes it. */
    void checkForChange();

    /** The file's modification time in milliseconds; 0 when it cannot be examined. */
    static juce::int64 getModificationTime (const juce::File& file);

private:
    void timerCallback() override { checkForChange(); }

    juce::File file;
    juce::int64 lastModificationTime = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileListener)
};
} // namespace kolbrith
