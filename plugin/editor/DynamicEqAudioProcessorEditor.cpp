/*
 * Builds the dynamic EQ's editor: a top strip, the response graph, a modulator panel whose right
 * column holds the threshold controls, and a filter panel beside it, each control tied to a
 * parameter of the value tree state. The constructor sets tooltips, attachments and parameter
 * listeners. A listened parameter's change only triggers an update; handleAsyncUpdate then reruns
 * updateControlStates, which greys controls out from the current values and hands the knee, range
 * and inverse to the threshold meter. The destructor undoes the listeners, the pending update and
 * the look-and-feel pointers before the members go.
 */
#include "DynamicEqAudioProcessorEditor.h"

#include "family/lookandfeel/ThemeColourIds.h"

namespace
{
// Codes in button order; filterTooltips must keep the same order, since both type rows look up a
// tooltip by button index.
const juce::StringArray filterCodes { "HP", "LS", "BP", "P", "N", "HS", "LP" };
const juce::StringArray filterTooltips { "High Pass / Low Cut", "Low Shelf",  "Band Pass",          "Peak",
                                         "Band Reject",         "High Shelf", "Low Pass / High Cut" };
} // namespace

// Type names for which a gain slider is greyed out, matched against the processor's typeNames by
// exact string, so a name spelt differently here leaves gain enabled.
const juce::StringArray DynamicEqAudioProcessorEditor::noGainTypes { "Low pass", "High pass", "Notch", "Band pass" };

DynamicEqAudioProcessorEditor::DynamicEqAudioProcessorEditor (DynamicEqAudioProcessor& p,
                                                              juce::AudioProcessorValueTreeState& vts)
    : kolbrith::KolbrithEditor (p)
    , dynamicEqProcessor (p)
    , graph (p.analyserFeed)
    , frequencySlider ("Freq", "frequency", vts)
    , qSlider ("Q", "q", vts)
    , gainSlider ("Gain", "gain", vts)
    , attackSlider ("Attack", "attack", vts)
    , releaseSlider ("Release", "release", vts)
    , modMakeupGainSlider ("Mod Gain", "modmakeupgain", vts)
    , modFrequencySlider ("Freq", "modfrequency", vts)
    , modQSlider ("Q", "modq", vts)
    , modGainSlider ("Gain", "modgain", vts)
    , minimumSlider ("Minimum", "modminimum", vts)
    , typeButtons ("type", vts, filterCodes)
    , modTypeButtons ("modtype", vts, filterCodes)
    , modDestinationButtons ("moddestination", vts, p.destinationNames)
    , midSideButtons ("midside", vts, p.midSideNames)
    , outputSlider ("Output", "output", vts)
    , thresholdSlider ("Threshold", "threshold", vts)
    , rangeSlider ("Range", "range", vts)
    , kneeSlider ("Knee", "knee", vts)
    , thresholdModeButtons ("thresholdmode", vts, p.thresholdModeNames)
    , detectionButtons ("detection", vts, p.detectionNames)
    , thresholdMeter (p.detectorMeter)
    , presence (p)
{
    addAndMakeVisible (topPanel);
    modulatorPanel.setName ("Modulator");
    addAndMakeVisible (modulatorPanel);
    filterPanel.setName ("Filter");
    addAndMakeVisible (filterPanel);

    // juce::StringArray yields an empty string past its end, so a row with more buttons than
    // tooltips leaves the extra buttons without text.
    for (auto* row : { &typeButtons, &modTypeButtons })
        for (int i = 0; i < row->getNumButtons(); ++i)
            row->getButton (i)->setTooltip (filterTooltips[i]);

    const juce::StringArray midSideTooltips { "Mid: Filter affects mid signal only",
                                              "Side: Filter affects side signals only",
                                              "All: Filter applies to the whole signal",
                                              "L: Filter affects left channel only",
                                              "R: Filter affects right channel only" };
    const juce::StringArray destinationTooltips {
        "Freq: Modulator affects the filter frequency", "Q: Modulator affects the filter Q",
        "Gain: Modulator affects the filter gain (shelf and peak filters only)"
    };

    // These rows take their buttons from the processor's name lists, and tooltips are matched by
    // index, so each list here must follow that order.
    for (int i = 0; i < midSideButtons.getNumButtons(); ++i)
        midSideButtons.getButton (i)->setTooltip (midSideTooltips[i]);

    for (int i = 0; i < modDestinationButtons.getNumButtons(); ++i)
        modDestinationButtons.getButton (i)->setTooltip (destinationTooltips[i]);

    // In the order of the mode's values: updateControlStates reads value 0 as Off.
    const juce::StringArray thresholdModeTooltips {
        "Off: The band follows the detector's whole level, from silence to full scale",
        "Fixed: The band moves only when the detector passes the threshold, in dBFS",
        "Auto: The threshold follows the programme's own level, so a setting works at any recording level"
    };
    const juce::StringArray detectionTooltips { "Peak: The detector follows the signal's peaks",
                                                "RMS: The detector follows the signal's average power" };

    for (int i = 0; i < thresholdModeButtons.getNumButtons(); ++i)
        thresholdModeButtons.getButton (i)->setTooltip (thresholdModeTooltips[i]);

    for (int i = 0; i < detectionButtons.getNumButtons(); ++i)
        detectionButtons.getButton (i)->setTooltip (detectionTooltips[i]);

    thresholdMeter.setTooltip ("Meter: The detector's level (In) against the threshold (line) and the range the band "
                               "moves over (shaded); Band shows how near the band is to its set value");

    addAndMakeVisible (graph);
    graph.setBands (&p.liveBand, &p.displayBand, &p.modEqBand);

    // Walked twice, for tooltips and for value editing; a slider added here still has to be listed
    // below to be made visible.
    const std::pair<kolbrith::ParameterLabelSlider*, const char*> sliders[] = {
        { &frequencySlider, "Frequency: The frequency of the filter" },
        { &qSlider, "Q: Set the Q of the filter" },
        { &gainSlider, "Gain: Set the gain of the shelf and peak filters" },
        { &attackSlider, "Attack: Set the attack time of the modulator signal" },
        { &releaseSlider, "Release: Set the release time of the modulator signal" },
        { &modMakeupGainSlider, "Mod Gain: Apply a gain to the modulator signal" },
        { &modFrequencySlider, "Mod Frequency: The frequency of the filter for the modulator signal" },
        { &modQSlider, "Mod Q: The Q of the filter for the modulator signal" },
        { &modGainSlider, "Mod Gain: The gain of the shelf and peak filters for the modulator signal" },
        { &minimumSlider, "Minimum: Set a minimum value for the modulator signal" },
        { &outputSlider, "Output: Apply output gain" },
        { &thresholdSlider, "Threshold: The level the detector must pass before the band moves; with Auto, relative to "
                            "the programme's level" },
        { &rangeSlider, "Range: How far past the threshold the band reaches its set value" },
        { &kneeSlider, "Knee: How gently the band starts to move around the threshold" },
    };

    for (const auto& [slider, tooltip] : sliders)
        slider->setTooltip (tooltip);

    modEqButton.setTooltip ("Modulator EQ: EQ the modulator signal before applying the envelope follower");
    sidechainButton.setTooltip (
        "Enable Sidechain: Use the external sidechain for the modulator signal instead of the input");
    previewButton.setTooltip ("Preview: Preview the modulator signal");
    inverseButton.setTooltip ("Inverse: Inverse the modulator signal");
    graph.setTooltip ("Graph: The current filter shape, or the modulator EQ shape if enabled and previewing");

    for (const auto& [slider, tooltip] : sliders)
        slider->enableValueEditing();

    for (auto* slider : { &frequencySlider, &qSlider, &gainSlider, &attackSlider, &releaseSlider, &modMakeupGainSlider,
                          &modFrequencySlider, &modQSlider, &modGainSlider, &minimumSlider, &outputSlider,
                          &thresholdSlider, &rangeSlider, &kneeSlider })
        addAndMakeVisible (*slider);

    addAndMakeVisible (thresholdModeButtons);
    addAndMakeVisible (detectionButtons);
    addAndMakeVisible (thresholdMeter);

    typeButtons.setLookAndFeel (&filterButtonsLookAndFeel);
    addAndMakeVisible (typeButtons);
    modTypeButtons.setLookAndFeel (&filterButtonsLookAndFeel);
    addAndMakeVisible (modTypeButtons);
    // orientation is a plain field, so the row's buttons are only laid out again by calling
    // resized() after setting it.
    modDestinationButtons.orientation = 1;
    modDestinationButtons.resized();
    addAndMakeVisible (modDestinationButtons);
    addAndMakeVisible (midSideButtons);

    modulateLabel.setText ("Modulate", juce::dontSendNotification);
    modulateLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (modulateLabel);

    for (auto* button : { &modEqButton, &previewButton, &sidechainButton, &inverseButton })
        addAndMakeVisible (button);

    // Each toggle names its button, the member unique_ptr that keeps its attachment alive as long
    // as the editor, the parameter id and the button text.
    const std::tuple<juce::TextButton*, std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>*,
                     const char*, const char*>
        toggles[] = {
            { &modEqButton, &modEqAttachment, "modeq", "EQ" },
            { &previewButton, &previewAttachment, "modpreview", "Preview" },
            { &sidechainButton, &sidechainAttachment, "sidechain", "Sidechain" },
            { &inverseButton, &inverseAttachment, "inverse", "Inverse" },
        };

    for (const auto& [button, attachment, id, text] : toggles)
    {
        *attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (vts, id, *button);
        button->setClickingTogglesState (true);
        button->setButtonText (text);
    }

    // The destructor removes the same listenedParameters ids; a listener left registered would be
    // called on a destroyed editor.
    for (const auto* id : listenedParameters)
        vts.addParameterListener (id, this);

    updateControlStates();
    setSize (editorWidth, 630);
}

DynamicEqAudioProcessorEditor::~DynamicEqAudioProcessorEditor()
{
    for (const auto* id : listenedParameters)
        valueTreeState.removeParameterListener (id, this);

    // Done after the listeners are gone, so no update queued by a last parameter change reaches a
    // half-destroyed editor.
    cancelPendingUpdate();
    // Look-and-feel pointers are cleared before the members are destroyed;
    // filterButtonsLookAndFeel is a member, and JUCE asserts when a look-and-feel still in use is
    // deleted.
    setLookAndFeel (nullptr);
    topBar.setLookAndFeel (nullptr);
    typeButtons.setLookAndFeel (nullptr);
    modTypeButtons.setLookAndFeel (nullptr);
}

// Keeps filterButtonsLookAndFeel, used by both type rows, on the theme the editor's look and feel
// currently has.
void DynamicEqAudioProcessorEditor::lookAndFeelChanged()
{
    filterButtonsLookAndFeel.loadTheme (lookAndFeel->lookAndFeel.getCurrentThemeName());
}

// Fixed pixel positions: the filter panel starts at modulatorWidth, so the filter column's x
// values are offsets from filterX and move with it, while the threshold column uses absolute x
// values.
void DynamicEqAudioProcessorEditor::layoutContent()
{
    const auto width = getWidth();

    // The modulator section is wider than the filter's by the threshold column.
    constexpr auto filterX = modulatorWidth;

    topPanel.setBounds (0, 0, width, 38);
    // Sent behind the graph, which starts at y 37 and overlaps the strip's last row.
    topPanel.toBack();
    modulatorPanel.setBounds (0, 230, modulatorWidth, 370);
    filterPanel.setBounds (filterX, 230, 300, 370);
    graph.setBounds (5, 37, width - 5, 188);
    attackSlider.setBounds (40, 289, 60, 95);
    releaseSlider.setBounds (120, 289, 60, 95);
    modMakeupGainSlider.setBounds (200, 289, 60, 95);
    modEqButton.setBounds (50, 399, 92, 20);
    sidechainButton.setBounds (162, 399, 92, 20);
    previewButton.setBounds (106, 428, 92, 20);
    modFrequencySlider.setBounds (40, 459, 60, 95);
    modQSlider.setBounds (120, 459, 60, 95);
    modGainSlider.setBounds (200, 459, 60, 95);
    modTypeButtons.setBounds (40, 559, 224, 20);

    thresholdSlider.setBounds (310, 289, 60, 95);
    rangeSlider.setBounds (390, 289, 60, 95);
    thresholdModeButtons.setBounds (306, 399, 148, 20);
    detectionButtons.setBounds (330, 428, 100, 20);
    kneeSlider.setBounds (310, 459, 60, 95);
    thresholdMeter.setBounds (390, 455, 60, 124);

    frequencySlider.setBounds (filterX + 40, 289, 60, 95);
    qSlider.setBounds (filterX + 120, 289, 60, 95);
    gainSlider.setBounds (filterX + 200, 289, 60, 95);
    typeButtons.setBounds (filterX + 40, 399, 224, 20);
    midSideButtons.setBounds (filterX + 40, 424, 225, 20);
    modulateLabel.setBounds (filterX + 40, 469, 60, 14);
    modDestinationButtons.setBounds (filterX + 40, 489, 60, 60);
    inverseButton.setBounds (filterX + 40, 557, 60, 20);
    minimumSlider.setBounds (filterX + 120, 469, 60, 95);
    outputSlider.setBounds (filterX + 200, 469, 60, 95);
}

void DynamicEqAudioProcessorEditor::paintContent (juce::Graphics& g)
{
    g.fillAll (findColour (kolbrith::backgroundColourId));
}

// The id and value are ignored, since each pass redoes every enabled state; the callback can come
// on whatever thread set the parameter, so it does nothing but trigger.
void DynamicEqAudioProcessorEditor::parameterChanged (const juce::String&, float)
{
    updateTrigger.trigger();
}

void DynamicEqAudioProcessorEditor::handleAsyncUpdate()
{
    updateControlStates();
}

void DynamicEqAudioProcessorEditor::updateControlStates()
{
    ++controlStateUpdates;

    // Choice and toggle values are rounded before use, so 0.6 reads as on and a type index of 2.4
    // as 2.
    const auto value = [this] (const char* id) { return valueTreeState.getRawParameterValue (id)->load(); };
    const auto on = [&value] (const char* id) { return juce::roundToInt (value (id)) != 0; };
    const auto typeName
        = [this, &value] (const char* id) { return dynamicEqProcessor.typeNames[juce::roundToInt (value (id))]; };

    const auto enabled = on ("enable");
    const auto modEq = on ("modeq");
    const auto preview = on ("modpreview");
    // Exactly 100 counts as not modulating: the modulator-only controls go grey while the filter
    // ones stay live.
    const auto modulating = ! (value ("modminimum") == 100.0f); // a NaN counts as modulating
    const auto hasGain = ! noGainTypes.contains (typeName ("type"));
    const auto modHasGain = ! noGainTypes.contains (typeName ("modtype"));
    const auto stereo = dynamicEqProcessor.isStereo.load();

    // Traced: enabled, minimum below 100 and preview on, makeup gain, sidechain and preview stay
    // enabled while filter, attack, release, threshold and mid/side controls grey out, so preview
    // can still be switched off.
    for (auto* c : std::initializer_list<juce::Component*> { &modMakeupGainSlider, &sidechainButton, &previewButton })
        c->setEnabled (modulating && enabled);

    modEqButton.setEnabled (enabled);

    // The modulator EQ's controls need the EQ switched on, and its gain slider also a type outside
    // noGainTypes.
    for (auto* c : std::initializer_list<juce::Component*> { &modFrequencySlider, &modQSlider, &modTypeButtons })
        c->setEnabled (modulating && modEq && enabled);

    modGainSlider.setEnabled (modulating && modEq && enabled && modHasGain);

    for (auto* c : std::initializer_list<juce::Component*> { &typeButtons, &frequencySlider, &qSlider, &outputSlider,
                                                             &minimumSlider })
        c->setEnabled (enabled && ! preview);

    gainSlider.setEnabled (enabled && ! preview && hasGain);

    for (auto* c : std::initializer_list<juce::Component*> { &attackSlider, &releaseSlider, &modDestinationButtons,
                                                             &modulateLabel, &inverseButton })
        c->setEnabled (enabled && ! preview && modulating);

    midSideButtons.setEnabled (enabled && ! preview && stereo);

    // Index 0 is Off; the mode and detection rows stay enabled with it so a threshold can be
    // turned on, and RMS alone still counts in ThresholdStage::isActive.
    const auto thresholdOn = juce::roundToInt (value ("thresholdmode")) != 0;

    for (auto* c :
         std::initializer_list<juce::Component*> { &thresholdModeButtons, &detectionButtons, &thresholdMeter })
        c->setEnabled (enabled && ! preview && modulating);

    // Threshold, range and knee also need the mode to be Fixed or Auto.
    for (auto* c : std::initializer_list<juce::Component*> { &thresholdSlider, &rangeSlider, &kneeSlider })
        c->setEnabled (enabled && ! preview && modulating && thresholdOn);

    // Refreshed on every pass from the raw knee and range values and the inverse toggle.
    thresholdMeter.setShape (value ("knee"), value ("range"), on ("inverse"));
    graph.setEnabled (enabled);
    graph.setPreview (preview, ! modEq);
}

// Defined here, so that the processor's own source needs nothing of the editor.
juce::AudioProcessorEditor* DynamicEqAudioProcessor::createEditor()
{
    // The caller owns the returned editor, as for any juce::AudioProcessor::createEditor.
    return new DynamicEqAudioProcessorEditor (*this, parameters);
}
