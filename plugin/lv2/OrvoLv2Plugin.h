#pragma once

#include "Lv2MessageThread.h"
#include "OrvoLv2Ports.h"
#include "plugin/DynamicEqAudioProcessor.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <atomic>
#include <memory>
#include <optional>

/**
    Orvo as an LV2 plug-in: the processor behind one control port per parameter.

    No host feature is required. With urid:map the state interface works; with the
    options feature the block length the host announces is prepared; without either the
    plug-in still processes and follows its ports. Any block length is processed, in
    chunks no longer than the prepared size.

    A port's value reaches the processor at the next run(), with zero samples too, and
    only when the host changed it: the editor can then change the processor directly
    and report to the host without the two taking turns. Values the editor wrote come
    back through the port; they are recognised and not applied a second time.

    The state holds the processor's settings, parameters included, so that a session
    reopens as it was even where the host's port values lag behind (an earlier
    version's session has none). What the ports hold at restoring is taken as seen;
    the host's changes after it count, except on ports it was behind on when the state
    was saved, whose first write is its stale record.
*/
class OrvoLv2Plugin
{
public:
    OrvoLv2Plugin (const OrvoLv2::PortLayout& layout, double sampleRate, const LV2_Feature* const* features);
    ~OrvoLv2Plugin();

    /** The form with the sidechain at 0, the one without at 1. */
    static const LV2_Descriptor* getDescriptor (uint32_t index) noexcept;

    const OrvoLv2::PortLayout& getLayout() const noexcept { return layout; }

    void connectPort (uint32_t port, void* data) noexcept;
    void activate();
    void deactivate();
    void run (uint32_t numSamples) noexcept REALTIME_NONBLOCKING;

    LV2_State_Status save (LV2_State_Store_Function store, LV2_State_Handle handle);
    LV2_State_Status restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

    DynamicEqAudioProcessor& getProcessor() noexcept { return *processor; }

    /** Whether the host's port, as last read, holds this value of the parameter (never
        before it was read). */
    bool portHolds (size_t parameter, float value) const noexcept;

    /** Whether the host changed the parameter since the last call: the editor's controls
        are told from the UI thread, never from run(). */
    bool takeHostChange (size_t parameter) noexcept;

    /** The editor is about to write this value to the host for the parameter's port. */
    void noteEditorWrite (size_t parameter, float value) noexcept;

private:
    void applyPortChanges (uint32_t numSamples) noexcept REALTIME_NONBLOCKING;
    void process (uint32_t offset, uint32_t numSamples) noexcept REALTIME_NONBLOCKING;

    enum class Retrieved
    {
        absent,
        unusable,
        text
    };

    /** The string the host keeps under the key, checked before JUCE reads it. */
    Retrieved retrieveText (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle, const char* key,
                            juce::String& text) const;

    const OrvoLv2::PortLayout layout;
    const bool runsMessageLoop = Lv2MessageThread::isWanted();
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    std::optional<juce::SharedResourcePointer<Lv2MessageThread>> messageThread;
    std::unique_ptr<DynamicEqAudioProcessor> processor;
    std::array<juce::RangedAudioParameter*, OrvoLv2::numControls> parameters {};

    const LV2_URID_Map* map = nullptr;
    LV2_URID atomString = 0;

    double sampleRate;
    int blockSize = 1024;
    bool active = false;

    std::array<const float*, 3> inputs {};
    std::array<float*, 2> outputs {};
    std::array<const float*, OrvoLv2::numControls> controls {};
    float* latency = nullptr;

    /** What each port held when last read; NaN until then, so the first run applies all. */
    std::array<std::atomic<float>, OrvoLv2::numControls> portValues;
    /** The editor's last write per port, NaN when none is on its way, and how many
        samples ago it was made: a host that never echoes it frees the port after a second. */
    std::array<std::atomic<float>, OrvoLv2::numControls> editorWrites;
    std::array<std::atomic<uint32_t>, OrvoLv2::numControls> editorWriteAges {};
    std::array<std::atomic<bool>, OrvoLv2::numControls> hostChanges {};
    /** After a restore: what the host writes to these ports before the next run is its
        stale record of them, taken as seen and not applied. */
    std::array<std::atomic<bool>, OrvoLv2::numControls> adoptPending {};

    juce::AudioBuffer<float> scratch;
    juce::AudioBuffer<float> view;
    juce::MidiBuffer midi;

    JUCE_DECLARE_NON_COPYABLE (OrvoLv2Plugin)
};
