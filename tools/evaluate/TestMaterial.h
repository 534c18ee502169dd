#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <map>
#include <vector>

/**
    Recordings of the kinds the factory presets are made for, synthesised at run time
    so that nothing anyone tuned against is committed: speech from espeak-ng (several
    voices and speeds, sentences dense in sibilants and sentences with few), drums, a
    bass line, a kick keying a bass, and a short mix. All at 48 kHz.

    Each material marks the moments a preset is meant to act on (a kick, a crash, the
    boomy note, a soft phrase) as sample ranges, so that figures need not guess them.
*/
struct TestMaterial
{
    static constexpr double sampleRate = 48000.0;

    enum class Kind
    {
        speech,         ///< mono; sibilant-dense and sparse sentences, four voices
        speechDynamics, ///< mono; sentences alternately loud and 18 dB softer: marks "soft"
        speechRumble,   ///< mono; speech with low stand bumps: marks "rumble"
        drums,          ///< stereo; kick, snare with a 900 Hz ring, hats, crashes: marks "kick", "ring", "crash"
        bass,           ///< mono; a bass line with one boomy note and accents: marks "boom", "loud", "soft"
        kickAndBass,    ///< mono bass keyed by a kick on the sidechain: marks "kick"
        mix             ///< stereo; drums, bass, voice, wide chords in its second half: marks "kick", "dense"
    };

    juce::String name;
    juce::AudioBuffer<float> audio;
    juce::AudioBuffer<float> sidechain; ///< empty unless the material keys a sidechain
    std::map<juce::String, std::vector<juce::Range<int>>> marks;

    /** Synthesises one kind; fails (with a reason) only when espeak-ng cannot speak. */
    static juce::Result create (Kind kind, TestMaterial& material);

    /** A copy whose main audio, and sidechain apart, peak at this level. */
    TestMaterial atPeak (double dbfs) const;

    static juce::String getName (Kind kind);

    /** Twenty seconds of hiss around 7 kHz whose peak rises steadily from -40 to 0 dBFS:
        played through a preset, the band's movement over time is its movement against
        the level. */
    static juce::AudioBuffer<float> levelRamp();

    /** Writes audio as a 32-bit float WAV file at the material's rate. */
    static bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio);
};
