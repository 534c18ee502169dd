/*
 * Tests AudioFileReader::open against JUCE's own readers and against files written through
 * libsndfile. For formats JUCE can write, its samples and metadata must match JUCE's reader bit
 * for bit, including reads from the middle and past the end. For the other formats, the
 * description, channel count, lossiness and samples are checked within a tolerance. Unreadable
 * inputs must give nullptr and an error that names the cause and the path, and OfflineRenderer
 * must choose and report an output depth from the input's. Each test writes inside a TempFolder
 * and uses fixed-seed noise, so every run sees the same data.
 */
#include "tools/render/AudioFileReader.h"
#include "tests/TestLibrary.h"
#include "tools/render/OfflineRenderer.h"

#include <gtest/gtest.h>
#include <sndfile.h>

namespace
{
// createTempFile gives a fresh unique path; the constructor turns it into a directory, and the
// destructor deletes it with its contents, also when an ASSERT returns early from the test.
struct TempFolder
{
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }

    juce::File folder = juce::File::createTempFile ("orvo-reader");
};

// The fixed seed makes every call with the same arguments give the same samples, spread evenly
// over [-level, level), filled channel by channel.
juce::AudioBuffer<float> noise (int channels, int samples, float level = 0.5f)
{
    juce::AudioBuffer<float> audio (channels, samples);
    juce::Random random (11);

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            audio.setSample (ch, i, level * (2.0f * random.nextFloat() - 1.0f));

    return audio;
}

juce::AudioBuffer<float> readAll (juce::AudioFormatReader& reader)
{
    // The buffer is sized from the reader's own channel count and length, and the read uses both
    // of the reader's channels.
    juce::AudioBuffer<float> audio ((int) reader.numChannels, (int) reader.lengthInSamples);
    reader.read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

// memcmp compares the raw bytes rather than the float values, so 0.0 and -0.0 count as different
// and the match is exact to the bit.
bool sameBits (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples())
            != 0)
            return false;

    return true;
}

/** Writes interleaved doubles through libsndfile in the given format. */
juce::File writeWithSndfile (const juce::File& file, int format, const juce::AudioBuffer<float>& audio,
                             int rate = 48000)
{
    // The zeroed SF_INFO leaves libsndfile nothing but rate, channels and format to go on; the
    // format combines a container with a sample encoding.
    SF_INFO info {};
    info.samplerate = rate;
    info.channels = audio.getNumChannels();
    info.format = format;

    auto* handle = sf_open (file.getFullPathName().toRawUTF8(), SFM_WRITE, &info);
    EXPECT_NE (handle, nullptr) << sf_strerror (nullptr);

    // Frames are stored one after another, channel by channel: with 2 channels, sample 3 of
    // channel 1 goes to index 3 * 2 + 1 = 7.
    std::vector<double> interleaved ((size_t) (audio.getNumSamples() * audio.getNumChannels()));
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            interleaved[(size_t) (i * audio.getNumChannels() + ch)] = audio.getSample (ch, i);

    // The count is in frames, which is samples per channel, not values in the vector.
    sf_writef_double (handle, interleaved.data(), audio.getNumSamples());
    sf_close (handle);
    return file;
}
} // namespace

// Every format and depth read before libsndfile gives the very same floats, so renders of
// them stay byte for byte what they were.
TEST (AudioFileReaderTest, FormatsJuceReadGiveTheSameSamplesBitForBit)
{
    TempFolder temp;
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // The 9000 stereo samples are used both for writing and as the point past which the partial
    // read below runs.
    const auto audio = noise (2, 9000);

    struct Case
    {
        const char* extension;
        int bits;
    };

    for (const auto& c :
         { Case { "wav", 8 }, Case { "wav", 16 }, Case { "wav", 24 }, Case { "wav", 32 }, Case { "aiff", 8 },
           Case { "aiff", 16 }, Case { "aiff", 24 }, Case { "flac", 16 }, Case { "flac", 24 } })
    {
        const auto name = juce::String (c.bits) + "." + c.extension;
        const auto file = temp.folder.getChildFile (name);
        auto* format = formats.findFormatForFileExtension (c.extension);
        {
            // The writer lives in its own scope so that destroying it flushes and closes the file
            // before either reader opens it; it takes the released stream and writes at 44100 Hz
            // with no metadata.
            std::unique_ptr<juce::AudioFormatWriter> writer (
                format->createWriterFor (file.createOutputStream().release(), 44100.0, 2, c.bits, {}, 0));
            ASSERT_NE (writer, nullptr) << name;
            writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        }

        std::unique_ptr<juce::AudioFormatReader> juceReader (formats.createReaderFor (file));
        juce::String error;
        // The name "input" is the role that error messages use, as the refusal test below checks
        // with "cannot open input".
        const auto reader = AudioFileReader::open (file, "input", error);
        ASSERT_NE (reader, nullptr) << name << ": " << error;

        // The reported depth and float flag must also agree, not only the samples.
        EXPECT_EQ (reader->bitsPerSample, juceReader->bitsPerSample) << name;
        EXPECT_EQ (reader->usesFloatingPointData, juceReader->usesFloatingPointData) << name;
        EXPECT_TRUE (sameBits (readAll (*reader), readAll (*juceReader))) << name;

        // Reads from the middle, as a sidechain's do, and past the end.
        juce::AudioBuffer<float> ours (2, 700), theirs (2, 700);
        // Reading 700 samples from 8500 runs 200 past the 9000 written, so both readers must fill
        // that tail alike.
        reader->read (&ours, 0, 700, 8500, true, true);
        juceReader->read (&theirs, 0, 700, 8500, true, true);
        EXPECT_TRUE (sameBits (ours, theirs)) << name;
    }
}

TEST (AudioFileReaderTest, ReadsWhatBatchUsersHave)
{
    TempFolder temp;
    // One second at 48 kHz, at a quarter of full scale.
    const auto audio = noise (2, 48000, 0.25f);

    struct Case
    {
        const char* name;
        int format;
        const char* description;
        float tolerance; // largest difference, or < 0: compare levels only (codec delay)
    };

    // Float containers get no tolerance at all, integer and µ-law ones a bound on the sample
    // error, and the lossy codecs -1, so only their length and level are compared.
    for (const auto& c : { Case { "double.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, "64-bit float WAV", 0.0f },
                           Case { "ulaw.wav", SF_FORMAT_WAV | SF_FORMAT_ULAW, "µ-law WAV", 0.01f },
                           Case { "big.rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_24, "24-bit integer RF64", 1e-6f },
                           Case { "big.w64", SF_FORMAT_W64 | SF_FORMAT_FLOAT, "32-bit float Wave64", 0.0f },
                           Case { "apple.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16, "16-bit integer CAF", 1e-4f },
                           Case { "talk.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, "Vorbis", -1.0f },
                           Case { "talk.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, "Opus", -1.0f },
                           Case { "talk.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, "MP3", -1.0f } })
    {
        const auto file = writeWithSndfile (temp.folder.getChildFile (c.name), c.format, audio);
        juce::String error;
        const auto reader = AudioFileReader::open (file, "input", error);
        ASSERT_NE (reader, nullptr) << c.name << ": " << error;

        // The expected text is built from UTF-8 because "µ-law" holds a character outside ASCII.
        EXPECT_EQ (reader->getDescription(), juce::String (juce::CharPointer_UTF8 (c.description))) << c.name;
        EXPECT_EQ (reader->numChannels, 2u) << c.name;
        // Lossiness must be reported exactly for the cases with a negative tolerance.
        EXPECT_EQ (reader->isLossy(), c.tolerance < 0.0f) << c.name;
        // Lossless files must keep all 48000 samples; codecs may differ by up to 2000.
        EXPECT_NEAR ((double) reader->lengthInSamples, 48000.0, c.tolerance < 0.0f ? 2000.0 : 0.0) << c.name;

        const auto read = readAll (*reader);

        if (c.tolerance >= 0.0f)
        {
            // Adding the original at gain -1 leaves the error, and getMagnitude gives its largest
            // absolute sample over both channels.
            auto difference = read;
            for (int ch = 0; ch < 2; ++ch)
                difference.addFrom (ch, 0, audio, ch, 0, 48000, -1.0f);
            EXPECT_LE (difference.getMagnitude (0, 48000), c.tolerance) << c.name;
        }
        else
        {
            // Only channel 0 and the first 40000 samples are compared, leaving out the end of the
            // file.
            EXPECT_NEAR (read.getRMSLevel (0, 0, 40000), audio.getRMSLevel (0, 0, 40000), 0.03f) << c.name;
        }
    }
}

TEST (AudioFileReaderTest, RefusesWhatItCannotReadByName)
{
    TempFolder temp;
    // The bytes come first, then the text, so a case can give a binary header followed by readable
    // characters.
    const auto write = [&temp] (const char* name, std::initializer_list<juce::uint8> bytes, const char* text = "")
    {
        const auto file = temp.folder.getChildFile (name);
        juce::MemoryBlock data;
        for (const auto byte : bytes)
            data.append (&byte, 1);
        data.append (text, std::strlen (text));
        file.create();
        file.replaceWithData (data.getData(), data.getSize()); // nothing to write deletes it
        // The second create leaves empty.wav as an existing zero-length file, so its error is the
        // empty-file message and not the one for a file that cannot be opened.
        file.create();
        return file;
    };

    struct Case
    {
        juce::File file;
        const char* errorContains;
    };

    // Plain text, 48 characters long, under an .mp3 name.
    const auto junk = "0123456789abcdef0123456789abcdef0123456789abcdef";

    // Each case must give nullptr and an error holding both the expected words and the full path;
    // the last two cover a path that does not exist and a folder.
    for (const auto& c :
         { Case { write ("song.m4a", { 0, 0, 0, 0x20 }, "ftypM4A 0000"), "MP4 audio (M4A, AAC or ALAC), which Orvo" },
           Case { write ("radio.aac", { 0xff, 0xf1, 0x50, 0x80 }), "AAC (ADTS), which Orvo cannot read" },
           Case { write ("old.wma", { 0x30, 0x26, 0xb2, 0x75, 0x8e, 0x66, 0xcf, 0x11 }), "WMA (ASF)" },
           Case { write ("empty.wav", {}), "an empty file" },
           Case { write ("text.wav", {}, "not audio at all"), "not an audio file Orvo can read (WAV" },
           Case { write ("broken.wav", { 'R', 'I', 'F', 'F', 16, 0, 0, 0 }, "WAVEjunk"),
                  "a WAV file libsndfile cannot decode" },
           Case { write ("broken.mp3", {}, junk), "not an audio file Orvo can read" },
           Case { temp.folder.getChildFile ("missing.wav"), "cannot open input" },
           Case { temp.folder, "it is a folder, not a file" } })
    {
        juce::String error;
        EXPECT_EQ (AudioFileReader::open (c.file, "input", error), nullptr) << c.file.getFileName();
        EXPECT_TRUE (error.contains (c.errorContains)) << c.file.getFileName() << ": " << error;
        EXPECT_TRUE (error.contains (c.file.getFullPathName())) << error;
    }
}

// Depths the output formats cannot hold are chosen for, and said.
TEST (AudioFileReaderTest, RendersOfNewInputsChooseTheirOutputDepth)
{
    orvotest::TestLibrary library;
    TempFolder temp;
    // A mono tenth of a second at 48 kHz is enough to run each render.
    const auto audio = noise (1, 4800, 0.25f);

    struct Case
    {
        const char* input;
        int format;
        const char* output;
        int bits;
        const char* note;
    };

    // An empty note is contained in any text, so the µ-law case checks only that its output is
    // 16-bit.
    for (const auto& c : { Case { "double.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, "out.wav", 32,
                                  "the input is 64-bit float; writing 32-bit float" },
                           Case { "double-for-aiff.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, "out.aiff", 24,
                                  "which AIFF file output cannot hold; writing 24-bit" },
                           Case { "talk.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, "out.flac", 24,
                                  "the input is MP3, which has no bit depth; writing 24-bit" },
                           Case { "phone.wav", SF_FORMAT_WAV | SF_FORMAT_ULAW, "out.wav", 16, "" } })
    {
        RenderOptions options;
        options.input = writeWithSndfile (temp.folder.getChildFile (c.input), c.format, audio);
        options.output = temp.folder.getChildFile (c.output);

        // Each case gets a fresh processor and renderer, so no state carries over from one render
        // to the next.
        DynamicEqAudioProcessor processor;
        OfflineRenderer renderer (processor);
        OfflineRenderer::Summary summary;
        const auto result = renderer.render (options, summary);

        // ASSERT stops at the first failed render, because its summary would mean nothing.
        ASSERT_TRUE (result.wasOk()) << c.input << ": " << result.getErrorMessage();
        EXPECT_EQ (summary.bitDepth, c.bits) << c.input;
        EXPECT_TRUE (summary.messages.joinIntoString ("\n").contains (c.note))
            << c.input << ": " << summary.messages.joinIntoString ("|");
    }
}
