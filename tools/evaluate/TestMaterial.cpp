/*
 * Synthesises the material the presets are evaluated on. The sources are espeak-ng speech, or
 * drums, bass lines, chords and thumps built sample by sample. create clears a TestMaterial and
 * fills its audio, and for one kind a separate sidechain, through the helpers in the anonymous
 * namespace. Alongside the audio it records sample ranges under named marks, and it normalises the
 * result to a peak of 1. atPeak then gives a copy at the level a run needs.
 */
#include "TestMaterial.h"

#include "plugin/dsp/FilterBand.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace
{
constexpr double rate = TestMaterial::sampleRate;
constexpr double twoPi = juce::MathConstants<double>::twoPi;

int samples (double seconds)
{
    return (int) std::lround (seconds * rate);
}

juce::Range<int> span (double start, double length)
{
    // Both ends are rounded from seconds, so a mark lines up with audio placed at samples (start).
    return { samples (start), samples (start + length) };
}

/** espeak-ng's speech for one text, resampled from its 22.05 kHz to 48 kHz. */
juce::Result speak (const juce::String& text, const juce::String& voice, int wordsPerMinute,
                    juce::AudioBuffer<float>& speech)
{
    // The temporary file is deleted when it goes out of scope, after the reader, declared later,
    // has been destroyed.
    const juce::TemporaryFile file (".wav");
    juce::ChildProcess espeak;

    if (! espeak.start (juce::StringArray { "espeak-ng", "-v", voice, "-s", juce::String (wordsPerMinute), "-w",
                                            file.getFile().getFullPathName(), text },
                        juce::ChildProcess::wantStdErr))
        return juce::Result::fail ("espeak-ng could not be started: install Debian's espeak-ng");

    const auto errors = espeak.readAllProcessOutput();

    if (! espeak.waitForProcessToFinish (30000) || espeak.getExitCode() != 0)
        return juce::Result::fail ("espeak-ng failed for voice " + voice + ": " + errors.trim());

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (file.getFile().createInputStream().release(), true));

    // A missing or empty file fails here rather than yielding an empty buffer.
    if (reader == nullptr || reader->lengthInSamples <= 0)
        return juce::Result::fail ("espeak-ng wrote no speech for voice " + voice);

    juce::AudioBuffer<float> spoken (1, (int) reader->lengthInSamples);
    reader->read (&spoken, 0, spoken.getNumSamples(), 0, true, false);

    // Input samples per output sample: a 22.05 kHz file gives a ratio below one, so the output is
    // longer than the input.
    const auto ratio = reader->sampleRate / rate;
    speech.setSize (1, (int) (spoken.getNumSamples() / ratio) - 1);
    juce::WindowedSincInterpolator resampler;
    // A fresh interpolator resamples each sentence in one call, so no state carries between
    // sentences.
    resampler.process (ratio, spoken.getReadPointer (0), speech.getWritePointer (0), speech.getNumSamples());
    return juce::Result::ok();
}

/** Adds source to target at a position, with a gain, into every channel of target. */
void mixIn (juce::AudioBuffer<float>& target, const juce::AudioBuffer<float>& source, int position, float gain)
{
    // Clips the source at the target's end; a position at or past the end gives n of zero or less,
    // and nothing is added.
    const auto n = std::min (source.getNumSamples(), target.getNumSamples() - position);

    // A mono source goes into every target channel; a stereo source into a mono target gives only
    // its first channel.
    for (int ch = 0; ch < target.getNumChannels() && n > 0; ++ch)
        target.addFrom (ch, position, source, std::min (ch, source.getNumChannels() - 1), 0, n, gain);
}

juce::AudioBuffer<float> joined (const std::vector<juce::AudioBuffer<float>>& parts, double gapSeconds)
{
    // Every part, the last one too, is followed by a gap of silence, so the result ends with one.
    int length = 0;

    for (const auto& part : parts)
        length += part.getNumSamples() + samples (gapSeconds);

    juce::AudioBuffer<float> result (1, length);
    result.clear();
    int position = 0;

    for (const auto& part : parts)
    {
        result.copyFrom (0, position, part, 0, 0, part.getNumSamples());
        position += part.getNumSamples() + samples (gapSeconds);
    }

    return result;
}

//==============================================================================
struct Sentence
{
    const char* text;
    const char* voice;
    int speed;
};

// Sibilant-dense and sparse sentences, alternating, across four voices and two speeds.
const Sentence sentences[] = {
    { "Sally sells seashells by the seashore, and she sees six strange ships.", "en-us", 150 },
    { "I will go down to the old mill road in the morning.", "en-us+f3", 170 },
    { "Sister Susie's sewing shirts for soldiers; such skill at sewing shirts.", "en-gb+f2", 175 },
    { "Rolling along the open land, we wandered home by night.", "en-gb-x-rp", 140 },
    { "Six slim saplings stood still as the sunset faded to silver.", "en-us+m3", 160 },
    { "My mother made a warm bowl of barley and bread for dinner.", "en-gb+f4", 150 },
    { "She says the sauce is special, so serve it fresh and fast.", "en-us+f2", 180 },
    { "A long way down the valley, an old bell rang over the water.", "en-us", 165 },
};

juce::Result speechParts (std::vector<juce::AudioBuffer<float>>& parts)
{
    // The first failed sentence ends the build with its error; parts already made stay in the
    // vector.
    for (const auto& sentence : sentences)
    {
        juce::AudioBuffer<float> speech;

        if (const auto spoken = speak (sentence.text, sentence.voice, sentence.speed, speech); spoken.failed())
            return spoken;

        parts.push_back (std::move (speech));
    }

    return juce::Result::ok();
}

//==============================================================================
/** Drum and bass voices, each an AudioBuffer of one hit or note. */
struct Voices
{
    // A fixed seed, so each Voices object repeats the same noise and every build of the material
    // is the same.
    juce::Random random { 4711 };

    float noise() { return random.nextFloat() * 2.0f - 1.0f; }

    juce::AudioBuffer<float> kick()
    {
        juce::AudioBuffer<float> hit (1, samples (0.45));
        double phase = 0.0;

        for (int i = 0; i < hit.getNumSamples(); ++i)
        {
            const auto t = i / rate;
            // The pitch falls from 158 Hz towards 48 Hz with a 25 ms time constant; the phase is
            // accumulated so the sweep stays continuous.
            phase += (48.0 + 110.0 * std::exp (-t / 0.025)) / rate;
            const auto click = t < 0.003 ? 0.3 * noise() : 0.0;
            hit.setSample (0, i, (float) (std::sin (twoPi * phase) * std::exp (-t / 0.18) + click));
        }

        return hit;
    }

    /** A snare: body, crack and a ring at 900 Hz that outlasts both. */
    juce::AudioBuffer<float> snare()
    {
        juce::AudioBuffer<float> hit (1, samples (0.5));
        // The high-pass keeps state from sample to sample, so it must run over the noise in order.
        FilterBand crack;
        crack.configure (FilterType::highPass, rate, 1500.0, 0.7, 0.0);

        for (int i = 0; i < hit.getNumSamples(); ++i)
        {
            const auto t = i / rate;
            const auto body = 0.5 * std::sin (twoPi * 190.0 * t) * std::exp (-t / 0.04);
            const auto snap = 0.8 * crack.processSample (noise()) * std::exp (-t / 0.06);
            // The ring decays with 0.22 s against 40 and 60 ms for body and crack, so late in the
            // hit it alone remains.
            const auto ring = 0.22 * std::sin (twoPi * 900.0 * t) * std::exp (-t / 0.22);
            hit.setSample (0, i, (float) (body + snap + ring));
        }

        return hit;
    }

    /** Stereo noise above a frequency, different in each channel, with a short rise
        and an exponential decay: hats and crashes. */
    juce::AudioBuffer<float> wideNoise (double seconds, double above, double decay)
    {
        juce::AudioBuffer<float> hit (2, samples (seconds));
        // One filter per channel, each fed its own draws from the noise, so left and right differ.
        FilterBand left, right;
        left.configure (FilterType::highPass, rate, above, 0.7, 0.0);
        right.configure (FilterType::highPass, rate, above, 0.7, 0.0);

        for (int i = 0; i < hit.getNumSamples(); ++i)
        {
            const auto t = i / rate;
            // Rises linearly over 4 ms, then decays exponentially with the given time constant.
            const auto envelope = std::min (1.0, t / 0.004) * std::exp (-t / decay);
            hit.setSample (0, i, (float) (left.processSample (noise()) * envelope));
            hit.setSample (1, i, (float) (right.processSample (noise()) * envelope));
        }

        return hit;
    }

    juce::AudioBuffer<float> hat() { return wideNoise (0.08, 7000.0, 0.02); }

    /** A crash: a long, bright, wide wash. */
    juce::AudioBuffer<float> crash() { return wideNoise (2.0, 4000.0, 0.6); }

    /** A bass note: harmonics falling off at 1/k^brightness, with a pluck envelope. The
        fundamental can be lifted, as a room mode lifts one note. */
    static juce::AudioBuffer<float> bassNote (double frequency, double seconds, double brightness,
                                              double fundamentalLift = 1.0)
    {
        // One period of the harmonics, summed once and read back at the note's phase.
        constexpr int tableSize = 4096;
        // One extra entry repeats the start of the period, so interpolation at the last index can
        // read index + 1.
        std::vector<float> period (tableSize + 1, 0.0f);

        // Only harmonics below 8 kHz are summed: for 55 Hz that is up to the 145th, at 145 × 55 =
        // 7975 Hz.
        for (int k = 1; k * frequency < 8000.0; ++k)
            for (int j = 0; j <= tableSize; ++j)
                period[(size_t) j] += (float) ((k == 1 ? fundamentalLift : 1.0) * std::sin (twoPi * k * j / tableSize)
                                               / std::pow (k, brightness));

        juce::AudioBuffer<float> note (1, samples (seconds));
        double phase = 0.0;

        for (int i = 0; i < note.getNumSamples(); ++i)
        {
            const auto t = i / rate;
            const auto position = phase * tableSize;
            // Phase stays in [0, 1), so index is at most tableSize - 1 and index + 1 stays in the
            // table.
            const auto index = (int) position;
            const auto value = period[(size_t) index]
                               + (float) (position - index) * (period[(size_t) index + 1] - period[(size_t) index]);
            phase += frequency / rate;
            phase -= std::floor (phase);

            // A 5 ms rise and a pluck that decays from 1 towards a 0.6 sustain over 150 ms. A 20
            // ms fade then brings the note to zero at its end.
            const auto envelope
                = std::min (1.0, t / 0.005) * (0.6 + 0.4 * std::exp (-t / 0.15)) * std::min (1.0, (seconds - t) / 0.02);
            note.setSample (0, i, (float) (0.5 * value * envelope));
        }

        return note;
    }
};

constexpr double beat = 0.5; // 120 BPM

/** Eight bars of drums: kick on 1 and 3, snare on 2 and 4, eighth-note hats, a crash
    on the first beat of bars 1 and 5 (from 0.25 s, so the first frames are not empty). */
void addDrums (TestMaterial& material, float kickGain = 1.0f)
{
    Voices voices;
    const auto kick = voices.kick(), snare = voices.snare();
    const auto start = 0.25;

    // 32 beats of 0.5 s fill the eight bars, ending at 16.25 s. b % 16 == 0 picks beats 0 and 16,
    // the first beats of bars 1 and 5.
    for (int b = 0; b < 32; ++b)
    {
        const auto at = start + b * beat;

        if (b % 2 == 0)
        {
            mixIn (material.audio, kick, samples (at), 0.9f * kickGain);
            // Kick marks cover the first 0.25 s of each kick, ring marks 0.4 s of each snare,
            // crash marks 1.2 s of each crash.
            material.marks["kick"].push_back (span (at, 0.25));
        }
        else
        {
            mixIn (material.audio, snare, samples (at), 0.7f);
            material.marks["ring"].push_back (span (at, 0.4));
        }

        // Two hats a beat, eighth notes; each call to hat draws fresh noise, so no two hats are
        // alike.
        for (int half = 0; half < 2; ++half)
            mixIn (material.audio, voices.hat(), samples (at + half * beat / 2), 0.05f);

        if (b % 16 == 0)
        {
            mixIn (material.audio, voices.crash(), samples (at), 0.7f);
            material.marks["crash"].push_back (span (at, 1.2));
        }
    }
}

const double bassLine[] = { 55.0, 65.41, 73.42, 82.41, 123.47, 98.0, 73.42, 55.0 };
constexpr int boomyNote = 4; // B2, near the 120 Hz room mode

/** Sixteen notes of a half second, the line twice, every other note accented. */
void addBassLine (TestMaterial& material, double start)
{
    for (int n = 0; n < 16; ++n)
    {
        // Notes 4 and 12 are the boomy one, and both fall on even n, so they are also accented.
        const auto noteIndex = n % 8;
        const auto accented = n % 2 == 0;
        const auto at = start + n * beat;
        const auto note = Voices::bassNote (bassLine[noteIndex], beat * 0.95, 1.6, noteIndex == boomyNote ? 3.0 : 1.0);

        // Accents at 0.5 against 0.16 for the others, about 10 dB apart.
        mixIn (material.audio, note, samples (at), accented ? 0.5f : 0.16f);
        // Marks start 20 ms after each onset and last 0.45 s, so they skip the attack and end
        // before the next note.
        material.marks[accented ? "loud" : "soft"].push_back (span (at + 0.02, beat * 0.9));

        if (noteIndex == boomyNote)
            material.marks["boom"].push_back (span (at + 0.02, beat * 0.9));
    }
}

/** Wide chords, strummed on each bar: saw waves detuned between the channels, with a
    bright, harsh pick at each strum; and held keys in the middle. */
void addWideChords (TestMaterial& material, double start, int bars)
{
    Voices voices;
    const double chord[] = { 220.0, 277.18, 329.63 };
    FilterBand pickLeft, pickRight;
    // A band-pass per channel, each fed its own noise, so the pick differs between left and right.
    pickLeft.configure (FilterType::bandPass, rate, 4000.0, 1.2, 0.0);
    pickRight.configure (FilterType::bandPass, rate, 4000.0, 1.2, 0.0);

    // Stops at the buffer's end or after bars × 4 beats, whichever comes first; the audio must
    // have two channels.
    for (int i = samples (start); i < std::min (material.audio.getNumSamples(), samples (start + bars * 4 * beat)); ++i)
    {
        const auto t = i / rate - start;
        // Time within the bar: both the pick's 80 ms decay and the chord level's 0.6 s decay
        // restart from it each bar.
        const auto inBar = std::fmod (t, 4 * beat);
        const auto strum = std::exp (-inBar / 0.08);
        double left = 0.0, right = 0.0;

        for (const auto f : chord)
        {
            // A sawtooth per chord note, 0.3 % sharp on the left and 0.3 % flat on the right with
            // a phase offset, so the chords carry side content.
            left += std::fmod (t * f * 1.003, 1.0) - 0.5;
            right += std::fmod (t * f * 0.997 + 0.3, 1.0) - 0.5;
        }

        // Keys in the middle thicken the low mids, as a dense arrangement does.
        double keys = 0.0;

        for (const auto f : { 130.81, 164.81, 196.0 })
            keys += std::sin (twoPi * f * t) + 0.5 * std::sin (twoPi * 2.0 * f * t);

        const auto level = 0.25 * (0.5 + 0.5 * std::exp (-inBar / 0.6));
        // The keys go equally into both channels, so they add to the mid only.
        material.audio.addSample (
            0, i, (float) (level * left + 0.5 * strum * pickLeft.processSample (voices.noise()) + 0.12 * keys));
        material.audio.addSample (
            1, i, (float) (level * right + 0.5 * strum * pickRight.processSample (voices.noise()) + 0.12 * keys));
    }
}

void normalise (juce::AudioBuffer<float>& audio, float peak)
{
    // Scales by the peak across all channels, so a stereo buffer keeps its balance; a silent
    // buffer is left as it is.
    if (const auto magnitude = audio.getMagnitude (0, audio.getNumSamples()); magnitude > 0.0f)
        audio.applyGain (peak / magnitude);
}
} // namespace

//==============================================================================
juce::String TestMaterial::getName (Kind kind)
{
    switch (kind)
    {
        case Kind::speech: return "speech";
        case Kind::speechDynamics: return "speech, loud and soft";
        case Kind::speechRumble: return "speech with stand bumps";
        case Kind::drums: return "drums";
        case Kind::bass: return "bass line";
        case Kind::kickAndBass: return "bass, kick on the sidechain";
        case Kind::mix: return "mix";
    }

    return {};
}

juce::Result TestMaterial::create (Kind kind, TestMaterial& material)
{
    // Reset first, so a reused material keeps no marks or sidechain from before.
    material = {};
    material.name = getName (kind);

    switch (kind)
    {
        case Kind::speech:
        case Kind::speechDynamics:
        case Kind::speechRumble:
        {
            std::vector<juce::AudioBuffer<float>> parts;

            if (const auto spoken = speechParts (parts); spoken.failed())
                return spoken;

            if (kind == Kind::speechDynamics)
            {
                // Follows each part's start as joined lays them out with its 0.3 s gap. The soft
                // marks match the joined audio only while both gaps agree.
                int position = 0;

                for (size_t i = 0; i < parts.size(); ++i)
                {
                    // The odd sentences, the sparse ones, are lowered by 18 dB.
                    if (i % 2 == 1)
                    {
                        parts[i].applyGain (juce::Decibels::decibelsToGain (-18.0f));
                        material.marks["soft"].push_back ({ position, position + parts[i].getNumSamples() });
                    }

                    position += parts[i].getNumSamples() + samples (0.3);
                }
            }

            material.audio = joined (parts, 0.3);

            if (kind == Kind::speechRumble)
            {
                // Bumps on the stand: 32 Hz thumps, as loud as the voice's peaks.
                const auto peak = material.audio.getMagnitude (0, material.audio.getNumSamples());
                juce::AudioBuffer<float> thump (1, samples (0.4));

                for (int i = 0; i < thump.getNumSamples(); ++i)
                    thump.setSample (0, i,
                                     (float) (std::sin (twoPi * 32.0 * i / rate) * std::exp (-(i / rate) / 0.12)));

                // A thump every 2.3 s from 1.1 s, only where all 0.4 s of it fits. Each is scaled
                // to the voice's peak, taken before any thump.
                for (double at = 1.1; at + 0.4 < material.audio.getNumSamples() / rate; at += 2.3)
                {
                    mixIn (material.audio, thump, samples (at), peak);
                    material.marks["rumble"].push_back (span (at, 0.25));
                }
            }

            break;
        }

        case Kind::drums:
            material.audio.setSize (2, samples (16.5));
            material.audio.clear();
            addDrums (material);
            break;

        case Kind::bass:
            material.audio.setSize (1, samples (8.5));
            material.audio.clear();
            addBassLine (material, 0.25);
            break;

        case Kind::kickAndBass:
        {
            // Legato notes of two beats, bright enough to carry harmonics to 8 kHz.
            material.audio.setSize (1, samples (16.5));
            material.audio.clear();

            // Sixteen notes of 1 s each from 0.25 s, with the boomy note an octave down.
            // Brightness 1 keeps harmonics louder than the bass line's 1.6.
            for (int n = 0; n < 16; ++n)
                mixIn (material.audio,
                       Voices::bassNote (bassLine[n % 8] * (n % 8 == boomyNote ? 0.5 : 1.0), 2 * beat, 1.0),
                       samples (0.25 + n * 2 * beat), 0.5f);

            // A second TestMaterial is used only for its audio buffer, which becomes the
            // sidechain.
            TestMaterial kicks;
            kicks.audio.setSize (1, material.audio.getNumSamples());
            kicks.audio.clear();
            Voices voices;
            const auto kick = voices.kick();

            // A kick on every one of the 32 beats, into the sidechain alone; the kick marks go on
            // the main material.
            for (int b = 0; b < 32; ++b)
            {
                mixIn (kicks.audio, kick, samples (0.25 + b * beat), 1.0f);
                material.marks["kick"].push_back (span (0.25 + b * beat, 0.25));
            }

            material.sidechain = std::move (kicks.audio);
            break;
        }

        case Kind::mix:
        {
            std::vector<juce::AudioBuffer<float>> parts;

            if (const auto spoken = speechParts (parts); spoken.failed())
                return spoken;

            material.audio.setSize (2, samples (16.5));
            material.audio.clear();
            addDrums (material, 0.8f);
            // Only the kick mark stays from the drums and none from the bass lines; the dense mark
            // is added below.
            material.marks.erase ("crash");
            material.marks.erase ("ring");
            addBassLine (material, 0.25);
            // Two bass lines of 8 s each cover the 16 s of drums.
            addBassLine (material, 8.25);
            material.marks.erase ("loud");
            material.marks.erase ("soft");
            material.marks.erase ("boom");

            // The voice through the whole mix, the wide chords in its second half.
            const auto voice = joined ({ parts[0], parts[1], parts[2] }, 0.5);
            // The first three sentences, joined with half-second gaps, start at 0.5 s at half
            // gain.
            mixIn (material.audio, voice, samples (0.5), 0.5f);
            // Four bars, 8 s, from 8.25 s; the dense mark covers the same 8 s.
            addWideChords (material, 8.25, 4);
            material.marks["dense"].push_back (span (8.25, 8.0));
            break;
        }
    }

    // Every kind ends at a peak of 1; atPeak sets the level each run uses.
    normalise (material.audio, 1.0f);

    // Only kickAndBass fills the sidechain; it is normalised on its own.
    if (material.sidechain.getNumSamples() > 0)
        normalise (material.sidechain, 1.0f);

    return juce::Result::ok();
}

juce::AudioBuffer<float> TestMaterial::levelRamp()
{
    juce::AudioBuffer<float> ramp (1, samples (20.0));
    FilterBand hiss;
    hiss.configure (FilterType::bandPass, rate, 7000.0, 1.5, 0.0);
    Voices voices;

    for (int i = 0; i < ramp.getNumSamples(); ++i)
        ramp.setSample (0, i, (float) hiss.processSample (voices.noise()));

    // Each second normalised to its own peak on the way up.
    for (int second = 0; second < 20; ++second)
    {
        // Dividing by each second's own peak makes the noise follow the ramp. Second 0 goes from
        // about -40 to -38 dBFS and second 19 from -2 to 0, each second starting where the one
        // before ended.
        const auto start = samples (second), length = samples (1.0);
        const auto peak = ramp.getMagnitude (start, length);
        ramp.applyGainRamp (start, length, juce::Decibels::decibelsToGain (-40.0f + 2.0f * (float) second) / peak,
                            juce::Decibels::decibelsToGain (-38.0f + 2.0f * (float) second) / peak);
    }

    return ramp;
}

bool TestMaterial::writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
        file.createOutputStream().release(), sampleRate, (unsigned int) audio.getNumChannels(), 32, {}, 0));
    // False when the writer cannot be made or the write fails.
    return writer != nullptr && writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

TestMaterial TestMaterial::atPeak (double dbfs) const
{
    auto copy = *this;
    const auto gain = juce::Decibels::decibelsToGain ((float) dbfs);
    normalise (copy.audio, gain);

    // The sidechain is set to the same peak on its own, not by the audio's gain.
    if (copy.sidechain.getNumSamples() > 0)
        normalise (copy.sidechain, gain);

    return copy;
}
