#pragma once

#include "FilterButtonsLAndF.h"
#include "OrvoGraph.h"
#include "ThresholdMeter.h"
#include "family/editor/KolbrithEditor.h"
#include "family/sliders/ParameterLabelSlider.h"
#include "plugin/DynamicEqAudioProcessor.h"
#include "widgets/buttons/ParameterChoiceButtons.h"

/**
    Orvo's window: the response graph over the live spectrum, the filter and modulator
    sections with their knobs, switches and choice rows. Controls are enabled exactly
    when their setting has an effect; the enabling follows a few parameters, whichever
    thread changes them. The threshold stage's controls and meter sit in the modulator
    section, between the detector's controls and the filter they move.
*/
class DynamicEqAudioProcessorEditor :
    public kolbrith::KolbrithEditor,
    public juce::AudioProcessorValueTreeState::Listener,
    public juce::AsyncUpdater
{
public:
    DynamicEqAudioProcessorEditor (DynamicEqAudioProcessor& p, juce::AudioProcessorValueTreeState& vts);
    ~DynamicEqAudioProcessorEditor() override;

    void lookAndFeelChanged() override;
    void layoutContent() override;
    void paintContent (juce::Graphics& g) override;

    /** Any thread; the enabling is updated later on the message thread. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;

    /** Enables each control exactly when its setting means something now. */
    void updateControlStates();

    /** The window's width: the two sections and the threshold column between them. */
    static constexpr int modulatorWidth = 470, editorWidth = modulatorWidth + 300;

    /** Filter types whose filters have no gain. */
    static const juce::StringArray noGainTypes;

    /** How many times the enabling has been updated; for tests. */
    int getNumControlStateUpdates() const noexcept { return controlStateUpdates; }

    DynamicEqAudioProcessor& dynamicEqProcessor;
    FilterButtonsLAndF filterButtonsLookAndFeel;
    OrvoGraph graph;
    kolbrith::ParameterLabelSlider frequencySlider, qSlider, gainSlider, attackSlider, releaseSlider,
        modMakeupGainSlider;
    juce::TextButton modEqButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> modEqAttachment;
    juce::TextButton sidechainButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> sidechainAttachment;
    juce::TextButton previewButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> previewAttachment;
    kolbrith::ParameterLabelSlider modFrequencySlider, modQSlider, modGainSlider, minimumSlider;
    tesk::ParameterChoiceButtons typeButtons, modTypeButtons, modDestinationButtons, midSideButtons;
    juce::TextButton inverseButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> inverseAttachment;
    kolbrith::ParameterLabelSlider outputSlider;
    kolbrith::ParameterLabelSlider thresholdSlider, rangeSlider, kneeSlider;
    tesk::ParameterChoiceButtons thresholdModeButtons, detectionButtons;
    ThresholdMeter thresholdMeter;
    juce::Label modulateLabel;
    tesk::Panel topPanel, modulatorPanel, filterPanel;

private:
    static constexpr const char* listenedParameters[]
        = { "type",   "modtype",       "modeq", "modminimum", "modpreview",
            "enable", "thresholdmode", "knee",  "range",      "inverse" };

    /** Feeds the analyser while the editor is open. */
    DynamicEqAudioProcessor::EditorPresence presence;
    /** Automation reaches parameterChanged() on the audio thread. */
    tesk::AudioThreadSafeTrigger updateTrigger { *this };
    int controlStateUpdates = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicEqAudioProcessorEditor)
};
