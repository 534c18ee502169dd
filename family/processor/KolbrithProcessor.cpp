#include "KolbrithProcessor.h"

#include "KolbrithPaths.h"
#include "ParameterState.h"
#include "SafeParsing.h"
#include "family/editor/Settings.h"

namespace kolbrith
{
KolbrithProcessor::KolbrithProcessor (const BusesProperties& buses, PresetUpdater* updater)
    : juce::AudioProcessor (buses)
    , parameters (*this, nullptr)
    , presetManager (*this, parameters, toastManager, updater)
    , settingsFile (Settings::setAsideIfUnsafe (KolbrithPaths::getSettingsFile(), settingsSetAside),
                    juce::PropertiesFile::Options())
    , presetUpdater (updater)
    , logger (KolbrithPaths::getLogFile())
{
    KolbrithLogger::install (logger);

    if (settingsSetAside)
        juce::Logger::writeToLog ("The custom settings could not be read safely and were set aside as "
                                  + Settings::getSetAsideFile (settingsFile.getFile()).getFullPathName());

    // An unreadable file reads as empty: every setting at its default.
    if (! settingsFile.isValidFile())
        juce::Logger::writeToLog ("Unable to read the custom settings, using the defaults: "
                                  + settingsFile.getFile().getFullPathName());
}

KolbrithProcessor::~KolbrithProcessor()
{
    // First, so that nothing logs into a logger that is being destroyed. Other live
    // instances keep logging to the file.
    KolbrithLogger::uninstall (logger);

    for (const auto& handOver : handOvers)
        parameters.removeParameterListener (handOver->parameterID, handOver.get());
}

//==============================================================================
namespace
{
/** The document in JUCE's state wrapper (a magic number, the text's length in bytes, the
    text, a NUL), cut where the length says as getXmlFromBinary() cuts it. The text is
    checked exactly as cut: bytes that are not UTF-8 (a character split by the length
    included), text that only nests and some malformed text would make JUCE's parser
    read past the block, overflow its stack or loop. */
std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magicXmlNumber = 0x21324356;

    if (data == nullptr || sizeInBytes <= 8 || sizeInBytes > SafeParsing::maxDocumentSize
        || juce::ByteOrder::littleEndianInt (data) != magicXmlNumber)
        return {};

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    const auto textBytes = juce::jmin (sizeInBytes - 8, length);
    const auto* text = static_cast<const char*> (data) + 8;

    if (textBytes <= 0 || ! juce::CharPointer_UTF8::isValidString (text, textBytes))
        return {};

    return SafeParsing::parseXml (juce::String::fromUTF8 (text, textBytes));
}
} // namespace

const juce::String KolbrithProcessor::getName() const
{
    return KolbrithPaths::getProductName();
}

void KolbrithProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) REALTIME_NONBLOCKING
{
    processAudioBlock (buffer, midi);
}

double KolbrithProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool KolbrithProcessor::acceptsMidi() const
{
    return false;
}

bool KolbrithProcessor::producesMidi() const
{
    return false;
}

bool KolbrithProcessor::isMidiEffect() const
{
    return false;
}

int KolbrithProcessor::getNumPrograms()
{
    // Hosts expect at least one program; index 0 of an empty library is a nameless no-op.
    return juce::jlimit (1, maxHostPrograms, presetManager.getNumPresets());
}

int KolbrithProcessor::getCurrentProgram()
{
    // A preset past the host's list reads as its last program, never as an index the
    // host's program control cannot hold: a wrapper clamping it would load that program
    // over the preset.
    return juce::jmin (presetManager.getCurrentPreset().index, getNumPrograms() - 1);
}

bool KolbrithProcessor::programChangesAllowed() const noexcept
{
    return juce::Time::getMillisecondCounter() - lastStateRestoreTime.load() >= 1000;
}

void KolbrithProcessor::setCurrentProgram (int index)
{
    if (! programChangesAllowed())
        return;

    if (juce::MessageManager::existsAndIsCurrentThread())
        presetManager.loadPreset (index);
    else
        programChange.request (index);
}

const juce::String KolbrithProcessor::getProgramName (int index)
{
    return presetManager.getPresetByIndex (index).name;
}

void KolbrithProcessor::ProgramChange::timerCallback()
{
    const auto index = pendingIndex.exchange (-1, std::memory_order_acquire);

    // A restore may have come between the request and now.
    if (index >= 0 && processor.programChangesAllowed())
        processor.presetManager.loadPreset (index);
}

void KolbrithProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
void KolbrithProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const ScopedProcessLock sl (*this);

    aboutToSaveState (false, false);

    // Written into the copy: the parameter tree's own timer flushes values into the
    // live tree on the message thread under a lock of its own, which we cannot share.
    auto state = parameters.copyState();
    state.setProperty ("preset_path", presetManager.getCurrentPreset().path, nullptr);
    state.setProperty ("version", KolbrithPaths::getVersionString(), nullptr);

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);

    stateSaved (false, false);
}

void KolbrithProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    restoreStateBlock (data, sizeInBytes);
}

bool KolbrithProcessor::restoreStateBlock (const void* data, int sizeInBytes)
{
    // Parsed and migrated before processLock is taken, so the audio thread never waits
    // for a block from outside to be read, however large or hostile: only for the new
    // values to be applied.
    const auto xml = parseStateBlock (data, sizeInBytes);
    juce::ValueTree state;

    if (xml != nullptr)
    {
        xml->setTagName (xml->getTagName().toLowerCase());

        // The live tree is swapped under the lock by preset loads on other threads: its
        // type is read there, for a moment, and the block is parsed and migrated outside.
        juce::String stateType;

        {
            const ScopedProcessLock sl (*this);
            stateType = parameters.state.getType().toString();
        }

        if (xml->hasTagName (stateType))
        {
            state = juce::ValueTree::fromXml (*xml);
            presetUpdater->update (state);
        }
    }

    const ScopedProcessLock sl (*this);

    lastStateRestoreTime = juce::Time::getMillisecondCounter();
    programChange.cancel();

    if (! state.isValid())
        return false;

    aboutToLoadState (false, false);

    // Taken out before the tree goes live, for the same reason as in getStateInformation.
    const auto presetPath = state.getProperty ("preset_path").toString();
    state.removeProperty ("preset_path", nullptr);
    replaceParameterState (parameters, state);

    presetManager.setCurrentPresetFromPath (presetPath);

    stateLoaded (false, false);
    return true;
}

void KolbrithProcessor::takeInitialPatchSnapshot()
{
    aboutToSaveState (true, true);
    presetManager.setInitialPatch (parameters.copyState().createXml());
    stateSaved (true, true);

    if (! presetManager.hasFactoryPresets())
        toastManager.addToast ("No factory presets found! Please reinstall the plugin.", ToastLevel::error, true);
}

//==============================================================================
bool KolbrithProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    return input == layouts.getMainOutputChannelSet() && input.size() >= 1;
}

void KolbrithProcessor::aboutToSaveState (bool, bool) {}
void KolbrithProcessor::aboutToLoadState (bool, bool) {}
void KolbrithProcessor::stateSaved (bool, bool) {}
void KolbrithProcessor::stateLoaded (bool, bool) {}

void KolbrithProcessor::parameterChanged (const juce::String&, float) REALTIME_NONBLOCKING {}

void KolbrithProcessor::ParameterHandOver::parameterChanged (const juce::String&, float)
{
    pending.store (true, std::memory_order_release);
    processor.anyParameterPending.store (true, std::memory_order_release);
    processor.applyPendingParameterChanges();
}

void KolbrithProcessor::applyPendingParameterChanges() noexcept REALTIME_NONBLOCKING
{
    // A holder of the lock applies what arrived meanwhile when it releases it, so giving
    // up here when the lock is taken loses nothing.
    while (anyParameterPending.load (std::memory_order_acquire))
    {
        {
            const realtime::ScopedPermittedBlocking permitted;

            if (! processLock.tryEnter())
                return;
        }

        anyParameterPending.store (false, std::memory_order_release);

        for (const auto& handOver : handOvers)
            if (handOver->pending.exchange (false, std::memory_order_acq_rel))
                parameterChanged (handOver->parameterID, handOver->value.load (std::memory_order_relaxed));

        const realtime::ScopedPermittedBlocking permitted;
        processLock.exit();
    }
}

//==============================================================================
namespace
{
std::function<juce::String (float, int)> numberText (const juce::String& unit, int decimalPlaces)
{
    return [unit, decimalPlaces] (float value, int)
    {
        const auto number
            = decimalPlaces != 0 ? juce::String (value, decimalPlaces) : juce::String (juce::roundToInt (value));
        return number + unit;
    };
}
} // namespace

void KolbrithProcessor::addParameterFloat (const juce::String& parameterID, const juce::String& name, float minimum,
                                           float maximum, float defaultValue, const juce::String& unit,
                                           int decimalPlaces, bool)
{
    addParameter (parameterID, name, { minimum, maximum, 0.0f, 1.0f }, defaultValue, numberText (unit, decimalPlaces));
}

void KolbrithProcessor::addParameterSkew (const juce::String& parameterID, const juce::String& name, float minimum,
                                          float maximum, float defaultValue, float skew, const juce::String& unit,
                                          int decimalPlaces, bool)
{
    addParameter (parameterID, name, { minimum, maximum, 0.0f, skew, false }, defaultValue,
                  numberText (unit, decimalPlaces));
}

void KolbrithProcessor::addParameterChoice (const juce::String& parameterID, const juce::String& name,
                                            const juce::StringArray& choices, int defaultIndex, bool)
{
    addParameter (parameterID, name, { 0.0f, (float) (choices.size() - 1), 0.0f, 1.0f }, (float) defaultIndex,
                  [choices] (float value, int) { return choices[juce::roundToInt (value)]; });
}

void KolbrithProcessor::addParameter (const juce::String& parameterID, const juce::String& name,
                                      juce::NormalisableRange<float> range, float defaultValue,
                                      std::function<juce::String (float, int)> valueToText)
{
    using Parameter = juce::AudioProcessorValueTreeState::Parameter;

    // Every parameter is continuous and automatable; a choice is its value rounded.
    const auto attributes = juce::AudioProcessorValueTreeStateParameterAttributes()
                                .withStringFromValueFunction (std::move (valueToText))
                                .withMeta (false)
                                .withAutomatable (true)
                                .withDiscrete (false)
                                .withCategory (juce::AudioProcessorParameter::genericParameter)
                                .withBoolean (false);

    parameters.createAndAddParameter (
        std::make_unique<Parameter> (juce::ParameterID { parameterID, 1 }, name, range, defaultValue, attributes));

    // A second parameter with a taken ID is not created; the first keeps its listener.
    if (! parameterIDs.contains (parameterID))
    {
        handOvers.push_back (
            std::make_unique<ParameterHandOver> (*this, parameterID, *parameters.getRawParameterValue (parameterID)));
        parameters.addParameterListener (parameterID, handOvers.back().get());
    }

    parameterIDs.add (parameterID);
}
} // namespace kolbrith
