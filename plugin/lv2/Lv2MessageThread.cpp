#include "Lv2MessageThread.h"

namespace juce
{
// Defined by juce_events on Linux; JUCE's own plug-in wrappers declare it the same way.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

Lv2MessageThread::Lv2MessageThread()
    : juce::Thread ("Orvo LV2 message thread")
{
    start();
}

Lv2MessageThread::~Lv2MessageThread()
{
    juce::MessageManager::getInstance()->stopDispatchLoop();
    stop();
}

bool Lv2MessageThread::isWanted()
{
    static const bool wanted = juce::MessageManager::getInstanceWithoutCreating() == nullptr;
    return wanted;
}

void Lv2MessageThread::start()
{
    started.reset();
    startThread (juce::Thread::Priority::normal);
    // The processor is created right after: it must find a message thread in place.
    started.wait (10000);
}

void Lv2MessageThread::stop()
{
    signalThreadShouldExit();
    stopThread (-1);
}

void Lv2MessageThread::run()
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    started.signal();

    while (! threadShouldExit())
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

//==============================================================================
Lv2HostDrivenLoop::Lv2HostDrivenLoop()
{
    messageThread->stop();
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
}

Lv2HostDrivenLoop::~Lv2HostDrivenLoop()
{
    messageThread->start();
}

void Lv2HostDrivenLoop::dispatchPending()
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}
