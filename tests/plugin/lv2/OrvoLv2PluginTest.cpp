#include "plugin/lv2/OrvoLv2Plugin.h"
#include "tests/TestLibrary.h"
#include "tests/plugin/ProcessorTestHelpers.h"

#include <lv2/atom/atom.h>

#include <gtest/gtest.h>

#include <map>

// The LV2 wrapper as a host drives it: ports connected to the host's memory, values
// written there between runs, state through the store and retrieve callbacks.

using namespace orvotest;

namespace
{
/** The host's side: a URID map, the port memory and a state store. */
struct FakeHost
{
    explicit FakeHost (bool offerMap = true, const OrvoLv2::PortLayout& layout = OrvoLv2::withSidechain)
    {
        if (offerMap)
            features.insert (features.begin(), &mapFeature);

        plugin = std::make_unique<OrvoLv2Plugin> (layout, 48000.0, features.data());

        for (uint32_t i = 0; i < OrvoLv2::numControls; ++i)
        {
            controls[i] = OrvoParameterInfo::all()[i].defaultValue;
            plugin->connectPort (layout.firstControl() + i, &controls[i]);
        }

        plugin->connectPort (layout.latency(), &latency);
        plugin->activate();
    }

    ~FakeHost() { plugin->deactivate(); }

    float& control (OrvoParameter p) { return controls[(size_t) p]; }

    float parameter (OrvoParameter p)
    {
        return plugin->getProcessor().parameters.getRawParameterValue (OrvoParameterInfo::get (p).id)->load();
    }

    /** Runs the input (main channels, then the key) through the plug-in in runs of the
        given length, in place or into buffers of their own, and returns the output. */
    juce::AudioBuffer<float> process (const juce::AudioBuffer<float>& input, uint32_t runLength, bool inPlace = false)
    {
        auto in = input;
        juce::AudioBuffer<float> out (2, input.getNumSamples());
        auto& target = inPlace ? in : out;
        const auto& layout = plugin->getLayout();

        for (int offset = 0; offset < input.getNumSamples(); offset += (int) runLength)
        {
            for (uint32_t ch = 0; ch < layout.numAudioInputs(); ++ch)
                plugin->connectPort (ch, in.getWritePointer ((int) ch, offset));

            for (uint32_t ch = 0; ch < 2; ++ch)
                plugin->connectPort (layout.firstAudioOutput() + ch, target.getWritePointer ((int) ch, offset));

            plugin->run ((uint32_t) juce::jmin ((int) runLength, input.getNumSamples() - offset));
        }

        juce::AudioBuffer<float> result (2, input.getNumSamples());

        for (int ch = 0; ch < 2; ++ch)
            result.copyFrom (ch, 0, target, ch, 0, input.getNumSamples());

        return result;
    }

    static LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& uris = static_cast<FakeHost*> (handle)->uris;
        return uris.emplace (uri, (LV2_URID) uris.size() + 1).first->second;
    }

    static LV2_State_Status storeValue (LV2_State_Handle handle, uint32_t key, const void* value, size_t size,
                                        uint32_t type, uint32_t)
    {
        static_cast<FakeHost*> (handle)->stored[key] = { type, std::string (static_cast<const char*> (value), size) };
        return LV2_STATE_SUCCESS;
    }

    static const void* retrieveValue (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                                      uint32_t* flags)
    {
        auto& stored = static_cast<FakeHost*> (handle)->stored;
        const auto it = stored.find (key);

        if (it == stored.end())
            return nullptr;

        *size = it->second.second.size();
        *type = it->second.first;
        *flags = LV2_STATE_IS_POD;
        return it->second.second.data();
    }

    /** Puts a string into the store under a key, as a saved session holds it. */
    void storeString (const char* key, const std::string& text)
    {
        stored[mapUri (this, key)] = { mapUri (this, LV2_ATOM__String), text + '\0' };
    }

    LV2_State_Status save() { return plugin->save (storeValue, this); }
    LV2_State_Status restore() { return plugin->restore (retrieveValue, this); }

    std::map<std::string, LV2_URID> uris;
    LV2_URID_Map map { this, mapUri };
    LV2_Feature mapFeature { LV2_URID__map, &map };
    std::vector<const LV2_Feature*> features { nullptr };
    std::map<uint32_t, std::pair<uint32_t, std::string>> stored;

    std::array<float, OrvoLv2::numControls> controls {};
    float latency = -1.0f;
    std::unique_ptr<OrvoLv2Plugin> plugin;
};

/** Two channels of noise and a louder key. */
juce::AudioBuffer<float> noiseAndKey (int numSamples)
{
    juce::AudioBuffer<float> buffer (3, numSamples);
    juce::Random random (7);

    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, (random.nextFloat() - 0.5f) * (ch == 2 ? 1.0f : 0.5f));

    return buffer;
}

/** What the processor itself makes of the input, in the renderer's 512-sample blocks. */
juce::AudioBuffer<float> processorOutput (DynamicEqAudioProcessor& processor, const juce::AudioBuffer<float>& input)
{
    auto buffer = input;

    for (int offset = 0; offset < buffer.getNumSamples(); offset += 512)
    {
        const auto length = juce::jmin (512, buffer.getNumSamples() - offset);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 3, offset, length);
        process (processor, block);
    }

    juce::AudioBuffer<float> result (2, buffer.getNumSamples());
    result.copyFrom (0, 0, buffer, 0, 0, buffer.getNumSamples());
    result.copyFrom (1, 0, buffer, 1, 0, buffer.getNumSamples());
    return result;
}

float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float worst = 0.0f;

    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));

    return worst;
}
} // namespace

TEST (OrvoLv2PluginTest, PortValuesReachTheProcessorAtTheNextRunEvenWithoutSamples)
{
    const TestLibrary library;
    FakeHost host (false);

    struct Case
    {
        OrvoParameter parameter;
        float port;
        float expected;
    };

    // Values as hosts send them: out of range, between choices, a toggle's "true".
    const Case cases[] = {
        { OrvoParameter::gain, -6.0f, -6.0f },      { OrvoParameter::frequency, 99999.0f, 20000.0f },
        { OrvoParameter::type, 1.6f, 2.0f },        { OrvoParameter::sidechain, 0.3f, 1.0f },
        { OrvoParameter::enable, 0.0f, 0.0f },      { OrvoParameter::threshold, -80.0f, -60.0f },
        { OrvoParameter::release, 250.0f, 250.0f },
    };

    for (const auto& c : cases)
        host.control (c.parameter) = c.port;

    host.control (OrvoParameter::q) = std::numeric_limits<float>::quiet_NaN();
    host.plugin->run (0);

    for (const auto& c : cases)
        EXPECT_NEAR (host.parameter (c.parameter), c.expected, 1e-3f) << OrvoParameterInfo::get (c.parameter).id;

    EXPECT_NEAR (host.parameter (OrvoParameter::q), 0.707f, 1e-4f) << "a value that is no number is ignored";
    EXPECT_EQ (host.latency, 0.0f);
}

TEST (OrvoLv2PluginTest, OnlyAChangedPortValueOverridesTheEditor)
{
    const TestLibrary library;
    FakeHost host (false);
    host.control (OrvoParameter::gain) = -6.0f;
    host.plugin->run (0);

    // The editor moves the gain; the host's port still holds what it last sent.
    setParameter (host.plugin->getProcessor(), "gain", -3.0f);
    host.plugin->run (64);
    EXPECT_NEAR (host.parameter (OrvoParameter::gain), -3.0f, 1e-4f);

    host.control (OrvoParameter::gain) = -9.0f;
    host.plugin->run (64);
    EXPECT_NEAR (host.parameter (OrvoParameter::gain), -9.0f, 1e-4f);
}

TEST (OrvoLv2PluginTest, TheEditorsValuesComingBackDoNotUndoNewerOnes)
{
    const TestLibrary library;
    FakeHost host (false);
    auto& processor = host.plugin->getProcessor();
    const auto gain = (size_t) OrvoParameter::gain;

    // A drag: two values written to the host, the processor already at the second when
    // the host's port shows the first.
    setParameter (processor, "gain", -3.0f);
    host.plugin->noteEditorWrite (gain, -3.0f);
    setParameter (processor, "gain", -2.0f);
    host.plugin->noteEditorWrite (gain, -2.0f);

    host.control (OrvoParameter::gain) = -3.0f;
    host.plugin->run (64);
    EXPECT_NEAR (host.parameter (OrvoParameter::gain), -2.0f, 1e-4f) << "the older value came back";

    host.control (OrvoParameter::gain) = -2.0f;
    host.plugin->run (64);
    host.control (OrvoParameter::gain) = -12.0f;
    host.plugin->run (64);
    EXPECT_NEAR (host.parameter (OrvoParameter::gain), -12.0f, 1e-4f) << "the host's own change after the echo";

    // A write the host never echoes frees the port after a second.
    setParameter (processor, "gain", 4.0f);
    host.plugin->noteEditorWrite (gain, 4.0f);
    host.control (OrvoParameter::gain) = 5.0f;
    host.plugin->run (64);
    EXPECT_NEAR (host.parameter (OrvoParameter::gain), 4.0f, 1e-4f);

    host.plugin->run (48000);
    host.plugin->run (64);
    host.control (OrvoParameter::gain) = 6.0f;
    host.plugin->run (64);
    EXPECT_NEAR (host.parameter (OrvoParameter::gain), 6.0f, 1e-4f);
}

TEST (OrvoLv2PluginTest, AnyRunLengthSoundsLikeTheProcessorInPlaceOrNot)
{
    const TestLibrary library;

    // A band keyed by the sidechain through the threshold: every sample depends on the
    // ones before, so a lost, repeated or misplaced sample shows.
    const std::pair<OrvoParameter, float> settings[] = {
        { OrvoParameter::frequency, 2000.0f },   { OrvoParameter::gain, -12.0f },
        { OrvoParameter::modDestination, 2.0f }, { OrvoParameter::sidechain, 1.0f },
        { OrvoParameter::thresholdMode, 1.0f },
    };

    const auto input = noiseAndKey (9000);
    auto processor = makeProcessor();

    for (const auto& [parameter, value] : settings)
        setParameter (*processor, OrvoParameterInfo::get (parameter).id, value);

    const auto expected = processorOutput (*processor, input);

    // Without options 1024 samples are prepared: 9000 at once are cut into chunks.
    for (const auto& [runLength, inPlace] : { std::pair { 9000u, false }, { 9000u, true }, { 250u, false } })
    {
        FakeHost host (false);

        for (const auto& [parameter, value] : settings)
            host.control (parameter) = value;

        EXPECT_LE (maxDifference (host.process (input, runLength, inPlace), expected), 1e-6f)
            << "runs of " << runLength << (inPlace ? ", in place" : "");
    }

    // The form without a sidechain port keys nothing: it sounds like a silent key.
    FakeHost withoutSidechain (false, OrvoLv2::withoutSidechain);

    for (const auto& [parameter, value] : settings)
        withoutSidechain.control (parameter) = value;

    auto unkeyed = input;
    unkeyed.clear (2, 0, unkeyed.getNumSamples());
    auto silentKey = makeProcessor();

    for (const auto& [parameter, value] : settings)
        setParameter (*silentKey, OrvoParameterInfo::get (parameter).id, value);

    EXPECT_LE (maxDifference (withoutSidechain.process (input, 512), processorOutput (*silentKey, unkeyed)), 1e-6f);
}

TEST (OrvoLv2PluginTest, StateOutranksThePortsOfTheMomentBeforeButNotTheHostsChangesAfter)
{
    const TestLibrary library;
    FakeHost source;
    source.control (OrvoParameter::gain) = -7.5f;
    source.control (OrvoParameter::type) = 5.0f;
    source.plugin->run (0);
    ASSERT_EQ (source.save(), LV2_STATE_SUCCESS);

    const auto restoreInto = [&source] (FakeHost& host)
    {
        host.stored = source.stored;
        host.uris = source.uris;
        ASSERT_EQ (host.restore(), LV2_STATE_SUCCESS);
    };

    // What the ports held before the restore is not applied over it.
    {
        FakeHost restored;
        restored.control (OrvoParameter::gain) = 3.0f;
        restoreInto (restored);
        restored.plugin->run (64);
        EXPECT_NEAR (restored.parameter (OrvoParameter::gain), -7.5f, 1e-4f);
        EXPECT_NEAR (restored.parameter (OrvoParameter::type), 5.0f, 1e-4f);
    }

    // A value the host sets after it, before the first run (JUCE's hosting does), is.
    {
        FakeHost restored;
        restoreInto (restored);
        restored.control (OrvoParameter::gain) = 1.5f;
        restored.plugin->run (0);
        EXPECT_NEAR (restored.parameter (OrvoParameter::gain), 1.5f, 1e-4f);
        EXPECT_NEAR (restored.parameter (OrvoParameter::type), 5.0f, 1e-4f);
    }

    // Without a URID map there is no state to speak of, and the plug-in says so.
    FakeHost noMap (false);
    EXPECT_EQ (noMap.save(), LV2_STATE_ERR_NO_FEATURE);
    EXPECT_EQ (noMap.restore(), LV2_STATE_ERR_NO_FEATURE);
}

TEST (OrvoLv2PluginTest, PortsTheHostWasBehindOnAreNotBelievedWhenItWritesThemBack)
{
    const TestLibrary library;

    // The processor moved while the host's port kept its value (an earlier version's
    // session, read and saved again): the host's record of that port is stale.
    FakeHost source;
    source.control (OrvoParameter::gain) = -3.0f;
    source.plugin->run (0);
    setParameter (source.plugin->getProcessor(), "gain", -12.0f);
    ASSERT_EQ (source.save(), LV2_STATE_SUCCESS);

    FakeHost restored;
    restored.stored = source.stored;
    restored.uris = source.uris;
    ASSERT_EQ (restored.restore(), LV2_STATE_SUCCESS);
    restored.control (OrvoParameter::gain) = -3.0f; // the host's saved port value, after the restore
    restored.control (OrvoParameter::q) = 4.0f;     // a port that was not behind: a change
    restored.plugin->run (0);

    EXPECT_NEAR (restored.parameter (OrvoParameter::gain), -12.0f, 1e-4f);
    EXPECT_NEAR (restored.parameter (OrvoParameter::q), 4.0f, 1e-4f);

    // Once it has run, the host's changes to that port count again.
    restored.control (OrvoParameter::gain) = -6.0f;
    restored.plugin->run (0);
    EXPECT_NEAR (restored.parameter (OrvoParameter::gain), -6.0f, 1e-4f);
}

TEST (OrvoLv2PluginTest, AStateThatCannotBeUsedChangesNothingAndLeavesThePortsInCharge)
{
    const TestLibrary library;

    struct Case
    {
        const char* what;
        const char* key;
        std::string text;
        bool asString;
    };

    const Case cases[] = {
        { "not UTF-8", OrvoLv2::stateKey, "<orvo version=\"1.5.4\"><PARAM id=\"gain\" value=\"\xff\xfe\"/></orvo>",
          true },
        { "not XML", OrvoLv2::stateKey, "gain = -18", true },
        { "someone else's XML", OrvoLv2::stateKey, "<other><PARAM id=\"gain\" value=\"-18\"/></other>", true },
        { "nesting without end", OrvoLv2::stateKey, std::string (200000, '<'), true },
        { "not a string", OrvoLv2::stateKey, "<orvo/>", false },
        { "an earlier block that is not base 64", OrvoLv2::legacyStateKey, "276.%%%%", true },
        { "an earlier block of noise", OrvoLv2::legacyStateKey, "12.ABCDEFGHIJKLMNOP", true },
    };

    for (const auto& c : cases)
    {
        FakeHost host;

        if (c.asString)
            host.storeString (c.key, c.text);
        else
            host.stored[FakeHost::mapUri (&host, c.key)] = { FakeHost::mapUri (&host, LV2_ATOM__Int), c.text };

        host.control (OrvoParameter::gain) = -5.0f;
        EXPECT_EQ (host.restore(), LV2_STATE_ERR_BAD_TYPE) << c.what;
        EXPECT_NEAR (host.parameter (OrvoParameter::frequency), 5000.0f, 1e-2f) << c.what;

        host.plugin->run (0);
        EXPECT_NEAR (host.parameter (OrvoParameter::gain), -5.0f, 1e-4f) << c.what << ": the ports still count";
    }
}

TEST (OrvoLv2PluginTest, ASessionSavedByTheEarlierWrapperReopensWithItsSettingsAndSound)
{
    // The state block the 1.5.4 build stored: "Vocal De-esser" with Frequency 6500 Hz
    // and Release 80 ms set by hand.
    const auto ttl = juce::File (ORVO_TEST_FIXTURES).getChildFile ("lv2-session-1.5.4/state.ttl").loadFileAsString();
    const auto start = ttl.indexOf (":StateString> \"") + 15;
    const auto legacy = ttl.substring (start, ttl.indexOfChar (start, '"'));
    ASSERT_GT (legacy.length(), 100);

    const TestLibrary library;
    FakeHost host;
    host.storeString (OrvoLv2::legacyStateKey, legacy.toStdString());

    // Restored before the first run, as a session opens: the ports sit at their
    // defaults (the old session had none) and must not be applied over it.
    ASSERT_EQ (host.restore(), LV2_STATE_SUCCESS);
    host.plugin->run (0);

    const std::pair<OrvoParameter, float> expected[] = {
        { OrvoParameter::frequency, 6500.0f },   { OrvoParameter::release, 80.0f },
        { OrvoParameter::gain, -18.0f },         { OrvoParameter::q, 2.5f },
        { OrvoParameter::modEq, 1.0f },          { OrvoParameter::thresholdMode, 2.0f },
        { OrvoParameter::threshold, 2.0f },      { OrvoParameter::range, 3.0f },
        { OrvoParameter::modDestination, 2.0f },
    };

    for (const auto& [parameter, value] : expected)
        EXPECT_NEAR (host.parameter (parameter), value, 1e-3f) << OrvoParameterInfo::get (parameter).id;

    // The same sound as the processor given the same block.
    juce::MemoryBlock block;
    block.fromBase64Encoding (legacy);
    auto processor = makeProcessor();
    processor->setStateInformation (block.getData(), (int) block.getSize());

    const auto input = noiseAndKey (4800);
    EXPECT_LE (maxDifference (host.process (input, 512), processorOutput (*processor, input)), 1e-6f);

    // Saved again, the session keeps the settings in the new form.
    host.stored.clear();
    ASSERT_EQ (host.save(), LV2_STATE_SUCCESS);
    const auto& saved = host.stored[FakeHost::mapUri (&host, OrvoLv2::stateKey)].second;
    EXPECT_NE (saved.find ("id=\"frequency\" value=\"6500"), std::string::npos) << saved;

    // The host's ports never heard of these settings: saved as behind, so that its
    // record, written back on reopening, is not believed.
    const auto& behind = host.stored[FakeHost::mapUri (&host, OrvoLv2::portsBehindKey)].second;
    EXPECT_NE (behind.find ("frequency"), std::string::npos) << behind;
    EXPECT_EQ (behind.find ("modpreview"), std::string::npos) << behind;
}

TEST (OrvoLv2PluginTest, ABundlePresetNamesItsFactoryPreset)
{
    TestLibrary library;
    library.addPreset (true, "De-essing/Soft Esses.vpre");
    FakeHost host;
    host.storeString (OrvoLv2::presetNameKey, "Soft Esses");
    host.control (OrvoParameter::gain) = -4.0f;

    ASSERT_EQ (host.restore(), LV2_STATE_SUCCESS);
    host.plugin->run (0);
    EXPECT_EQ (host.plugin->getProcessor().presetManager.getCurrentPreset().name, "Soft Esses");
    EXPECT_NEAR (host.parameter (OrvoParameter::gain), -4.0f, 1e-4f) << "its values come through the ports";
}
