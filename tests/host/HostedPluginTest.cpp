/*
 * Hosted tests of the built VST3 and LV2 bundles. They check what a host reads (name, parameters,
 * buses, MIDI, tail, latency), that the signal passes at defaults and is bit-exact when disabled,
 * that a change made right after preparing is heard, that state round-trips, that the factory
 * library appears as programs, that the command-line renderer agrees with the hosted VST3, and
 * that output stays finite across sample rates and block sizes. Each TEST_P runs once per format.
 * Parameter changes are followed by a processed block before they are checked, since LV2 receives
 * them only with audio.
 */
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "HostedPlugin.h"
#include "tests/MessagePump.h"

#include <gtest/gtest.h>

// Loads the built bundles through JUCE's own plug-in hosting, as a DAW would, and
// checks what a host sees. The bundle paths come from the build.

using namespace orvotest;

namespace
{
// Empty fixture; its parameter is the format name passed to loadPlugin.
class HostedPluginTest : public ::testing::TestWithParam<const char*>
{
};
} // namespace

TEST_P (HostedPluginTest, ReportsNameParametersBusesAndNoMidi)
{
    const auto plugin = loadPlugin (GetParam(), 48000.0, 512);
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->getName(), "Orvo");
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (plugin->getLatencySamples(), 0);

    struct Expected
    {
        const char* name;
        const char* text;
        float value;
    };

    // Listed in the order a VST3 host reports them. The value is the plain value, which for a
    // choice is its index, and an LV2 host may show that number instead of the text.
    const Expected expected[] = {
        { "Frequency", "5000 Hz", 5000 },
        { "Q", "0.707", 0.707f },
        { "Gain", "0.0 dB", 0 },
        { "Type", "Peak", 3 },
        { "Attack", "10 ms", 10 },
        { "Release", "100 ms", 100 },
        { "Mod Makup Gain", "0.0 dB", 0 },
        { "Sidechain", "Off", 0 },
        { "Mod EQ", "Off", 0 },
        { "Mod Filter Freq", "5000 Hz", 5000 },
        { "Mod Filter Q", "0.707", 0.707f },
        { "Mod Filter Gain", "0.0 dB", 0 },
        { "Mod Filter Type", "Peak", 3 },
        { "Mid/Side Mode", "All", 2 },
        { "Mod Destination", "Freq", 0 },
        { "Mod Minimum", "0.0%", 0 },
        { "Inverse", "Off", 0 },
        { "Output", "0.0 dB", 0 },
        { "Mod Preview", "Off", 0 },
        { "Enable", "On", 1 },
        { "Threshold Mode", "Off", 0 },
        { "Threshold", "-18.0 dB", -18 },
        { "Range", "12.0 dB", 12 },
        { "Knee", "6.0 dB", 6 },
        { "Detection", "Peak", 0 },
    };

    const auto params = ownParameters (*plugin);
    // The count excludes the bypass parameter, so a parameter too many or too few fails here,
    // before the per-item checks.
    ASSERT_EQ (params.size(), (int) std::size (expected));

    // LV2 carries the names of choices but no display texts for continuous values: a
    // host shows the choice's name and the number for the rest.
    const auto isLv2 = juce::String (GetParam()) == "LV2";

    for (int i = 0; i < params.size(); ++i)
    {
        const auto& e = expected[i];
        // VST3 is checked by position and LV2 by name, so only VST3 must keep the table's order.
        auto* p = isLv2 ? parameterNamed (*plugin, e.name) : params[i];
        ASSERT_NE (p, nullptr) << GetParam() << " " << e.name;

        EXPECT_EQ (p->getName (100), e.name) << GetParam();
        EXPECT_TRUE (p->isAutomatable()) << GetParam() << " " << e.name;

        // For LV2, a text that differs is parsed as a number: "Peak" shown as "3" passes against
        // value 3 within 1e-3.
        if (isLv2 && p->getCurrentValueAsText() != e.text)
            EXPECT_NEAR (p->getCurrentValueAsText().getFloatValue(), e.value, 1e-3f) << e.name;
        else
            EXPECT_EQ (p->getCurrentValueAsText(), e.text) << GetParam() << " " << e.name;
    }

    // Two inputs, main and sidechain, and one output.
    ASSERT_EQ (plugin->getBusCount (true), 2);
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (plugin->getBus (true, 1)->getName(), "Sidechain");
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Output");
}

TEST_P (HostedPluginTest, DefaultsPassTheSignalAndDisabledIsBitExact)
{
    const auto plugin = loadPlugin (GetParam(), 48000.0, 512);
    ASSERT_NE (plugin, nullptr);

    plugin->prepareToPlay (48000.0, 512);

    // The buffer holds the wider of the input and output layouts, sidechain channels included.
    const auto channels = juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, 512);
    juce::MidiBuffer midi;

    const auto fill = [&] (int block)
    {
        buffer.clear();

        // Only the first two channels get signal, with channel 1 at twice the frequency of channel
        // 0; any further channels stay silent.
        for (int ch = 0; ch < juce::jmin (2, channels); ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, 0.5f * (float) std::sin (0.05 * (block * 512 + i) * (ch + 1)));
    };

    for (int block = 0; block < 4; ++block)
    {
        fill (block);
        // A copy taken before processing, since processBlock works in place.
        const auto input = buffer;
        plugin->processBlock (buffer, midi);

        // At defaults, each of the four blocks must pass the signal within 1e-5.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_NEAR (buffer.getSample (ch, i), input.getSample (ch, i), 1e-5f) << GetParam();
    }

    auto* enable = parameterNamed (*plugin, "Enable");
    auto* gain = parameterNamed (*plugin, "Gain");
    ASSERT_NE (enable, nullptr);
    ASSERT_NE (gain, nullptr);

    // These are normalised values: 0 turns Enable off, and 1 puts Gain at the top of its range.
    enable->setValueNotifyingHost (0.0f);
    gain->setValueNotifyingHost (1.0f); // +18 dB, which must not be heard

    // The parameter reaches LV2 plug-ins with the next block.
    fill (4);
    // This block's output is not checked, because for LV2 it may still be processed with the old
    // values.
    plugin->processBlock (buffer, midi);

    fill (5);
    const auto input = buffer;
    plugin->processBlock (buffer, midi);

    // memcmp demands the same bits, not just close values.
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (std::memcmp (buffer.getReadPointer (ch), input.getReadPointer (ch), 512 * sizeof (float)), 0)
            << GetParam();

    plugin->releaseResources();
}

TEST_P (HostedPluginTest, AChangeMadeRightAfterPreparingIsHeard)
{
    // JUCE's LV2 hosting prepares by restoring the state into a new instance; a change
    // the host makes before the first block must not be taken for the stale port
    // values of the moment before that restore.
    const auto plugin = loadPlugin (GetParam(), 48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);

    auto* output = parameterNamed (*plugin, "Output");
    ASSERT_NE (output, nullptr);
    output->setValueNotifyingHost (1.0f); // +18 dB

    juce::AudioBuffer<float> buffer (
        juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels()), 512);
    juce::MidiBuffer midi;
    // Only the last block's ratio is kept, and that is the one checked.
    float louder = 0.0f;

    for (int block = 0; block < 2; ++block)
    {
        buffer.clear();

        // Signal goes on channel 0 only, at amplitude 0.01, so +18 dB (about 7.94 times) stays
        // well below full scale.
        for (int i = 0; i < 512; ++i)
            buffer.setSample (0, i, 0.01f * (float) std::sin (0.05 * (block * 512 + i)));

        plugin->processBlock (buffer, midi);
        louder = buffer.getMagnitude (0, 0, 512) / 0.01f;
    }

    // 5 times is about +14 dB: well above unity, with room below the expected 7.94.
    EXPECT_GT (louder, 5.0f) << GetParam();
    plugin->releaseResources();
}

/** Runs one block, which is when LV2 plug-ins receive parameter changes. */
static void processOneBlock (juce::AudioPluginInstance& plugin)
{
    // The buffer is cleared, so the block is silent and leaves no signal history.
    juce::AudioBuffer<float> buffer (juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()),
                                     512);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);
}

TEST_P (HostedPluginTest, StateRoundTripRestoresEveryParameter)
{
    const auto source = loadPlugin (GetParam(), 48000.0, 512);
    ASSERT_NE (source, nullptr);
    source->prepareToPlay (48000.0, 512);

    const auto params = ownParameters (*source);

    // (i * 37) % 101 / 100 spreads the values: i = 0, 1, 2, 3 give 0, 0.37, 0.74 and 0.10.
    for (int i = 0; i < params.size(); ++i)
        params[i]->setValueNotifyingHost ((float) ((i * 37) % 101) / 100.0f);

    // Lets the changes reach an LV2 plug-in before its state is taken.
    processOneBlock (*source);

    juce::MemoryBlock state;
    source->getStateInformation (state);

    const auto restored = loadPlugin (GetParam(), 48000.0, 512);
    ASSERT_NE (restored, nullptr);
    restored->prepareToPlay (48000.0, 512);
    restored->setStateInformation (state.getData(), (int) state.getSize());
    // One block delivers the restored values to an LV2 plug-in before they are read.
    processOneBlock (*restored);

    const auto restoredParams = ownParameters (*restored);
    ASSERT_EQ (restoredParams.size(), params.size());

    for (auto* p : restoredParams)
    {
        // Matched by name, so a different parameter order between the two instances does not
        // matter.
        const auto* original = parameterNamed (*source, p->getName (100));
        ASSERT_NE (original, nullptr);
        EXPECT_NEAR (p->getValue(), original->getValue(), 1e-6f) << GetParam() << " " << p->getName (100);
        EXPECT_EQ (p->getCurrentValueAsText(), original->getCurrentValueAsText()) << GetParam();
    }

    // Guards against both instances simply holding defaults: at least 15 values must end up more
    // than 0.01 away from their defaults.
    const auto changed
        = std::count_if (restoredParams.begin(), restoredParams.end(),
                         [] (auto* p) { return std::abs (p->getValue() - p->getDefaultValue()) > 0.01f; });
    EXPECT_GE (changed, 15) << "not simply the defaults";
}

TEST (HostedRenderTest, HostedVst3MatchesOrvoRender)
{
    // createTempFile only gives a unique path; it is made a directory here.
    const auto folder = juce::File::createTempFile ("orvo-host-render");
    folder.createDirectory();
    const auto input = folder.getChildFile ("in.wav");
    const auto output = folder.getChildFile ("out.wav");

    // Three seconds of a bright signal with loud and quiet passages.
    juce::AudioBuffer<float> signal (2, 3 * 48000);
    // A fixed seed makes the noise the same on every run.
    juce::Random random (11);

    for (int i = 0; i < signal.getNumSamples(); ++i)
    {
        // The level switches every 12000 samples, a quarter second at 48 kHz: samples 0 to 11999
        // are at full level, 12000 to 23999 at 0.2, and so on.
        const auto loud = (i / 12000) % 2 == 0 ? 1.0f : 0.2f;
        const auto noise = random.nextFloat() - 0.5f;
        signal.setSample (0, i, loud * (0.4f * (float) std::sin (0.07 * i) + 0.3f * noise));
        signal.setSample (1, i, loud * (0.3f * (float) std::sin (0.31 * i) - 0.3f * noise));
    }

    {
        juce::WavAudioFormat wav;
        // The writer takes ownership of the released stream. Leaving the scope destroys the writer
        // and finishes the file before the renderer reads it.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (input.createOutputStream().release(), 48000.0, 2, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (signal, 0, signal.getNumSamples());
    }

    // The command-line renderer processes in.wav into out.wav with the named preset, at a 32-bit
    // float depth, so the comparison is not limited by quantisation.
    juce::StringArray command { ORVO_RENDER_EXECUTABLE,
                                input.getFullPathName(),
                                output.getFullPathName(),
                                "--preset",
                                "Vocal De-esser",
                                "--bit-depth",
                                "32f" };

    std::unique_ptr<juce::AudioPluginInstance> plugin;

    {
        // The renderer inherits the environment, so it and the hosted VST3 both read the source
        // tree's factory library.
        const orvotest::ScopedFactoryLibrary factory;

        juce::ChildProcess render;
        ASSERT_TRUE (render.start (command));
        const auto renderOutput = render.readAllProcessOutput();
        ASSERT_EQ (render.getExitCode(), 0u) << renderOutput;

        plugin = loadPlugin ("VST3", 48000.0, 512);
    }

    ASSERT_NE (plugin, nullptr);

    int program = -1;
    for (int i = 0; i < plugin->getNumPrograms(); ++i)
        if (plugin->getProgramName (i) == "Vocal De-esser")
            program = i;

    // Must be greater than 0, since program 0 is the initial patch and not a preset.
    ASSERT_GT (program, 0);
    plugin->prepareToPlay (48000.0, 512);
    plugin->setCurrentProgram (program);
    processOneBlock (*plugin); // silence: delivers the program change and leaves no history
    // The preset is then loaded on the message thread, so messages are pumped before audio starts.
    orvotest::pumpMessages (200);

    auto hosted = signal;
    const auto channels = juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
    juce::AudioBuffer<float> block (channels, 512);
    juce::MidiBuffer midi;

    // 144000 samples give 281 full blocks and a final block of 128.
    for (int start = 0; start < hosted.getNumSamples(); start += 512)
    {
        const auto n = std::min (512, hosted.getNumSamples() - start);
        block.clear();
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, hosted, ch, start, n);

        // part points at block's channels with only n samples, so the plug-in writes into block
        // and gets the short final block as it is.
        juce::AudioBuffer<float> part (block.getArrayOfWritePointers(), channels, n);
        plugin->processBlock (part, midi);

        for (int ch = 0; ch < 2; ++ch)
            hosted.copyFrom (ch, start, block, ch, 0, n);
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (output));
    ASSERT_NE (reader, nullptr);
    ASSERT_EQ (reader->lengthInSamples, signal.getNumSamples());

    juce::AudioBuffer<float> rendered (2, signal.getNumSamples());
    reader->read (&rendered, 0, rendered.getNumSamples(), 0, true, true);

    float largest = 0.0f, changed = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
    {
        for (int i = 0; i < signal.getNumSamples(); ++i)
        {
            // largest measures how far the hosted output is from the rendered output; changed
            // measures how far the rendered output is from the input.
            largest = std::max (largest, std::abs (rendered.getSample (ch, i) - hosted.getSample (ch, i)));
            changed = std::max (changed, std::abs (rendered.getSample (ch, i) - signal.getSample (ch, i)));
        }
    }

    // 1e-6 leaves room for float rounding only between the two paths.
    EXPECT_LE (largest, 1e-6f);
    EXPECT_GT (changed, 1e-3f) << "the preset acts on the signal";

    folder.deleteRecursively();
}

TEST (HostedProgramsTest, Vst3ListsTheFactoryLibraryAsPrograms)
{
    std::unique_ptr<juce::AudioPluginInstance> plugin;

    {
        const orvotest::ScopedFactoryLibrary factory;
        plugin = loadPlugin ("VST3", 48000.0, 512);
    }

    ASSERT_NE (plugin, nullptr);

    // Counts every .vpre file below the source library, subfolders included.
    const auto numPresets
        = juce::File (ORVO_FACTORY_PRESETS_SOURCE).findChildFiles (juce::File::findFiles, true, "*.vpre").size();
    // One more than the number of presets, because program 0 is the initial patch.
    ASSERT_EQ (plugin->getNumPrograms(), numPresets + 1);
    EXPECT_EQ (plugin->getProgramName (0), "Initial Patch");

    juce::StringArray names;
    for (int i = 1; i < plugin->getNumPrograms(); ++i)
        names.add (plugin->getProgramName (i));

    ASSERT_TRUE (names.contains ("Vocal De-esser")) << names.joinIntoString (", ");

    // The wrapper passes the program change on from its audio callback; the preset is
    // then loaded on the message thread and its gain shows through the wrapper.
    const auto deEsser = names.indexOf ("Vocal De-esser") + 1;
    plugin->prepareToPlay (48000.0, 512);
    plugin->setCurrentProgram (deEsser);
    processOneBlock (*plugin);
    orvotest::pumpMessages (200);
    processOneBlock (*plugin);

    auto* gain = parameterNamed (*plugin, "Gain");
    ASSERT_NE (gain, nullptr);
    const auto preset
        = juce::parseXML (juce::File (ORVO_FACTORY_PRESETS_SOURCE).getChildFile ("De-essing/Vocal De-esser.vpre"));
    ASSERT_NE (preset, nullptr);
    const auto* storedGain = preset->getChildByAttribute ("id", "gain");
    ASSERT_NE (storedGain, nullptr);
    // The stored value, formatted with one decimal and " dB", must match the text the parameter
    // shows.
    EXPECT_EQ (gain->getCurrentValueAsText(), juce::String (storedGain->getDoubleAttribute ("value"), 1) + " dB");
}

TEST_P (HostedPluginTest, ValidatorChecks)
{
    // Sample rates and block sizes a host may use, with parameters changing between
    // blocks: the output must stay finite and free of subnormals. A block larger than
    // the prepared size is tried on LV2 only: JUCE 7.0.5's VST3 wrapper copies each
    // block into a scratch buffer of the announced maximum size, so there it would
    // overwrite memory before the plug-in is even called (VST3 hosts must not do it).
    const auto oversized = juce::String (GetParam()) == "LV2";
    // Block size 1 comes again after the larger sizes, so tiny blocks are also tried on an
    // instance that has run longer ones.
    std::vector<int> blockSizes { 1, 250, 512, 1, 250 };

    if (oversized)
        blockSizes.insert (blockSizes.begin() + 3, 2048);

    for (const auto rate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        // A new instance for each rate, loaded and prepared at that rate.
        const auto plugin = loadPlugin (GetParam(), rate, 512);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (rate, 512);

        const auto params = ownParameters (*plugin);
        // Seeded by the rate, so each rate's run repeats exactly.
        juce::Random random ((juce::int64) rate);
        const auto channels = juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
        juce::MidiBuffer midi;
        int nonFinite = 0, subnormal = 0, position = 0;

        for (const auto blockSize : blockSizes)
        {
            juce::AudioBuffer<float> buffer (channels, blockSize);

            // One-sample blocks repeat 64 times and the others 4 times, so the tiny blocks still
            // cover some signal.
            for (int repeat = 0; repeat < (blockSize == 1 ? 64 : 4); ++repeat)
            {
                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (ch, i,
                                          0.5f * (float) std::sin (0.01 * (position + i) * (ch + 1))
                                              + 0.2f * (random.nextFloat() - 0.5f));

                // Before each block, three randomly picked parameters get random values; the same
                // parameter may be picked twice.
                for (int n = 0; n < 3; ++n)
                    params[random.nextInt (params.size())]->setValueNotifyingHost (random.nextFloat());

                plugin->processBlock (buffer, midi);
                position += blockSize;

                // Only the first two channels are checked.
                for (int ch = 0; ch < juce::jmin (2, channels); ++ch)
                {
                    for (int i = 0; i < blockSize; ++i)
                    {
                        const auto v = buffer.getSample (ch, i);
                        nonFinite += std::isfinite (v) ? 0 : 1;
                        // Subnormals are counted apart from non-finite values, and both totals
                        // must be zero.
                        subnormal += std::fpclassify (v) == FP_SUBNORMAL ? 1 : 0;
                    }
                }
            }
        }

        EXPECT_EQ (nonFinite, 0) << GetParam() << " at " << rate << " Hz";
        EXPECT_EQ (subnormal, 0) << GetParam() << " at " << rate << " Hz";
        plugin->releaseResources();
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedPluginTest, ::testing::Values ("VST3", "LV2"));
