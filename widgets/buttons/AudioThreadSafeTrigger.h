#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

namespace tesk
{
/**
    Asks for an AsyncUpdater's update from any thread, the audio thread included.
    JUCE posts the update message under a lock and may allocate for it, which a host's
    audio thread must never do; off the message thread this only raises a flag, and a
    timer on the message thread turns the flag into the update. On the message thread
    the update is asked for at once. Either way, a burst of requests gives one update.
*/
class AudioThreadSafeTrigger : private juce::Timer
{
public:
    /** Made on the message thread, which it remembers. */
    explicit AudioThreadSafeTrigger (juce::AsyncUpdater& updaterToTrigger, int pollMilliseconds = 20);
    ~AudioThreadSafeTrigger() override;

    /** Any thread: no lock, no allocation off the message thread. */
    void trigger() noexcept;

private:
    void timerCallback() override;

    juce::AsyncUpdater& updater;
    const juce::Thread::ThreadID messageThread;
    std::atomic<bool> pending { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioThreadSafeTrigger)
};
} // namespace tesk
