#pragma once

#include <juce_events/juce_events.h>

/**
    JUCE's message loop inside an LV2 host. While no editor is open, a thread of our own
    runs it, so timers and asynchronous updates keep working in hosts that never show a
    window. An open editor must live on the host's UI thread, so for as long as one
    exists the loop moves there: the host drives it through the editor's idle calls.
    Both are shared by every instance in the process, through juce::SharedResourcePointer.
*/
class Lv2MessageThread : private juce::Thread
{
public:
    Lv2MessageThread();
    ~Lv2MessageThread() override;

    /** Whether JUCE in this process is ours to run: no message loop existed when the
        first instance was made. A host built on this same library (our tests) runs its own. */
    static bool isWanted();

    void start();
    void stop();

private:
    void run() override;

    juce::WaitableEvent started;

    JUCE_DECLARE_NON_COPYABLE (Lv2MessageThread)
};

/** Held by every open editor: makes the host's UI thread the message thread. */
class Lv2HostDrivenLoop
{
public:
    Lv2HostDrivenLoop();
    ~Lv2HostDrivenLoop();

    /** Dispatches what is waiting, from the host's idle call. */
    void dispatchPending();

private:
    juce::SharedResourcePointer<Lv2MessageThread> messageThread;

    JUCE_DECLARE_NON_COPYABLE (Lv2HostDrivenLoop)
};
