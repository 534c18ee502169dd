#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

struct sf_private_tag;

/**
    The renderer's one way in for audio files: WAV (with RF64 and Wave64 for files over
    4 GB), AIFF, CAF, FLAC, Ogg Vorbis, Opus and MP3, read through libsndfile. Integer
    PCM is handed over as integers, so JUCE turns it into the same floats as its own
    readers did; everything else comes as floats.

    A file is only handed to libsndfile when its first bytes are one of those
    containers: libsndfile also parses a dozen rarely used formats, and a stray file in
    one of them has no business reaching that code.
*/
class AudioFileReader final : public juce::AudioFormatReader
{
public:
    /** Opens a mono or stereo file, or says why not in one line naming the file as
        role ("input", "sidechain"). */
    static std::unique_ptr<AudioFileReader> open (const juce::File& file, const juce::String& role,
                                                  juce::String& error);

    ~AudioFileReader() override;

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

    /** A lossy encoding (MP3, Vorbis, Opus): its samples have no bit depth of their own. */
    bool isLossy() const noexcept { return lossy; }

    /** What the file holds, for messages: "MP3", "64-bit float WAV", ... */
    const juce::String& getDescription() const noexcept { return description; }

    /** Empty while the file reads as its header says; once the decoder reports damage
        or the stream ends early, what and where: "FLAC frame damaged at 0.42 s (...)". */
    const juce::String& getDamage() const noexcept { return damage; }

private:
    AudioFileReader (sf_private_tag* handle, const juce::String& formatName);

    /** The container its first bytes say the file is, or why it cannot be read. */
    static bool identify (const juce::File& file, juce::String& container, juce::String& refusal);

    /** The log lines libsndfile added since the last call. */
    juce::String newLogLines();
    juce::String seconds (juce::int64 frames) const;
    /** "FLAC", "WAV"; a lossy encoding's own name ("MP3", "Vorbis"). */
    juce::String kindName() const;
    /** A header that promises more than the file holds, an Ogg stream with a gap. */
    juce::String damageAtOpening();
    /** A decoder error, or fewer frames than asked for before the end the header gives. */
    juce::String damageWhileReading (int wanted, int got);

    sf_private_tag* handle = nullptr;
    juce::int64 position = 0;
    bool lossy = false;
    juce::String description;
    juce::String damage;
    size_t logLength = 0;
    juce::HeapBlock<int> interleavedInts;
    juce::HeapBlock<float> interleavedFloats;
    int scratchFrames = 0;
};
