#pragma once

#include "OrvoParameters.h"
#include "OrvoPresetUpdater.h"
#include "family/processor/KolbrithProcessor.h"
#include "plugin/dsp/EnvelopeFollower.h"
#include "plugin/dsp/FilterBand.h"
#include "plugin/dsp/ModulatedLoop.h"
#include "plugin/dsp/ProgrammeLevel.h"
#include "widgets/graph/AnalyserFeed.h"

#include <array>
#include <atomic>

/**
    Orvo's processor: one equaliser band whose frequency, Q or gain follows an
    envelope of the input or the sidechain, sample by sample.
*/
class DynamicEqAudioProcessor : public kolbrith::KolbrithProcessor
{
public:
    DynamicEqAudioProcessor();
    ~DynamicEqAudioProcessor() override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;

    /** Reconfigures the bands or the modulator; called with processLock held. */
    void parameterChanged (const juce::String& parameterID, float value) REALTIME_NONBLOCKING override;
    void processAudioBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) REALTIME_NONBLOCKING override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    //==============================================================================
    // Read by the editor without the lock: the bands through getMagnitude(),
    // isStereo, the choice lists and the analyser feed.

    /** The band on the first channel, or on the mid or side signal; modulated. */
    FilterBand liveBand;
    /** The band on the second channel; modulated. */
    FilterBand rightBand;
    /** The band at its parameter settings, never on audio: the modulator's reference. */
    FilterBand displayBand;
    /** The modulator EQ on the detector signal. */
    FilterBand modEqBand;
    /** The modulator EQ on the two channels of the preview. */
    FilterBand previewBandLeft, previewBandRight;

    float makeupGainDb = 0.0f;
    bool modEqOn = false;
    bool sidechainOn = false;
    int destination = 0;
    int midSideMode = 2;

    juce::StringArray typeNames, destinationNames, midSideNames, thresholdModeNames, detectionNames;

    EnvelopeFollower envelope;
    /** The programme's mean square, for the automatic threshold. */
    ProgrammeLevel programmeLevel;

    /** The detector against the threshold at the end of the last modulated block, for the
        editor's meter: written by the audio thread, read without the lock. */
    struct DetectorMeter
    {
        std::atomic<float> levelDb { -100.0f };
        std::atomic<float> thresholdDb { -18.0f };
        /** 0 with the band at its minimum, 1 at its nominal setting. */
        std::atomic<float> movement { 0.0f };
        std::atomic<bool> thresholdOn { false };
    };

    DetectorMeter detectorMeter;

    /** The main bus of the last processed block had two channels. */
    std::atomic<bool> isStereo { true };

    tesk::AnalyserFeed analyserFeed;

    double currentSampleRate = 44100.0;

    /** Held by every editor for its lifetime: the analyser is fed only while one is
        open. A counter of our own, because reading the base class's editor pointer on
        the audio thread would race with the editor's destruction. */
    class EditorPresence
    {
    public:
        explicit EditorPresence (DynamicEqAudioProcessor& p) noexcept
            : processor (p)
        {
            ++processor.openEditors;
        }
        ~EditorPresence() { --processor.openEditors; }

    private:
        DynamicEqAudioProcessor& processor;
        JUCE_DECLARE_NON_COPYABLE (EditorPresence)
    };

private:
    enum MidSideMode
    {
        modeMid,
        modeSide,
        modeAll,
        modeLeft,
        modeRight
    };

    static BusesProperties createBuses();
    void createParameters();

    /** The filter type a `type` or `modtype` value selects. */
    FilterType typeForChoice (float value) const noexcept;

    /** Plays the modulator signal instead of the processed one. */
    void processPreview (float* left, float* right, const float* sidechain, int numSamples,
                         float makeupGain) noexcept REALTIME_NONBLOCKING;

    /** A frequency, Q or gain change from its parameter. */
    void applyBandSetting (BandSetting setting, float value) noexcept REALTIME_NONBLOCKING;

    /** Returns the live bands to the display band's settings. */
    void resyncBands() noexcept REALTIME_NONBLOCKING;

    float parameterValue (OrvoParameter parameter) const noexcept REALTIME_NONBLOCKING;

    /** The threshold stage as the parameters set it for this block. */
    ThresholdStage thresholdStage() const noexcept REALTIME_NONBLOCKING;

    void publishDetectorMeter (const ThresholdStage& stage) noexcept REALTIME_NONBLOCKING;

    /** The channels of an input bus that the block's buffer really holds; none when the
        bus is disabled or the buffer stops short of it. */
    juce::AudioBuffer<float> inputBusView (juce::AudioBuffer<float>& buffer, int busIndex) const REALTIME_NONBLOCKING;

    std::array<FilterType, 7> choiceTypes {};
    std::array<std::atomic<float>*, (size_t) OrvoParameter::count> parameterValues {};

    std::atomic<int> openEditors { 0 };

    /** The live band was modulated in this block and the right band has not caught up. */
    bool rightBandBehind = false;

    /** Its address goes to the base before it is constructed; the base calls it only
        when a stored tree is applied, long after. */
    OrvoPresetUpdater orvoPresetUpdater;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicEqAudioProcessor)
};
