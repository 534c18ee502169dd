#include "OrvoLv2Plugin.h"

#include "family/processor/SafeParsing.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr int defaultBlockSize = 1024;
/** Hosts may announce huge maxima; longer blocks are processed in chunks of this. */
constexpr int largestBlockSize = 8192;
constexpr float none = std::numeric_limits<float>::quiet_NaN();

/** The block length the host's options announce, or 0. */
int announcedBlockLength (const LV2_URID_Map* map, const LV2_Options_Option* options) noexcept
{
    if (map == nullptr || options == nullptr)
        return 0;

    const auto maximum = map->map (map->handle, LV2_BUF_SIZE__maxBlockLength);
    const auto nominal = map->map (map->handle, LV2_BUF_SIZE__nominalBlockLength);
    const auto atomInt = map->map (map->handle, LV2_ATOM__Int);
    const auto atomLong = map->map (map->handle, LV2_ATOM__Long);
    int64_t found = 0;

    for (auto* o = options; o->key != 0 || o->value != nullptr; ++o)
    {
        if ((o->key != maximum && o->key != nominal) || o->value == nullptr)
            continue;

        int64_t value = 0;

        if (o->type == atomInt && o->size == sizeof (int32_t))
            value = *static_cast<const int32_t*> (o->value);
        else if (o->type == atomLong && o->size == sizeof (int64_t))
            value = *static_cast<const int64_t*> (o->value);

        // The maximum is what must fit; the nominal length only stands in for it.
        if (value > 0 && (o->key == maximum || found == 0))
            found = value;
    }

    return (int) juce::jmin<int64_t> (found, largestBlockSize);
}
} // namespace

float OrvoLv2::parameterValueForPort (const OrvoParameterInfo& info, float portValue) noexcept
{
    if (isToggle (info))
        return portValue > 0.0f ? 1.0f : 0.0f;

    const auto value = juce::jlimit (info.minimum, info.maximum, portValue);
    return info.kind == OrvoParameterInfo::Kind::choice ? std::round (value) : value;
}

//==============================================================================
OrvoLv2Plugin::OrvoLv2Plugin (const OrvoLv2::PortLayout& portLayout, double rate, const LV2_Feature* const* features)
    : layout (portLayout)
    , sampleRate (rate > 0.0 ? rate : 48000.0)
{
    // The loop first: the processor starts timers and listens for files.
    if (runsMessageLoop)
        messageThread.emplace();

    processor = std::make_unique<DynamicEqAudioProcessor>();

    map = static_cast<const LV2_URID_Map*> (OrvoLv2::findFeature (features, LV2_URID__map));

    if (map != nullptr)
        atomString = map->map (map->handle, LV2_ATOM__String);

    const auto announced = announcedBlockLength (
        map, static_cast<const LV2_Options_Option*> (OrvoLv2::findFeature (features, LV2_OPTIONS__options)));
    blockSize = announced > 0 ? announced : defaultBlockSize;

    for (size_t i = 0; i < OrvoLv2::numControls; ++i)
    {
        parameters[i] = processor->parameters.getParameter (OrvoParameterInfo::all()[i].id);
        jassert (parameters[i] != nullptr);
        portValues[i] = none;
        editorWrites[i] = none;
    }

    // Not setPlayConfigDetails(): it would disable the sidechain bus.
    processor->enableAllBuses();
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
}

OrvoLv2Plugin::~OrvoLv2Plugin()
{
    if (active)
        deactivate();

    processor.reset();
}

void OrvoLv2Plugin::connectPort (uint32_t port, void* data) noexcept
{
    // Without a sidechain port the processor's sidechain input stays silent.
    if (port < layout.firstAudioOutput())
        inputs[port] = static_cast<const float*> (data);
    else if (port < layout.firstControl())
        outputs[port - layout.firstAudioOutput()] = static_cast<float*> (data);
    else if (port < layout.latency())
        controls[port - layout.firstControl()] = static_cast<const float*> (data);
    else if (port == layout.latency())
        latency = static_cast<float*> (data);
}

void OrvoLv2Plugin::activate()
{
    const auto channels = juce::jmax (processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels());
    scratch.setSize (channels, blockSize);
    scratch.clear();
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    active = true;
}

void OrvoLv2Plugin::deactivate()
{
    processor->releaseResources();
    active = false;
}

bool OrvoLv2Plugin::portHolds (size_t parameter, float value) const noexcept
{
    const auto port = portValues[parameter].load();
    return ! std::isnan (port)
           && OrvoLv2::sameValue (value, OrvoLv2::parameterValueForPort (OrvoParameterInfo::all()[parameter], port));
}

bool OrvoLv2Plugin::takeHostChange (size_t parameter) noexcept
{
    return hostChanges[parameter].exchange (false);
}

void OrvoLv2Plugin::noteEditorWrite (size_t parameter, float value) noexcept
{
    editorWriteAges[parameter] = 0;
    editorWrites[parameter] = value;
}

void OrvoLv2Plugin::applyPortChanges (uint32_t numSamples) noexcept
{
    const auto patience = (uint32_t) sampleRate;

    for (size_t i = 0; i < OrvoLv2::numControls; ++i)
    {
        if (controls[i] == nullptr)
            continue;

        const auto value = *controls[i];
        auto written = editorWrites[i].load();

        // Only the value read is cleared: the editor may have written a newer one since.
        const auto clearWrite = [this, i, written]
        {
            auto expected = written;
            editorWrites[i].compare_exchange_strong (expected, none);
        };

        if (! std::isnan (written) && (editorWriteAges[i] += numSamples) > patience)
        {
            clearWrite();
            written = none;
        }

        const auto adopt = adoptPending[i].exchange (false);

        if (! std::isfinite (value) || value == portValues[i].load())
            continue;

        portValues[i] = value;

        if (adopt)
            continue;

        // The editor's own value coming back, or one it has already moved past.
        if (! std::isnan (written))
        {
            if (value == written)
                clearWrite();

            continue;
        }

        auto& parameter = *parameters[i];
        const auto normalised
            = parameter.convertTo0to1 (OrvoLv2::parameterValueForPort (OrvoParameterInfo::all()[i], value));

        if (normalised != parameter.getValue())
        {
            // The parameter tree passes the value on to the processor under a lock of its
            // own that is only ever taken for a moment, when its listeners change, as
            // JUCE's wrappers do from the audio thread. The editor hears of it from the
            // UI thread (takeHostChange), outside the audio thread.
            {
                const realtime::ScopedPermittedBlocking permitted;
                parameter.setValue (normalised);
            }

            hostChanges[i] = true;
        }
    }
}

void OrvoLv2Plugin::run (uint32_t numSamples) noexcept
{
    applyPortChanges (numSamples);

    if (latency != nullptr)
        *latency = 0.0f;

    if (! active)
        return;

    for (uint32_t offset = 0; offset < numSamples;)
    {
        const auto chunk = juce::jmin (numSamples - offset, (uint32_t) blockSize);
        process (offset, chunk);
        offset += chunk;
    }
}

void OrvoLv2Plugin::process (uint32_t offset, uint32_t numSamples) noexcept
{
    // Through the scratch buffer both ways: hosts may hand any input and output the
    // same memory, and the sidechain must not be written in the host's buffer.
    const auto bytes = numSamples * sizeof (float);
    const auto channels = scratch.getNumChannels();

    for (int ch = 0; ch < channels; ++ch)
    {
        auto* destination = scratch.getWritePointer (ch);
        const auto* source = (size_t) ch < inputs.size() ? inputs[(size_t) ch] : nullptr;

        if (source != nullptr)
            std::memcpy (destination, source + offset, bytes);
        else
            std::memset (destination, 0, bytes);
    }

    view.setDataToReferTo (scratch.getArrayOfWritePointers(), channels, (int) numSamples);
    processor->processBlock (view, midi);

    for (size_t ch = 0; ch < outputs.size(); ++ch)
        if (outputs[ch] != nullptr)
            std::memcpy (outputs[ch] + offset, scratch.getReadPointer ((int) ch), bytes);
}

//==============================================================================
LV2_State_Status OrvoLv2Plugin::save (LV2_State_Store_Function store, LV2_State_Handle handle)
{
    if (map == nullptr)
        return LV2_STATE_ERR_NO_FEATURE;

    juce::MemoryBlock block;
    processor->getStateInformation (block);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());

    if (xml == nullptr)
        return LV2_STATE_ERR_UNKNOWN;

    const auto storeText = [&] (const char* key, const juce::String& text)
    {
        return store (handle, map->map (map->handle, key), text.toRawUTF8(), text.getNumBytesAsUTF8() + 1, atomString,
                      LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
    };

    // The ports whose value the host holds is not the processor's: it will write them
    // back on reopening, and must not be believed then.
    juce::StringArray behind;

    for (size_t i = 0; i < OrvoLv2::numControls; ++i)
    {
        const auto value = parameters[i]->convertFrom0to1 (parameters[i]->getValue());

        if (controls[i] != nullptr
            && (adoptPending[i].load() || (! std::isnan (portValues[i].load()) && ! portHolds (i, value))))
            behind.add (OrvoParameterInfo::all()[i].id);
    }

    const auto status
        = storeText (OrvoLv2::stateKey, xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));

    if (status != LV2_STATE_SUCCESS || behind.isEmpty())
        return status;

    return storeText (OrvoLv2::portsBehindKey, behind.joinIntoString (" "));
}

OrvoLv2Plugin::Retrieved OrvoLv2Plugin::retrieveText (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                                                      const char* key, juce::String& text) const
{
    uint32_t type = 0, flags = 0;
    size_t size = 0;
    const auto* data = static_cast<const char*> (retrieve (handle, map->map (map->handle, key), &size, &type, &flags));

    if (data == nullptr)
        return Retrieved::absent;

    // A string atom ends in its terminator; the text must be UTF-8 and of a size ours has.
    if (type != atomString || size == 0 || data[size - 1] != '\0'
        || size > (size_t) kolbrith::SafeParsing::maxDocumentSize
        || ! kolbrith::SafeParsing::textFromBytes (data, size - 1, text))
        return Retrieved::unusable;

    return Retrieved::text;
}

LV2_State_Status OrvoLv2Plugin::restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
    if (map == nullptr)
        return LV2_STATE_ERR_NO_FEATURE;

    juce::String text;
    juce::MemoryBlock block;
    auto found = retrieveText (retrieve, handle, OrvoLv2::stateKey, text);
    const auto fromEarlierVersion = found == Retrieved::absent;

    if (found == Retrieved::text)
    {
        if (const auto xml = kolbrith::SafeParsing::parseXml (text))
            juce::AudioProcessor::copyXmlToBinary (*xml, block);
    }
    else if (found == Retrieved::absent)
    {
        found = retrieveText (retrieve, handle, OrvoLv2::legacyStateKey, text);

        if (found == Retrieved::text && ! block.fromBase64Encoding (text))
            block.reset();
    }

    if (found != Retrieved::absent)
    {
        // A state that cannot be used leaves everything as it was, the ports in charge.
        if (block.isEmpty() || ! processor->restoreStateBlock (block.getData(), (int) block.getSize()))
            return LV2_STATE_ERR_BAD_TYPE;

        // The ports' values now are the settings of the moment before the restore: seen,
        // not applied; the host's changes from here on count. An earlier version's
        // session had no such ports, so nothing the host writes to them before the next
        // run is news; nor is what it writes to ports that were behind when this was saved.
        juce::StringArray behind;

        if (retrieveText (retrieve, handle, OrvoLv2::portsBehindKey, text) == Retrieved::text)
            behind.addTokens (text, " ", {});

        for (size_t i = 0; i < OrvoLv2::numControls; ++i)
        {
            if (controls[i] != nullptr && std::isfinite (*controls[i]))
                portValues[i] = *controls[i];

            adoptPending[i] = fromEarlierVersion || behind.contains (OrvoParameterInfo::all()[i].id);
        }

        return LV2_STATE_SUCCESS;
    }

    // A bundle preset: its values come through the ports, its name through here.
    if (retrieveText (retrieve, handle, OrvoLv2::presetNameKey, text) == Retrieved::text)
    {
        auto& presets = processor->presetManager;

        for (int i = 0; i < presets.getNumPresets(); ++i)
        {
            const auto preset = presets.getPresetByIndex (i);

            if (preset.factory && preset.name == text)
            {
                presets.setCurrentPresetFromPath (preset.path);
                break;
            }
        }
    }

    return LV2_STATE_SUCCESS;
}

//==============================================================================
namespace
{
template <const OrvoLv2::PortLayout& layout>
LV2_Handle instantiate (const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const* features)
{
    try
    {
        return new OrvoLv2Plugin (layout, rate, features);
    }
    catch (...)
    {
        return nullptr;
    }
}

const LV2_State_Interface stateInterface {
    [] (LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t,
        const LV2_Feature* const*) { return static_cast<OrvoLv2Plugin*> (instance)->save (store, handle); },
    [] (LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle, uint32_t,
        const LV2_Feature* const*) { return static_cast<OrvoLv2Plugin*> (instance)->restore (retrieve, handle); }
};

template <const OrvoLv2::PortLayout& layout>
LV2_Descriptor makeDescriptor() noexcept
{
    return { layout.uri(),
             instantiate<layout>,
             [] (LV2_Handle instance, uint32_t port, void* data)
             { static_cast<OrvoLv2Plugin*> (instance)->connectPort (port, data); },
             [] (LV2_Handle instance) { static_cast<OrvoLv2Plugin*> (instance)->activate(); },
             [] (LV2_Handle instance, uint32_t numSamples)
             { static_cast<OrvoLv2Plugin*> (instance)->run (numSamples); },
             [] (LV2_Handle instance) { static_cast<OrvoLv2Plugin*> (instance)->deactivate(); },
             [] (LV2_Handle instance) { delete static_cast<OrvoLv2Plugin*> (instance); },
             [] (const char* uri) -> const void*
             { return std::strcmp (uri, LV2_STATE__interface) == 0 ? &stateInterface : nullptr; } };
}
} // namespace

const LV2_Descriptor* OrvoLv2Plugin::getDescriptor (uint32_t index) noexcept
{
    static const LV2_Descriptor descriptors[] { makeDescriptor<OrvoLv2::withSidechain>(),
                                                makeDescriptor<OrvoLv2::withoutSidechain>() };
    return index < std::size (descriptors) ? &descriptors[index] : nullptr;
}
