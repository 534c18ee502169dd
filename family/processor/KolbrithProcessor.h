#pragma once

#include "PresetUpdater.h"
#include "family/editor/ToastManager.h"
#include "family/log/KolbrithLogger.h"
#include "family/presets/PresetManager.h"
#include "realtime/Nonblocking.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace kolbrith
{
/**
    The product family's processor: the parameter tree and its creation functions,
    the settings file, the log, the lock that serialises processing with parameter
    changes and state calls, and the host answers every product gives alike.

    Locking: a thread holding processLock may call into the parameter tree, never the
    other way round. JUCE calls parameter listeners with its own parameter and tree
    locks held, so a change only marks its parameter as pending and applies it if
    processLock is free at that moment (a try, never a wait); otherwise whoever holds
    the lock applies it when releasing it. Changes therefore land between blocks, and
    no thread can wait for processLock while holding a lock another holder wants.

    A product derives from it, creates its parameters in its constructor, calls
    takeInitialPatchSnapshot() at the end of it and does its audio work in
    processAudioBlock(). The host's program list is the preset library.
*/
class KolbrithProcessor : public juce::AudioProcessor
{
public:
    /** The updater migrates every stored tree before it is applied; it must outlive
        nothing but be alive whenever a state or preset is loaded. */
    KolbrithProcessor (const BusesProperties& buses, PresetUpdater* presetUpdater);
    ~KolbrithProcessor() override;

    //==============================================================================
    const juce::String getName() const override;

    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) REALTIME_NONBLOCKING override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    /** The most programs a host is told of: the library's first entries, the factory's
        before the user's. Hosts copy every program's name at every instance they
        create, and a menu longer than this serves nobody; the preset browser reaches
        the whole library. */
    static constexpr int maxHostPrograms = 1024;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** As setStateInformation(), saying whether the block was one of ours and applied;
        anything else leaves every setting as it was. */
    bool restoreStateBlock (const void* data, int sizeInBytes);

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** Hooks around saving and loading a state or preset; empty by default. */
    virtual void aboutToSaveState (bool isPreset, bool isInitialPatch);
    virtual void aboutToLoadState (bool isPreset, bool isInitialPatch);
    virtual void stateSaved (bool isPreset, bool isInitialPatch);
    virtual void stateLoaded (bool isPreset, bool isInitialPatch);

    /** The product's audio processing; processBlock() hands every block here. */
    virtual void processAudioBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) REALTIME_NONBLOCKING = 0;

    /** A parameter change in the parameter's own units, always with processLock held:
        on the changing thread when the lock is free, else on the thread releasing it. */
    virtual void parameterChanged (const juce::String& parameterID, float newValue) REALTIME_NONBLOCKING;

    /** Holds processLock; on release, applies the parameter changes that arrived while it
        was held. Use it wherever processLock is taken. */
    class ScopedProcessLock
    {
    public:
        explicit ScopedProcessLock (KolbrithProcessor& p) noexcept
            : processor (p)
        {
            {
                const realtime::ScopedPermittedBlocking permitted;
                processor.processLock.enter();
            }

            processor.applyPendingParameterChanges();
        }

        ~ScopedProcessLock()
        {
            {
                const realtime::ScopedPermittedBlocking permitted;
                processor.processLock.exit();
            }

            processor.applyPendingParameterChanges();
        }

    private:
        KolbrithProcessor& processor;
        JUCE_DECLARE_NON_COPYABLE (ScopedProcessLock)
    };

    /** Applies pending parameter changes if processLock can be had without waiting. */
    void applyPendingParameterChanges() noexcept REALTIME_NONBLOCKING;

    //==============================================================================
    juce::AudioProcessorValueTreeState parameters;

    /** Messages for the user; an open editor shows them. */
    ToastManager toastManager;

    PresetManager presetManager;

    /** Serialises block processing with parameter changes, preparation and state calls.
        The one lock the audio thread may wait on: every holder keeps it only for a
        bounded, allocation-free stretch or for a state or preset change the user asked
        for, and a block processed meanwhile would use half-applied settings. */
    juce::CriticalSection processLock;

private:
    /** A settings file JUCE could not parse safely was renamed before being opened. */
    bool settingsSetAside = false;

public:
    juce::PropertiesFile settingsFile;

    const juce::StringArray& getParameterIDs() const noexcept { return parameterIDs; }

protected:
    /** A linear parameter shown with decimalPlaces decimals (rounded when 0) and a unit. */
    void addParameterFloat (const juce::String& parameterID, const juce::String& name, float minimum, float maximum,
                            float defaultValue, const juce::String& unit, int decimalPlaces, bool automatable = true);

    /** As addParameterFloat, with a range skewed by the given factor. */
    void addParameterSkew (const juce::String& parameterID, const juce::String& name, float minimum, float maximum,
                           float defaultValue, float skew, const juce::String& unit, int decimalPlaces,
                           bool automatable = true);

    /** A continuous parameter from 0 to the number of choices − 1, shown as the nearest choice. */
    void addParameterChoice (const juce::String& parameterID, const juce::String& name,
                             const juce::StringArray& choices, int defaultIndex, bool automatable = true);

    /** Stores the current parameter state as the library's initial patch and warns
        when no factory preset was found. Called once, after every parameter exists. */
    void takeInitialPatchSnapshot();

    PresetUpdater* presetUpdater;

    /** Millisecond counter at the start of the last setStateInformation(); 0 before. */
    std::atomic<juce::uint32> lastStateRestoreTime { 0 };

    KolbrithLogger logger;

private:
    /** Hosts re-send the program just after restoring a project; such a change must not
        overwrite the restored parameters, whenever it would be applied. */
    bool programChangesAllowed() const noexcept;

    void addParameter (const juce::String& parameterID, const juce::String& name, juce::NormalisableRange<float> range,
                       float defaultValue, std::function<juce::String (float, int)> valueToText);

    juce::StringArray parameterIDs;

    /** Listens to one parameter and hands its changes over as described above. */
    class ParameterHandOver : public juce::AudioProcessorValueTreeState::Listener
    {
    public:
        ParameterHandOver (KolbrithProcessor& p, const juce::String& id, std::atomic<float>& rawValue)
            : processor (p)
            , parameterID (id)
            , value (rawValue)
        {
        }

        void parameterChanged (const juce::String&, float) override;

        KolbrithProcessor& processor;
        const juce::String parameterID;
        std::atomic<float>& value;
        std::atomic<bool> pending { false };
    };

    std::vector<std::unique_ptr<ParameterHandOver>> handOvers;
    std::atomic<bool> anyParameterPending { false };

    /** Loads a program the host chose on another thread, on the message thread. Hosts
        may ask from their audio callback, so asking only stores the index; a timer on
        the message thread picks it up (posting a message would lock and allocate). */
    class ProgramChange : private juce::Timer
    {
    public:
        explicit ProgramChange (KolbrithProcessor& p)
            : processor (p)
        {
            startTimer (40);
        }

        ~ProgramChange() override { stopTimer(); }

        void request (int index) noexcept { pendingIndex.store (index, std::memory_order_release); }

        /** Forgets a requested change that has not been applied yet. */
        void cancel() noexcept { pendingIndex.store (-1, std::memory_order_release); }

    private:
        void timerCallback() override;

        KolbrithProcessor& processor;
        std::atomic<int> pendingIndex { -1 };
    };

    ProgramChange programChange { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KolbrithProcessor)
};
} // namespace kolbrith
