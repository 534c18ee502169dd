/*
 * Requests an AsyncUpdater's update at once on the message thread, and from other threads through
 * an atomic flag that a message-thread timer polls.
 */
#include "AudioThreadSafeTrigger.h"

namespace tesk
{
AudioThreadSafeTrigger::AudioThreadSafeTrigger (juce::AsyncUpdater& updaterToTrigger, int pollMilliseconds)
    : updater (updaterToTrigger)
    , messageThread (juce::Thread::getCurrentThreadId())
{
    startTimer (pollMilliseconds);
}

AudioThreadSafeTrigger::~AudioThreadSafeTrigger()
{
    stopTimer();
}

void AudioThreadSafeTrigger::trigger() noexcept
{
    if (juce::Thread::getCurrentThreadId() == messageThread)
        updater.triggerAsyncUpdate();
    else
        pending.store (true, std::memory_order_release);
}

void AudioThreadSafeTrigger::timerCallback()
{
    // The exchange clears the flag as it reads it, so any number of requests between two polls
    // gives one update.
    if (pending.exchange (false, std::memory_order_acq_rel))
        updater.triggerAsyncUpdate();
}
} // namespace tesk
