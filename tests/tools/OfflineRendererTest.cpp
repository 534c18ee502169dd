/*
 * Exercises the offline render path end to end: each test writes WAV files into a throwaway
 * folder, runs OfflineRenderer or BatchRenderer over a DynamicEqAudioProcessor configured by
 * name/value settings, then reads the results back. The results are checked as audio, error text,
 * folder listings, JSON records or a plot image. AudioFolder owns that folder and deletes it with
 * the test. testSignal gives the same samples on every call, so separate renders can be compared
 * bit for bit. optionsFor and renderWith build a 32-bit render with a fresh processor per call,
 * and failure cases check both the message and that no stray file is left.
 */
#include "tools/render/OfflineRenderer.h"
#include "tests/FileSizeLimit.h"
#include "tests/TestLibrary.h"
#include "tools/render/BatchRenderer.h"
#include "tools/render/RenderPlot.h"
#include "tools/render/RenderReport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
/** A private folder with audio files written by the test. */
struct AudioFolder
{
    // The folder field is initialised before this body runs, so createDirectory turns the unique
    // temporary path into a real folder. The destructor removes it with everything inside.
    AudioFolder() { folder.createDirectory(); }
    ~AudioFolder() { folder.deleteRecursively(); }

    // Creates any missing parent folders first, so names such as "a/take.wav" or
    // "locked/quiet.wav" work. The file is only complete once the writer below is destroyed at the
    // end of this function. With the default 32 bits the tests treat the result as 32-bit float
    // input.
    juce::File write (const juce::String& name, const juce::AudioBuffer<float>& audio, double sampleRate,
                      int bits = 32) const
    {
        const auto file = folder.getChildFile (name);
        file.deleteFile(); // an output stream would append to it
        file.getParentDirectory().createDirectory();
        juce::WavAudioFormat wav;
        // The writer takes over the released output stream, and the unique_ptr closes both when
        // write returns.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
            file.createOutputStream().release(), sampleRate, (unsigned int) audio.getNumChannels(), bits, {}, 0));
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        return file;
    }

    // Returns an empty buffer (no channels, no samples) when no registered format can read the
    // file, so callers' channel and length checks fail instead of crashing. The sample rate is
    // only reported when a pointer is given.
    static juce::AudioBuffer<float> read (const juce::File& file, double* sampleRate = nullptr)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

        if (reader == nullptr)
            return {};

        if (sampleRate != nullptr)
            *sampleRate = reader->sampleRate;

        juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
        // Both trailing flags ask the reader to fill the left and right channels, so stereo files
        // come back whole.
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
        return audio;
    }

    // Lists plain files directly in the folder, not folders or their contents, sorted
    // case-sensitively. Tests compare the joined list with a fixed string such as
    // "in.wav,out.wav", so any leftover temporary or partial output shows up as an extra name.
    juce::StringArray fileNames() const
    {
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*"))
            names.add (f.getFileName());
        names.sort (false);
        return names;
    }

    // createTempFile only picks an unused name in the temporary directory; the constructor makes
    // it a folder.
    juce::File folder = juce::File::createTempFile ("orvo-render");
};

// Each channel is a 0.4-amplitude sine whose phase step grows with the channel: 0.03 rad per
// sample on channel 0, 0.06 on channel 1. A little noise in ±0.05 is added, so peaks stay within
// 0.45. The fixed seed makes every call return identical samples.
juce::AudioBuffer<float> testSignal (int channels, int samples)
{
    juce::AudioBuffer<float> audio (channels, samples);
    juce::Random random (7);

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            audio.setSample (ch, i, 0.4f * (float) std::sin (0.03 * i * (ch + 1)) + 0.1f * (random.nextFloat() - 0.5f));

    return audio;
}

// Fixes the depth at 32 so a WAV output holds the processed floats exactly. messagesOf clears it
// to let the renderer choose.
RenderOptions optionsFor (const juce::File& input, const juce::File& output, int blockSize = 512)
{
    RenderOptions options;
    options.input = input;
    options.output = output;
    options.blockSize = blockSize;
    options.bitDepth = 32;
    return options;
}

// A fresh processor and renderer per call keep one render's state out of the next. The summary is
// dropped and only the result is returned.
juce::Result renderWith (const RenderOptions& options, const std::vector<RenderOptions::Setting>& settings = {})
{
    DynamicEqAudioProcessor processor;
    OfflineRenderer renderer (processor);
    renderer.applySettings (settings);
    OfflineRenderer::Summary summary;
    return renderer.render (options, summary);
}
} // namespace

// The band moving, and switched off: a processor that leaves the block alone must give
// the input back, not what the block held before the reader filled it.
TEST (OfflineRendererTest, MatchesTheProcessorRunInBlocks)
{
    orvotest::TestLibrary library;
    AudioFolder audio;
    const auto input = testSignal (2, 10000);
    const auto inFile = audio.write ("in.wav", input, 44100.0);
    // The band-off case is the only one with exactly two settings, which is how the trace label
    // below tells them apart.
    const std::vector<std::vector<RenderOptions::Setting>> cases {
        { { "gain", -9.0f }, { "frequency", 800.0f }, { "moddestination", 2.0f }, { "modmakeupgain", 6.0f } },
        { { "gain", -9.0f }, { "enable", 0.0f } }
    };

    for (const auto& settings : cases)
    {
        SCOPED_TRACE (settings.size() == 2 ? "band off" : "band on");
        // Block size 256 matches the reference's processBlock calls, so both run in the same block
        // boundaries.
        ASSERT_TRUE (renderWith (optionsFor (inFile, audio.folder.getChildFile ("out.wav"), 256), settings).wasOk());

        // The same settings in a processor fed by hand, as a host would.
        DynamicEqAudioProcessor reference;
        auto layout = reference.getBusesLayout();
        // The render is given no sidechain file, so the reference disables its second input bus
        // before being prepared. setBusesLayout must accept that layout.
        layout.inputBuses.getReference (1) = juce::AudioChannelSet::disabled();
        ASSERT_TRUE (reference.setBusesLayout (layout));
        // A temporary renderer applies the settings to the reference, so both processors get them
        // through the same code.
        OfflineRenderer (reference).applySettings (settings);
        reference.prepareToPlay (44100.0, 256);

        // A copy of the input is processed in place and becomes the expected output.
        auto expected = input;
        juce::MidiBuffer midi;

        for (int start = 0; start < expected.getNumSamples(); start += 256)
        {
            // Wraps the copy's own channel pointers at an offset, so processBlock writes straight
            // into expected. 10000 samples make 39 full blocks and a last one of 16.
            juce::AudioBuffer<float> block (expected.getArrayOfWritePointers(), 2, start,
                                            std::min (256, expected.getNumSamples() - start));
            reference.processBlock (block, midi);
        }

        double rate = 0.0;
        const auto rendered = AudioFolder::read (audio.folder.getChildFile ("out.wav"), &rate);
        EXPECT_EQ (rate, 44100.0);
        ASSERT_EQ (rendered.getNumChannels(), 2);
        ASSERT_EQ (rendered.getNumSamples(), expected.getNumSamples());

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < rendered.getNumSamples(); ++i)
                ASSERT_EQ (rendered.getSample (ch, i), expected.getSample (ch, i)) << ch << ":" << i;

        // Makes sure the expected audio is not silent, which would make the comparison pass
        // trivially.
        EXPECT_GT (expected.getRMSLevel (0, 0, 10000), 0.0f);
        // The listing shows that nothing beyond the input and the finished output remains in the
        // folder.
        EXPECT_EQ (audio.fileNames().joinIntoString (","), "in.wav,out.wav") << "no temporary file left";
    }
}

TEST (OfflineRendererTest, BlockSizeDoesNotChangeTheResult)
{
    orvotest::TestLibrary library;
    AudioFolder audio;
    const auto inFile = audio.write ("in.wav", testSignal (1, 3000), 48000.0);

    // A block of 1 processes the 3000 samples one at a time; 4096 covers the whole file in one
    // block.
    ASSERT_TRUE (renderWith (optionsFor (inFile, audio.folder.getChildFile ("a.wav"), 1)).wasOk());
    ASSERT_TRUE (renderWith (optionsFor (inFile, audio.folder.getChildFile ("b.wav"), 4096)).wasOk());

    const auto a = AudioFolder::read (audio.folder.getChildFile ("a.wav"));
    const auto b = AudioFolder::read (audio.folder.getChildFile ("b.wav"));
    ASSERT_EQ (a.getNumSamples(), 3000);
    // Compares all 3000 floats of the single channel byte for byte.
    EXPECT_EQ (std::memcmp (a.getReadPointer (0), b.getReadPointer (0), sizeof (float) * 3000), 0);
}

TEST (OfflineRendererTest, SidechainIsReadInStepAndSilentAfterItsEnd)
{
    orvotest::TestLibrary library;
    AudioFolder audio;
    const auto inFile = audio.write ("in.wav", testSignal (2, 4000), 48000.0);

    // A constant 0.25 key lasting 1000 samples, a quarter of the 4000-sample input.
    juce::AudioBuffer<float> key (1, 1000);
    key.clear();
    for (int i = 0; i < 1000; ++i)
        key.setSample (0, i, 0.25f);

    auto options = optionsFor (inFile, audio.folder.getChildFile ("out.wav"));
    // Written at the input's 48000 Hz, so the rate check that rejects the mismatched case below
    // lets it through.
    options.sidechain = audio.write ("key.wav", key, 48000.0);

    // Previewing the sidechain makes it audible on both channels.
    ASSERT_TRUE (renderWith (options, { { "modpreview", 1.0f }, { "sidechain", 1.0f } }).wasOk());

    // Samples 10 and 999 carry the key's value, so the key lines up sample for sample with the
    // output.
    const auto out = AudioFolder::read (options.output);
    EXPECT_FLOAT_EQ (out.getSample (0, 10), 0.25f);
    EXPECT_FLOAT_EQ (out.getSample (1, 999), 0.25f);
    // The 3000 samples after the key's last one are exactly zero, because the sidechain reads as
    // silence once its file ends.
    EXPECT_EQ (out.getMagnitude (1000, 3000), 0.0f);
}

TEST (OfflineRendererTest, FailuresLeaveNoOutputAndKeepAnExistingOne)
{
    orvotest::TestLibrary library;
    AudioFolder audio;
    const auto inFile = audio.write ("in.wav", testSignal (2, 2000), 48000.0);
    const auto existing = audio.folder.getChildFile ("out.wav");
    // Each failing render below must leave this file's text untouched.
    existing.replaceWithText ("precious");

    auto mismatched = optionsFor (inFile, existing);
    // The key runs at 44100 Hz against the input's 48000 Hz.
    mismatched.sidechain = audio.write ("key.wav", testSignal (1, 100), 44100.0);

    auto surround = optionsFor (audio.write ("six.wav", testSignal (6, 100), 48000.0), existing);
    auto badFormat = optionsFor (inFile, audio.folder.getChildFile ("out.mp3"));
    auto floatFlac = optionsFor (inFile, audio.folder.getChildFile ("out.flac"));
    // The text file is written after the options are built; it is only opened when the case is
    // rendered.
    auto notAudio = optionsFor (audio.folder.getChildFile ("text.wav"), existing);
    audio.folder.getChildFile ("text.wav").replaceWithText ("not audio");
    // The output's parent folder does not exist and must not be created.
    auto missingFolder = optionsFor (inFile, audio.folder.getChildFile ("nowhere/out.wav"));

    struct Case
    {
        const char* what;
        RenderOptions options;
        const char* errorContains;
    };

    // Each case is matched on a substring of its error, so the checks below name the failing case
    // and print the full message.
    for (const auto& c :
         { Case { "sidechain rate", mismatched, "does not match the input's 48000 Hz" },
           Case { "six channels", surround, "unsupported channel count 6" },
           Case { "mp3", badFormat, "unsupported output format" },
           Case { "float FLAC", floatFlac, "32-bit float output needs a .wav file" },
           Case { "not audio", notAudio, "not an audio file Orvo can read" },
           Case { "missing input", optionsFor (audio.folder.getChildFile ("none.wav"), existing), "no such file" },
           Case { "missing folder", missingFolder, "folder does not exist" } })
    {
        const auto result = renderWith (c.options);
        EXPECT_TRUE (result.failed()) << c.what;
        EXPECT_TRUE (result.getErrorMessage().contains (c.errorContains)) << c.what << ": " << result.getErrorMessage();
    }

    // No case may overwrite the existing output, create out.mp3 or out.flac, or leave a temporary
    // file.
    EXPECT_EQ (existing.loadFileAsString(), "precious");
    EXPECT_EQ (audio.fileNames().joinIntoString (","), "in.wav,key.wav,out.wav,six.wav,text.wav");
}

// A full disk takes part of a write and refuses the rest. The last bytes of a file go
// out when the writer closes it, where nobody checks; the render must still notice.
TEST (OfflineRendererTest, AFullDiskFailsTheRenderAndKeepsTheExistingOutput)
{
    orvotest::TestLibrary library;
    AudioFolder audio;
    const auto existing = audio.folder.getChildFile ("out.wav");
    existing.replaceWithText ("precious");

    // 2000 stereo float frames are 16 000 bytes: cut at the end, and early on; 50 000
    // frames (400 000 bytes) are more than the stream's buffer holds: cut while a full
    // buffer goes out.
    for (const auto& [frames, limit] : { std::pair { 2000, 15000 }, { 2000, 3000 }, { 50000, 200000 } })
    {
        // The input is rewritten each round with a new length; AudioFolder::write deletes the old
        // file first.
        const auto inFile = audio.write ("in.wav", testSignal (2, frames), 48000.0);
        juce::Result result = juce::Result::ok();

        {
            // The limit lasts only for this inner scope, so the checks below can read files
            // freely.
            const orvotest::FileSizeLimit diskFull ((rlim_t) limit);
            result = renderWith (optionsFor (inFile, existing));
        }

        // All three cut points, near the end, early, and while a full buffer is written, must
        // report the same failure.
        EXPECT_TRUE (result.getErrorMessage().contains ("failed (disk full?)"))
            << limit << ": " << result.getErrorMessage();
        EXPECT_EQ (existing.loadFileAsString(), "precious") << limit;
        // The refused bytes must not reach out.wav, and the partly written file must be gone.
        EXPECT_EQ (audio.fileNames().joinIntoString (","), "in.wav,out.wav") << limit;
    }
}

TEST (OfflineRendererTest, CancellingLeavesNothingBehind)
{
    orvotest::TestLibrary library;
    AudioFolder audio;
    // One second at 48000 Hz leaves room for progress to pass 0.3 before the end.
    const auto inFile = audio.write ("in.wav", testSignal (2, 48000), 48000.0);

    DynamicEqAudioProcessor processor;
    OfflineRenderer renderer (processor);
    std::atomic<bool> cancel { false };
    OfflineRenderer::Summary summary;

    // The progress callback raises the same atomic that is handed to the renderer as its cancel
    // flag, so the render stops once it is past 30 percent.
    const auto result = renderer.render (
        optionsFor (inFile, audio.folder.getChildFile ("out.wav")), summary,
        [&cancel] (double fraction) { cancel = fraction > 0.3; }, &cancel);

    EXPECT_TRUE (result.failed());
    // Only the input remains: no output and no temporary file.
    EXPECT_EQ (audio.fileNames().joinIntoString (","), "in.wav");
}

TEST (OfflineRendererTest, PresetsByNameOrFileWithCloseNamesForTypos)
{
    orvotest::TestLibrary library;
    library.addPreset (true, "Vocal/Vocal De-esser.vpre",
                       "<orvo version=\"1.5.4\"><PARAM id=\"gain\" value=\"-8\"/></orvo>");
    library.addPreset (true, "Drums/Kick Control.vpre");
    // The false flag and the "../" path put this preset beside the library rather than in it; its
    // version is older than the others.
    const auto old = library.addPreset (false, "../old.vpre",
                                        "<orvo version=\"0.8.0\"><PARAM id=\"modminimum\" value=\"0.3\"/></orvo>");

    DynamicEqAudioProcessor processor;
    OfflineRenderer renderer (processor);

    // The name is matched without regard to case and finds "Vocal De-esser" under its folder.
    EXPECT_TRUE (renderer.applyPreset ("vocal de-esser").wasOk());
    EXPECT_EQ (processor.parameters.getRawParameterValue ("gain")->load(), -8.0f);

    // The missing hyphen finds no preset, and the error suggests the closest name.
    const auto typo = renderer.applyPreset ("Vocal Deesser");
    EXPECT_TRUE (typo.failed());
    EXPECT_TRUE (typo.getErrorMessage().contains ("did you mean: Vocal De-esser?")) << typo.getErrorMessage();

    // A file outside the library migrates exactly as a library preset would.
    EXPECT_TRUE (renderer.applyPreset (old.getFullPathName()).wasOk());
    // A stored 0.3 comes back as 30, so the old file's value is converted on load.
    EXPECT_NEAR (processor.parameters.getRawParameterValue ("modminimum")->load(), 30.0f, 1e-4f);

    EXPECT_TRUE (renderer.applyPreset ("/no/such/file.vpre").getErrorMessage().contains ("no such file"));

    // Refusals name what is wrong, not just that it failed.
    const auto huge = library.addPreset (false, "../huge.vpre",
                                         "<orvo version=\"1.5.4\"><!-- " + juce::String::repeatedString ("x", 30 << 20)
                                             + " --></orvo>");
    EXPECT_EQ (renderer.applyPreset (huge.getFullPathName()).getErrorMessage(),
               "cannot read preset \"" + huge.getFullPathName()
                   + "\": the file is 30.0 MB, over the 4.0 MB limit for a preset");

    // A folder named like a preset must be refused with its own message.
    const auto folder = library.root.getChildFile ("x.vpre");
    folder.createDirectory();
    EXPECT_EQ (renderer.applyPreset (folder.getFullPathName()).getErrorMessage(),
               "cannot read preset \"" + folder.getFullPathName() + "\": it is a folder, not a preset file");
    // gain still holds -8 from the first preset, so none of the refusals changed any parameter.
    EXPECT_EQ (processor.parameters.getRawParameterValue ("gain")->load(), -8.0f);
}

namespace
{
/** A 32-bit integer PCM WAV file, which JUCE's writer cannot make. */
juce::File writeInt32Wav (const juce::File& file, const juce::AudioBuffer<float>& audio, int sampleRate)
{
    // Builds the canonical 44-byte header followed by interleaved samples; JUCE's stream writes
    // these integers little-endian.
    const auto channels = audio.getNumChannels();
    const auto dataBytes = audio.getNumSamples() * channels * 4;
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    // The RIFF size counts everything after this field: 4 for "WAVE", 24 for the fmt chunk and 8
    // for the data header, plus the data.
    out.writeInt (36 + dataBytes);
    out.write ("WAVEfmt ", 8);
    // A 16-byte fmt chunk, and format tag 1 marks integer PCM.
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort ((short) channels);
    out.writeInt (sampleRate);
    // Byte rate and block align for 4-byte samples: stereo at 48000 Hz gives 384000 bytes per
    // second and 8 bytes per frame.
    out.writeInt (sampleRate * channels * 4);
    out.writeShort ((short) (channels * 4));
    out.writeShort (32);
    out.write ("data", 4);
    out.writeInt (dataBytes);

    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int ch = 0; ch < channels; ++ch)
            out.writeInt ((int) std::lround (audio.getSample (ch, i) * 2147483647.0));

    file.replaceWithData (out.getData(), out.getDataSize());
    return file;
}

/** Renders with the input's depth (no --bit-depth) and returns the summary's messages. */
juce::String messagesOf (const juce::File& input, const juce::File& output,
                         const std::vector<RenderOptions::Setting>& settings, int& outputBits)
{
    // With no bit depth set, the renderer picks one from the input and reports its choice in the
    // summary.
    auto options = optionsFor (input, output);
    options.bitDepth.reset();

    DynamicEqAudioProcessor processor;
    OfflineRenderer renderer (processor);
    renderer.applySettings (settings);
    OfflineRenderer::Summary summary;

    // A failure comes back as text starting "failed: ", so the message checks in the caller show
    // it, and outputBits stays unchanged.
    if (const auto result = renderer.render (options, summary); result.failed())
        return "failed: " + result.getErrorMessage();

    outputBits = summary.bitDepth;
    return summary.messages.joinIntoString ("\n");
}
} // namespace

// Integer outputs clip what goes above full scale; a render that clips says so and how
// to avoid it, and a change of sample format is never silent.
TEST (OfflineRendererTest, ClippingAndFormatChangesAreReported)
{
    orvotest::TestLibrary library;
    AudioFolder audio;
    auto loud = testSignal (2, 24000);
    // Doubling lifts peaks to about 0.9, close enough to full scale for the boost to push them
    // over.
    loud.applyGain (2.0f);
    const auto in16 = audio.write ("in16.wav", loud, 48000.0, 16);
    const auto in32f = audio.write ("in32f.wav", loud, 48000.0, 32);
    const auto in32i = writeInt32Wav (audio.folder.getChildFile ("in32i.wav"), testSignal (2, 24000), 48000);
    // The boost settings are what drive the integer outputs into clipping.
    const std::vector<RenderOptions::Setting> boost { { "type", 1.0f }, { "gain", 18.0f }, { "frequency", 2000.0f } };

    struct Case
    {
        const char* what;
        juce::File input;
        const char* output;
        std::vector<RenderOptions::Setting> settings;
        int expectedBits;
        std::vector<const char*> contains, absent;
    };

    // expectedBits records the depth each case must end up with; float input going to FLAC must
    // drop to 24 bits.
    const Case cases[] = {
        { "16-bit boosted",
          in16,
          "a.wav",
          boost,
          16,
          { "warning: ", " samples clipped at full scale in the 16-bit output", "use --bit-depth 32f",
            "--set output=-" },
          { "note:" } },
        { "16-bit into FLAC", in16, "b.flac", boost, 16, { "write a .wav file with --bit-depth 32f" }, {} },
        { "float keeps its headroom", in32f, "c.wav", boost, 32, {}, { "warning", "note" } },
        { "float into FLAC",
          in32f,
          "d.flac",
          {},
          24,
          { "note: the input is 32-bit float, which FLAC file output cannot hold; writing 24-bit" },
          {} },
        { "32-bit integer",
          in32i,
          "e.wav",
          {},
          32,
          { "note: the input is 32-bit integer; writing 32-bit float" },
          { "warning" } },
        { "quiet 16-bit",
          audio.write ("quiet.wav", testSignal (1, 4800), 48000.0, 16),
          "f.wav",
          {},
          16,
          {},
          { "warning", "note" } },
    };

    for (const auto& c : cases)
    {
        // Starts at 0 so a failed render, which leaves it unset, cannot match any expected depth.
        int bits = 0;
        const auto messages = messagesOf (c.input, audio.folder.getChildFile (c.output), c.settings, bits);
        EXPECT_EQ (bits, c.expectedBits) << c.what << ": " << messages;

        for (const auto* text : c.contains)
            EXPECT_TRUE (messages.contains (text)) << c.what << ": \"" << text << "\" missing from\n" << messages;

        for (const auto* text : c.absent)
            EXPECT_FALSE (messages.contains (text)) << c.what << ": \"" << text << "\" in\n" << messages;
    }

    // The suggested output gain really brings the render under full scale.
    int bits = 0;
    // Renders the clipping case again to read the output gain the warning suggests.
    const auto warning = messagesOf (in16, audio.folder.getChildFile ("g.wav"), boost, bits);
    // getFloatValue reads the number that follows "--set output=" and ignores the text after it.
    const auto suggested = warning.fromFirstOccurrenceOf ("--set output=", false, false).getFloatValue();
    auto settings = boost;
    settings.push_back ({ "output", suggested });
    // With that gain added, the 16-bit render must produce no message at all: no clipping warning
    // and no note.
    EXPECT_EQ (messagesOf (in16, audio.folder.getChildFile ("h.wav"), settings, bits), "")
        << "with output " << suggested;
}

// The JSON figures are the summary's, parse back, and show what the band did to the
// sibilance band: nothing at the default settings, a cut with a static 7 kHz cut.
TEST (OfflineRendererTest, JsonFiguresMatchTheSummaryAndShowTheSibilanceBand)
{
    orvotest::TestLibrary library;
    AudioFolder audio;
    // One second of stereo noise at 48000 Hz, in ±0.3, so the record's duration is exactly 1.0.
    juce::AudioBuffer<float> noise (2, 48000);
    juce::Random random (3);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample (ch, i, 0.3f * (random.nextFloat() * 2.0f - 1.0f));

    const auto inFile = audio.write ("noise.wav", noise, 48000.0);
    const auto options = optionsFor (inFile, audio.folder.getChildFile ("out.wav"));

    struct Case
    {
        const char* what;
        std::vector<RenderOptions::Setting> settings;
        double lowest, highest;
    };

    // Defaults must leave the sibilance figure within ±0.01 dB; the static cut must lower it by
    // between 3 and 12 dB.
    for (const auto& c :
         { Case { "defaults", {}, -0.01, 0.01 },
           Case { "static cut",
                  { { "frequency", 7000.0f }, { "gain", -12.0f }, { "q", 0.7f }, { "modminimum", 100.0f } },
                  -12.0,
                  -3.0 } })
    {
        DynamicEqAudioProcessor processor;
        OfflineRenderer renderer (processor);
        renderer.applySettings (c.settings);
        OfflineRenderer::Summary summary;
        const auto result = renderer.render (options, summary);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

        const auto json = audio.folder.getChildFile ("figures.json");
        // write takes a list of records; here the list holds one, so the parsed array has size 1.
        ASSERT_TRUE (RenderReport::write (json, { RenderReport::describe (options, summary, result) }).wasOk());

        const auto parsed = juce::JSON::parse (json.loadFileAsString());
        ASSERT_TRUE (parsed.isArray() && parsed.size() == 1) << c.what;
        const auto& record = parsed[0];

        EXPECT_EQ (record["input"].toString(), inFile.getFullPathName());
        EXPECT_DOUBLE_EQ ((double) record["duration_seconds"], 1.0);
        EXPECT_DOUBLE_EQ ((double) record["sample_rate"], 48000.0);
        EXPECT_EQ ((int) record["channels"], 2);
        // The dB figures are the summary's linear values converted with JUCE's Decibels, matched
        // to 1e-9.
        EXPECT_NEAR ((double) record["peak_in_dbfs"], juce::Decibels::gainToDecibels ((double) summary.in.peak), 1e-9);
        EXPECT_NEAR ((double) record["rms_out_dbfs"], juce::Decibels::gainToDecibels (summary.out.getRms()), 1e-9);
        // Realtime factor is seconds of audio divided by seconds spent rendering.
        EXPECT_NEAR ((double) record["realtime_factor"], summary.seconds / summary.elapsedSeconds, 1e-6);
        EXPECT_TRUE (record["error"].isVoid());

        const auto change = (double) record["sibilance_change_db"];
        EXPECT_TRUE (change >= c.lowest && change <= c.highest) << c.what << ": " << change;
    }

    // A failed render still gets a record: its error, and no figures.
    RenderOptions missing = optionsFor (audio.folder.getChildFile ("none.wav"), audio.folder.getChildFile ("x.wav"));
    OfflineRenderer::Summary summary;
    // An empty summary with a failed result still yields a record carrying the error and no
    // figures.
    const auto record = RenderReport::describe (missing, summary, juce::Result::fail ("no such file"));
    EXPECT_EQ (record["error"].toString(), "no such file");
    EXPECT_TRUE (record["peak_in_dbfs"].isVoid());

    // Nowhere to write: said so, and nothing left behind.
    EXPECT_TRUE (RenderReport::write (audio.folder.getChildFile ("nowhere/figures.json"), {}).failed());
    EXPECT_TRUE (RenderReport::write (audio.folder, {}).failed());
}

// A batch renders each file as a single render would, with any number of workers, keeps
// going past files that fail, and a cancelled batch leaves only whole outputs behind.
TEST (OfflineRendererTest, BatchesMatchSingleRendersWhateverTheWorkers)
{
    orvotest::TestLibrary library;
    AudioFolder audio;
    const auto broken = audio.folder.getChildFile ("broken.wav");
    broken.replaceWithText ("not audio");
    // One input sits in a folder nobody may write to: a batch only reads beside its
    // inputs (outputs and their temporary files go to the output folder).
    const auto locked = audio.folder.getChildFile ("locked");
    locked.createDirectory();
    const std::vector<juce::File> inputs { audio.write ("mono.wav", testSignal (1, 3000), 44100.0),
                                           audio.write ("stereo.wav", testSignal (2, 5000), 48000.0), broken,
                                           audio.write ("long.wav", testSignal (2, 20000), 48000.0),
                                           audio.write ("locked/quiet.wav", testSignal (2, 4000), 44100.0) };
    // 0555 leaves the folder readable but not writable. The guard below restores 0755 so
    // AudioFolder's destructor can delete it.
    ASSERT_EQ (::chmod (locked.getFullPathName().toRawUTF8(), 0555), 0);
    const auto unlock = juce::ScopeGuard { [&locked] { ::chmod (locked.getFullPathName().toRawUTF8(), 0755); } };
    const std::vector<RenderOptions::Setting> settings { { "gain", -9.0f }, { "moddestination", 2.0f } };
    // The same settings go to every file in the batch.
    const BatchRenderer batch ({}, settings);

    // One RenderOptions per input, with output names chosen by outputFor inside the given folder.
    const auto filesInto = [&inputs] (const juce::File& folder)
    {
        folder.createDirectory();
        std::vector<RenderOptions> files;

        for (const auto& input : inputs)
            files.push_back (optionsFor (input, BatchRenderer::outputFor (input, folder)));

        return files;
    };

    for (const auto jobs : { 1, 3 })
    {
        const auto folder = audio.folder.getChildFile ("jobs" + juce::String (jobs));
        std::vector<int> doneCounts;
        // The callback gets a running count of finished files.
        const auto outcomes = batch.render (filesInto (folder), jobs,
                                            [&doneCounts] (const auto&, int done) { doneCounts.push_back (done); });

        ASSERT_EQ (outcomes.size(), inputs.size());
        // The counts rise 1 to 5 in order with 3 workers as with 1, and the broken input counts
        // too.
        EXPECT_EQ (doneCounts, (std::vector<int> { 1, 2, 3, 4, 5 })) << jobs;
        // The locked folder still holds only quiet.wav.
        EXPECT_EQ (locked.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "nothing beside the input";

        for (size_t i = 0; i < inputs.size(); ++i)
        {
            EXPECT_EQ (outcomes[i].options.input, inputs[i]);
            // Outcomes come back in input order, and only the broken input fails.
            EXPECT_EQ (outcomes[i].result.wasOk(), inputs[i] != broken) << inputs[i].getFileName();
        }

        for (const auto& input : inputs)
        {
            if (input == broken)
                continue;

            const auto single = audio.folder.getChildFile ("single-" + input.getFileName());
            // Each single render gets a "single-" name outside the jobs folders, so it cannot
            // clash with the batch outputs.
            ASSERT_TRUE (renderWith (optionsFor (input, single), settings).wasOk());

            juce::MemoryBlock fromBatch, fromSingle;
            folder.getChildFile (input.getFileName()).loadFileAsData (fromBatch);
            single.loadFileAsData (fromSingle);
            // Byte-identical, non-empty files show the worker count changed nothing.
            EXPECT_TRUE (fromBatch == fromSingle && fromBatch.getSize() > 0)
                << jobs << " jobs: " << input.getFileName();
        }

        EXPECT_FALSE (folder.getChildFile ("broken.wav").exists());
    }

    // Cancelled as the first file ends: what was rendered is whole, nothing else is left.
    std::atomic<bool> cancel { false };
    const auto folder = audio.folder.getChildFile ("cancelled");
    // With one worker, the callback raises the flag as soon as the first file finishes, so the
    // later files are cancelled.
    const auto outcomes = batch.render (
        filesInto (folder), 1, [&cancel] (const auto&, int) { cancel = true; }, &cancel);

    EXPECT_TRUE (outcomes[0].result.wasOk());
    // The broken input at index 2 fails either way, so only indices 1 and 3 show the cancellation.
    EXPECT_TRUE (outcomes[1].result.failed() && outcomes[3].result.failed());
    // Only the first file's output remains, with no partial or temporary files.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), 1);

    // A given format replaces the extension; with none, take.AIFF keeps its name while talk.mp3
    // becomes talk.wav.
    for (const auto& [input, format, output] :
         { std::tuple { "/in/take 1.wav", "flac", "/out/take 1.flac" },
           std::tuple { "/in/take.AIFF", "", "/out/take.AIFF" }, std::tuple { "/in/talk.mp3", "", "/out/talk.wav" },
           std::tuple { "/in/talk.opus", "aiff", "/out/talk.aiff" } })
        EXPECT_EQ (BatchRenderer::outputFor (juce::File (input), juce::File ("/out"), format).getFullPathName(),
                   output);
}

// Two inputs of one name (two folders, or talk.mp3 and talk.ogg) would write one file.
TEST (OfflineRendererTest, ABatchNeverWritesTwoInputsIntoOneFile)
{
    orvotest::TestLibrary library;
    AudioFolder audio;
    // The same file name in two folders maps to one output path.
    const auto first = audio.write ("a/take.wav", testSignal (1, 3000), 48000.0);
    const auto second = audio.write ("b/take.wav", testSignal (2, 3000), 48000.0);
    const auto folder = audio.folder.getChildFile ("out");
    folder.createDirectory();

    std::vector<RenderOptions> files;
    for (const auto& input : { first, second })
        files.push_back (optionsFor (input, BatchRenderer::outputFor (input, folder)));

    // Two workers render both files at once, so the clash must be found across them.
    const auto outcomes = BatchRenderer ({}, {}).render (files, 2);

    EXPECT_TRUE (outcomes[0].result.wasOk());
    EXPECT_TRUE (
        outcomes[1].result.getErrorMessage().contains ("is already the output of \"" + first.getFullPathName()))
        << outcomes[1].result.getErrorMessage();
    // The file on disk holds the one-channel first input, so the second render did not overwrite
    // it.
    EXPECT_EQ (AudioFolder::read (folder.getChildFile ("take.wav")).getNumChannels(), 1);
}

// A plot of a signal with one loud burst: the band's trace must sit at its set value
// while the burst lasts and well below it in the quiet on either side, where the
// envelope lets the frequency fall.
TEST (OfflineRendererTest, APlotShowsTheBandMovingWhereTheEnvelopeMoves)
{
    // No TestLibrary here; only the folder is needed.
    const AudioFolder folder;
    constexpr int rate = 48000;
    juce::AudioBuffer<float> audio (1, 3 * rate);
    juce::Random random (11);

    // Three seconds of noise: 0.01 amplitude in the first and last second, full-scale noise in the
    // middle second.
    for (int i = 0; i < audio.getNumSamples(); ++i)
        audio.setSample (0, i, (i >= rate && i < 2 * rate ? 1.0f : 0.01f) * (random.nextFloat() * 2.0f - 1.0f));

    auto options = optionsFor (folder.write ("burst.wav", audio, rate), folder.folder.getChildFile ("out.wav"));
    options.plot = folder.folder.getChildFile ("burst.png");

    const std::vector<RenderOptions::Setting> settings { { "type", 3.0f },   { "frequency", 4000.0f },
                                                         { "gain", -9.0f },  { "moddestination", 0.0f },
                                                         { "attack", 1.0f }, { "release", 40.0f } };
    ASSERT_TRUE (renderWith (options, settings).wasOk());

    const auto image = juce::ImageFileFormat::loadFrom (options.plot);
    ASSERT_EQ (image.getWidth(), RenderPlot::defaultWidth);
    ASSERT_EQ (image.getHeight(), RenderPlot::defaultHeight);

    // The plot's setting panel, in whole pixels, frames every search below.
    const auto panel = RenderPlot::panelsFor (image.getWidth(), image.getHeight()).setting.toNearestInt();
    // Close to the colour, allowing for the edges of anti-aliased lines.
    const auto near = [] (juce::Colour a, juce::Colour b)
    {
        // Near means the red, green and blue differences sum to under 90; for example a pixel off
        // by 30, 30 and 29 passes.
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
                   + std::abs (a.getBlue() - b.getBlue())
               < 90;
    };

    // The mean row of a colour in a column of the panel; -1 when it is not there.
    const auto rowOf = [&] (int x, juce::Colour colour)
    {
        // Skips the panel's top and bottom rows, averages the matching rows as an integer, and
        // gives -1 when none match.
        int sum = 0, count = 0;

        for (int y = panel.getY() + 1; y < panel.getBottom() - 1; ++y)
            if (near (image.getPixelAt (x, y), colour))
                sum += y, ++count;

        return count > 0 ? sum / count : -1;
    };

    const auto trace = juce::Colour (0xff3470b7), setValue = juce::Colour (0xffe03c26);
    const auto columnAt
        = [&panel] (double seconds) { return juce::roundToInt (RenderPlot::xForTime (panel.toFloat(), seconds, 3.0)); };

    // Sampled at 0.6 s in the quiet start, 1.5 s in the middle of the burst and 2.8 s in the quiet
    // end.
    const auto before = rowOf (columnAt (0.6), trace), during = rowOf (columnAt (1.5), trace),
               after = rowOf (columnAt (2.8), trace);
    int setRow = -1;

    // Searches the columns from 2 to 59 past the panel's left edge and stops at the first one
    // showing the set-value colour.
    for (int x = panel.getX() + 2; setRow < 0 && x < panel.getX() + 60; ++x)
        setRow = rowOf (x, setValue);

    ASSERT_GT (before, 0);
    ASSERT_GT (during, 0);
    ASSERT_GT (after, 0);
    ASSERT_GT (setRow, 0);
    EXPECT_NEAR (during, setRow, 10) << "at the set value while the burst lasts";
    // Rows grow downward, so "far lower" means at least 60 rows below the trace during the burst.
    EXPECT_GT (before, during + 60) << "far lower before the burst";
    EXPECT_GT (after, during + 60) << "and after it";

    // A plot that cannot be written fails the render but keeps the audio it wrote.
    options.plot = folder.folder.getChildFile ("taken.png");
    // A folder at the plot's path makes writing the image fail after the audio is finished.
    options.plot.createDirectory();
    const auto failed = renderWith (options, settings);
    EXPECT_TRUE (failed.getErrorMessage().contains ("the output is written, but the plot is not"))
        << failed.getErrorMessage();
    EXPECT_TRUE (options.output.existsAsFile());
}
