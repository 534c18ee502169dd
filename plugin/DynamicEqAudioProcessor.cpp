/*
 * Runs a dynamic EQ built on one filter band whose frequency, Q or gain is moved by a detector fed
 * from the main input or a mono sidechain bus. Parameters are created from OrvoParameterInfo's
 * table, and their atomic values are cached by enum index. parameterChanged pushes band and
 * envelope settings straight into the filters, while threshold, range, output and similar settings
 * are read afresh every block. processAudioBlock either previews the modulating EQ or runs
 * ModulatedLoop with settings built from the current parameters, then publishes band designs,
 * detector readings and analyser samples. displayBand keeps the settings as set, and liveBand and
 * rightBand are resynced to it when routing changes.
 */
#include "DynamicEqAudioProcessor.h"

#include "family/processor/KolbrithPaths.h"

namespace
{
// Rounds a choice value to its index: 0.4 is off, 0.6 is on, and any index other than 0 counts as
// on.
bool isOn (float choiceValue) noexcept
{
    return juce::roundToInt (choiceValue) != 0;
}
} // namespace

juce::AudioProcessor::BusesProperties DynamicEqAudioProcessor::createBuses()
{
    // A stereo main pair and a mono sidechain input, each enabled by default.
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
        .withInput ("Sidechain", juce::AudioChannelSet::mono(), true);
}

DynamicEqAudioProcessor::DynamicEqAudioProcessor()
    : kolbrith::KolbrithProcessor (createBuses(), &orvoPresetUpdater)
{
    using Choices = OrvoParameterInfo::ChoiceList;

    typeNames = OrvoParameterInfo::getChoiceTexts (Choices::filterTypes);
    destinationNames = OrvoParameterInfo::getChoiceTexts (Choices::destinations);
    midSideNames = OrvoParameterInfo::getChoiceTexts (Choices::midSide);
    thresholdModeNames = OrvoParameterInfo::getChoiceTexts (Choices::thresholdModes);
    detectionNames = OrvoParameterInfo::getChoiceTexts (Choices::detections);

    // Maps each filter-type choice index to its FilterType by display name, so typeForChoice turns
    // a parameter value into a type without string work when a parameter changes.
    for (size_t i = 0; i < choiceTypes.size(); ++i)
        choiceTypes[i] = FilterBand::typeFromName (typeNames[(int) i].toStdString());

    makeupGainDb = 0.0f;
    sidechainOn = false;

    // Must come before the state tree is built below, since that loop reads each parameter's raw
    // value, which at this point is its default.
    createParameters();

    // The tree's PARAM children are laid out in creation order before the tree is
    // handed over; left to itself the parameter tree would add them sorted by ID.
    juce::ValueTree state (juce::Identifier (getName().toLowerCase().removeCharacters (" ")));

    for (const auto& id : getParameterIDs())
        state.appendChild (
            juce::ValueTree ("PARAM", { { "id", id }, { "value", parameters.getRawParameterValue (id)->load() } }),
            nullptr);

    parameters.state = state;
    parameters.state.setProperty ("version", kolbrith::KolbrithPaths::getVersionString(), nullptr);

    takeInitialPatchSnapshot();

    // Feeds every parameter's starting value through parameterChanged as if each had just changed,
    // so the bands, envelope and flags start in step with the parameters.
    for (const auto& id : getParameterIDs())
        parameterChanged (id, parameters.getRawParameterValue (id)->load());

    isStereo = true;
    midSideMode = modeAll;
}

DynamicEqAudioProcessor::~DynamicEqAudioProcessor() = default;

void DynamicEqAudioProcessor::createParameters()
{
    using Kind = OrvoParameterInfo::Kind;

    // parameterValue indexes parameterValues by the enum's value, so entry i must hold the
    // parameter whose OrvoParameter value is i. The table's order and the enum's order have to
    // match.
    for (size_t i = 0; i < OrvoParameterInfo::all().size(); ++i)
    {
        const auto& p = OrvoParameterInfo::all()[i];

        switch (p.kind)
        {
            case Kind::linear:
                addParameterFloat (p.id, p.name, p.minimum, p.maximum, p.defaultValue, p.unit, p.decimalPlaces);
                break;

            case Kind::skewed:
                addParameterSkew (p.id, p.name, p.minimum, p.maximum, p.defaultValue, p.skew, p.unit, p.decimalPlaces);
                break;

            case Kind::choice:
                // A choice's default is stored as a float and rounded to its index.
                addParameterChoice (p.id, p.name, OrvoParameterInfo::getChoiceTexts (p.choices),
                                    juce::roundToInt (p.defaultValue));
                break;
        }

        parameterValues[i] = parameters.getRawParameterValue (p.id);
    }
}

float DynamicEqAudioProcessor::parameterValue (OrvoParameter parameter) const noexcept REALTIME_NONBLOCKING
{
    // A relaxed load is enough, because only this single value is read and nothing else is ordered
    // by it.
    return parameterValues[(size_t) parameter]->load (std::memory_order_relaxed);
}

FilterType DynamicEqAudioProcessor::typeForChoice (float value) const noexcept
{
    const auto index = juce::roundToInt (value);
    // An index outside choiceTypes, such as -1, falls back to lowPass rather than reading out of
    // range.
    return juce::isPositiveAndBelow (index, (int) choiceTypes.size()) ? choiceTypes[(size_t) index]
                                                                      : FilterType::lowPass;
}

//==============================================================================
bool DynamicEqAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    // Main input must match main output and be mono or stereo. The sidechain's layout is not
    // checked here.
    return input == layouts.getMainOutputChannelSet() && input.size() >= 1 && input.size() <= 2;
}

void DynamicEqAudioProcessor::prepareToPlay (double sampleRate, int)
{
    const ScopedProcessLock sl (*this);

    currentSampleRate = sampleRate;

    using P = OrvoParameter;
    destination = juce::roundToInt (parameterValue (P::modDestination));

    // liveBand, rightBand and displayBand share the main band's design, so all three are
    // reconfigured together for the new sample rate.
    for (auto* band : { &liveBand, &rightBand, &displayBand })
        band->configure (typeForChoice (parameterValue (P::type)), sampleRate, parameterValue (P::frequency),
                         parameterValue (P::q), parameterValue (P::gain));

    // The modulator EQ and both preview bands take the mod settings and the new rate.
    for (auto* band : { &modEqBand, &previewBandLeft, &previewBandRight })
        band->configure (typeForChoice (parameterValue (P::modType)), sampleRate, parameterValue (P::modFrequency),
                         parameterValue (P::modQ), parameterValue (P::modGain));

    envelope.setAttack (parameterValue (P::attack));
    envelope.setRelease (parameterValue (P::release));
    envelope.prepare (sampleRate);
    programmeLevel.prepare (sampleRate);

    analyserFeed.sampleRate = sampleRate;
}

void DynamicEqAudioProcessor::releaseResources() {}

//==============================================================================
void DynamicEqAudioProcessor::parameterChanged (const juce::String& parameterID, float value) REALTIME_NONBLOCKING
{
    using P = OrvoParameter;

    switch (OrvoParameterInfo::find (parameterID))
    {
        case P::frequency: applyBandSetting (BandSetting::frequency, value); break;
        case P::q: applyBandSetting (BandSetting::q, value); break;
        case P::gain: applyBandSetting (BandSetting::gain, value); break;

        case P::type:
            // resyncBands first puts the set frequency, gain and Q back on the live bands. A type
            // change therefore starts from the unmodulated settings instead of keeping the
            // modulator's last value.
            resyncBands();

            for (auto* band : { &liveBand, &rightBand, &displayBand })
                band->setType (typeForChoice (value));
            break;

        case P::midSide:
            resyncBands();
            midSideMode = juce::roundToInt (value);
            break;

        case P::attack: envelope.setAttack (value); break;
        case P::release: envelope.setRelease (value); break;
        case P::modMakeupGain: makeupGainDb = value; break;
        case P::sidechain: sidechainOn = isOn (value); break;
        case P::modEq: modEqOn = isOn (value); break;

        case P::modFrequency:
            for (auto* band : { &modEqBand, &previewBandLeft, &previewBandRight })
                band->setFrequency (value);
            break;

        case P::modQ:
            for (auto* band : { &modEqBand, &previewBandLeft, &previewBandRight })
                band->setQ (value);
            break;

        case P::modGain:
            for (auto* band : { &modEqBand, &previewBandLeft, &previewBandRight })
                band->setGain (value);
            break;

        case P::modType:
            for (auto* band : { &modEqBand, &previewBandLeft, &previewBandRight })
                band->setType (typeForChoice (value));
            break;

        case P::modDestination:
            // Resyncing before the switch returns the setting that was being modulated to its set
            // value. For example, moving from gain to frequency puts displayBand's gain back on
            // the live bands.
            resyncBands();
            destination = juce::roundToInt (value);
            break;

        // Read at the start of every block.
        case P::modMinimum:
        case P::inverse:
        case P::output:
        case P::modPreview:
        case P::enable:
        case P::thresholdMode:
        case P::threshold:
        case P::range:
        case P::knee:
        case P::detection:
        case P::count: break;
    }
}

// displayBand always takes the new value, and the live bands take it only when this setting is not
// the one being modulated. With destination set to frequency, a new frequency reaches only
// displayBand, while a new Q reaches all three. The cast requires BandSetting's values to match
// the destination choice indices.
void DynamicEqAudioProcessor::applyBandSetting (BandSetting setting, float value) noexcept REALTIME_NONBLOCKING
{
    displayBand.setSetting (setting, value);

    // The modulated setting reaches the live bands through the next modulator step.
    if (static_cast<BandSetting> (destination) != setting)
    {
        liveBand.setSetting (setting, value);
        rightBand.setSetting (setting, value);
    }
}

// Copies only frequency, gain and Q from displayBand, leaving each band's filter type as it is.
void DynamicEqAudioProcessor::resyncBands() noexcept REALTIME_NONBLOCKING
{
    for (auto* band : { &liveBand, &rightBand })
    {
        band->setFrequency (displayBand.getFrequency());
        band->setGain (displayBand.getGain());
        band->setQ (displayBand.getQ());
    }
}

//==============================================================================
void DynamicEqAudioProcessor::processPreview (float* left, float* right, const float* sidechain, int numSamples,
                                              float makeupGain) noexcept REALTIME_NONBLOCKING
{
    // The sidechain feeds the preview only when its parameter is on and a sidechain channel
    // exists. Otherwise each channel previews itself.
    const auto fromSidechain = sidechainOn && sidechain != nullptr;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto leftSource = fromSidechain ? sidechain[i] : left[i];
        // With the modulator EQ off, the source passes through scaled by the makeup gain alone. A
        // mono sidechain feeds both channels.
        left[i] = (modEqOn ? (float) previewBandLeft.processSample (leftSource) : leftSource) * makeupGain;

        if (right != nullptr)
        {
            const auto rightSource = fromSidechain ? sidechain[i] : right[i];
            right[i] = (modEqOn ? (float) previewBandRight.processSample (rightSource) : rightSource) * makeupGain;
        }
    }
}

void DynamicEqAudioProcessor::processAudioBlock (juce::AudioBuffer<float>& buffer,
                                                 juce::MidiBuffer&) REALTIME_NONBLOCKING
{
    using P = OrvoParameter;

    // When disabled, the buffer is left untouched, though queued parameter changes are still
    // applied.
    if (! isOn (parameterValue (P::enable)))
    {
        applyPendingParameterChanges();
        return;
    }

    // Parameter changes that arrived since the last block are applied first.
    const ScopedProcessLock sl (*this);

    auto main = inputBusView (buffer, 0);
    // The sidechain view is empty when the host's buffer lacks that bus's channels.
    const auto side = inputBusView (buffer, 1);

    const auto numMain = main.getNumChannels();
    const auto numSamples = buffer.getNumSamples();
    isStereo.store (numMain >= 2, std::memory_order_relaxed);

    if (numMain > 0)
    {
        const juce::ScopedNoDenormals noDenormals;

        auto* left = main.getWritePointer (0);
        // right exists only with exactly two main channels, so a mono main leaves it null.
        auto* right = numMain == 2 ? main.getWritePointer (1) : nullptr;
        const auto* sidechain = side.getNumChannels() > 0 ? side.getReadPointer (0) : nullptr;
        const auto makeupGain = juce::Decibels::decibelsToGain (makeupGainDb);

        if (isOn (parameterValue (P::modPreview)))
        {
            processPreview (left, right, sidechain, numSamples, makeupGain);
        }
        else
        {
            using ModulatedLoop::DetectorSource, ModulatedLoop::Routing;

            const auto modulated = static_cast<BandSetting> (destination);
            // With the sidechain on but no sidechain channel, the detector hears silence. With it
            // off, the detector hears the louder of two channels, or the only one.
            const auto source = sidechainOn
                                    ? (sidechain != nullptr ? DetectorSource::sidechain : DetectorSource::silence)
                                    : (right != nullptr ? DetectorSource::louderChannel : DetectorSource::onlyChannel);
            // A mono main always routes as mono, whatever midSideMode holds, and any other mode
            // value runs as all.
            const auto routing = right == nullptr           ? Routing::mono
                                 : midSideMode == modeMid   ? Routing::mid
                                 : midSideMode == modeSide  ? Routing::side
                                 : midSideMode == modeLeft  ? Routing::left
                                 : midSideMode == modeRight ? Routing::right
                                                            : Routing::all;

            // The modulation base is displayBand's set value for the modulated setting, and
            // modMinimum arrives as a percentage, so 25 becomes 0.25.
            const ModulatedLoop::Settings settings { routing,
                                                     modulated,
                                                     source,
                                                     juce::Decibels::decibelsToGain (parameterValue (P::output)),
                                                     makeupGain,
                                                     isOn (parameterValue (P::inverse)),
                                                     { modulated, (float) displayBand.getSetting (modulated),
                                                       parameterValue (P::modMinimum) / 100.0f },
                                                     thresholdStage() };

            // OR-ing means a false return never clears the flag; only the copy below does.
            rightBandBehind
                |= ModulatedLoop::process ({ liveBand, rightBand, modEqBand, modEqOn, envelope, programmeLevel },
                                           { left, right, sidechain, numSamples }, settings);

            publishDetectorMeter (settings.stage);
        }
    }

    if (rightBandBehind)
    {
        // rightBand takes liveBand's whole design, so the two bands match again.
        rightBand.copyDesignFrom (liveBand);
        rightBandBehind = false;
    }

    // The editor's curve follows the band once per block.
    liveBand.publishIfChanged();
    rightBand.publishIfChanged();

    // Analyser samples are pushed only while an editor is open, and only from channel 0 after
    // processing, whichever path ran.
    if (openEditors.load (std::memory_order_acquire) > 0 && buffer.getNumChannels() > 0)
    {
        const auto* processed = buffer.getReadPointer (0);

        for (int i = 0; i < numSamples; ++i)
            analyserFeed.pushSample (processed[i]);
    }
}

ThresholdStage DynamicEqAudioProcessor::thresholdStage() const noexcept REALTIME_NONBLOCKING
{
    using P = OrvoParameter;

    ThresholdStage::Parameters stage;
    // Mode index 1 is fixed and 2 is automatic, while 0 or any other index turns the threshold
    // off. A nonzero detection choice selects RMS, and otherwise peak.
    const auto mode = juce::roundToInt (parameterValue (P::thresholdMode));
    stage.mode = mode == 1   ? ThresholdStage::Mode::fixed
                 : mode == 2 ? ThresholdStage::Mode::automatic
                             : ThresholdStage::Mode::off;
    stage.detection
        = isOn (parameterValue (P::detection)) ? ThresholdStage::Detection::rms : ThresholdStage::Detection::peak;
    stage.thresholdDb = parameterValue (P::threshold);
    stage.rangeDb = parameterValue (P::range);
    stage.kneeDb = parameterValue (P::knee);
    stage.inverse = isOn (parameterValue (P::inverse));
    return ThresholdStage (stage);
}

// Each value is stored with relaxed order on its own atomic, so a reader may see values from two
// different blocks side by side.
void DynamicEqAudioProcessor::publishDetectorMeter (const ThresholdStage& stage) noexcept REALTIME_NONBLOCKING
{
    const auto level = envelope.getLevel();
    const auto programme = programmeLevel.getPower();

    // The stage turns the envelope level into power, which is then converted to decibels.
    detectorMeter.levelDb.store (ThresholdStage::decibelsOfPower ((float) stage.powerOf (level)),
                                 std::memory_order_relaxed);
    detectorMeter.thresholdDb.store (stage.thresholdDbFor (programme), std::memory_order_relaxed);
    detectorMeter.movement.store (stage.movement (level, programme), std::memory_order_relaxed);
    detectorMeter.thresholdOn.store (stage.hasThreshold(), std::memory_order_relaxed);
}

// Example: a stereo main plus a mono sidechain needs three channels. If the host passes only two,
// bus 1 starts at offset 2 and channels becomes min(1, 0) = 0, so an empty view is returned
// instead of a pointer past the array.
juce::AudioBuffer<float> DynamicEqAudioProcessor::inputBusView (juce::AudioBuffer<float>& buffer,
                                                                int busIndex) const REALTIME_NONBLOCKING
{
    // JUCE's getBusBuffer trusts the buffer to hold every channel of the layout; a host
    // that hands over fewer would have it point past the buffer. Only what is there.
    if (busIndex >= getBusCount (true))
        return {};

    const auto offset = getChannelIndexInProcessBlockBuffer (true, busIndex, 0);
    const auto channels = juce::jmin (getChannelCountOfBus (true, busIndex), buffer.getNumChannels() - offset);

    if (channels <= 0)
        return {};

    // The view refers to the buffer's own channel pointers, so no samples are copied.
    return { buffer.getArrayOfWritePointers() + offset, channels, buffer.getNumSamples() };
}

//==============================================================================
bool DynamicEqAudioProcessor::hasEditor() const
{
    return true;
}
