/*
 * Runs the engine and LiteralDynamicEq side by side on the same two seconds of test signal, over
 * 21 type and destination pairs and nine mixed cases. The engine's parameter values are read back
 * and copied into the reference's Settings, so both start from identical numbers. Any main-channel
 * sample more than 1e-6 from the reference fails the case. Each case also prints its largest
 * difference and how many samples differ at all.
 */
#include "ProcessorTestHelpers.h"
#include "bench/LiteralDynamicEq.h"

#include <algorithm>
#include <iostream>

// The engine may compute its coefficients any way it likes (cheaper sines and powers,
// reciprocals instead of divisions), but every output sample must stay within 1e-6 of
// the plain formulas in double precision with the standard library's functions.

using namespace orvotest;

namespace
{
// Filled positionally in declaration order, so { 3, 2, 0, true, true, ... } means type 3,
// destination 2, midSide 0, modulator EQ on, sidechain on. Fields left out keep these defaults.
struct Case
{
    int type, destination, midSide = 2;
    bool modEq = false, sidechain = false, inverse = false, mono = false;
    float minimum = 0.0f;
    // The threshold stage: mode 0 is off.
    int thresholdMode = 0;
    float thresholdDb = -18.0f, rangeDb = 12.0f, kneeDb = 6.0f;
    bool rms = false;
};

// Fills every channel from the same offset-seeded generator, so each block is reproducible and the
// engine and reference receive identical samples.
void fillTestSignal (juce::AudioBuffer<float>& buffer, int offset)
{
    juce::Random random (offset + 1);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto t = offset + i;
            // Loud for the first 6000 of every 18000 samples and quiet otherwise, e.g. t = 20000
            // gives 20000 / 6000 = 3 and 3 % 3 = 0, so 0.9. The sine's phase grows as 1e-5 t²,
            // wrapped by fmod, and is shifted by the channel index.
            const auto burst = (t / 6000) % 3 == 0 ? 0.9f : 0.15f;
            buffer.setSample (ch, i,
                              burst
                                  * (0.6f * (float) std::sin (std::fmod (1.0e-5 * t * t, 6.283) + ch)
                                     + 0.4f * (random.nextFloat() - 0.5f)));
        }
}
} // namespace

TEST (LiteralReferenceTest, EngineOutputStaysWithinAMillionthOfThePlainFormulas)
{
    std::vector<Case> cases;

    for (int type = 0; type < 7; ++type)
        for (int destination = 0; destination < 3; ++destination)
            cases.push_back ({ type, destination });

    // Type 3, destination 2, mode 0, modulator EQ and sidechain on, minimum 20.
    cases.push_back ({ 3, 2, 0, true, true, false, false, 20.0f });
    cases.push_back ({ 5, 1, 1, true, false, true, false, 50.0f });
    // The only mono case: type 6, destination 0, mode 3, minimum 0.
    cases.push_back ({ 6, 0, 3, false, false, false, true, 0.0f });
    cases.push_back ({ 1, 0, 4, true, false, true, false, 100.0f });

    // The threshold stage against its law written out in the reference: fixed and
    // automatic thresholds, hard and soft knees, RMS alone, inverted, keyed.
    cases.push_back ({ 3, 2, 2, true, false, false, false, 0.0f, 1, -12.0f, 12.0f, 6.0f });
    // Here the positional fields reach the threshold stage: mode 2, threshold 3 dB, range 18 dB,
    // knee 0 and RMS detection on.
    cases.push_back ({ 5, 0, 0, false, false, false, false, 10.0f, 2, 3.0f, 18.0f, 0.0f, true });
    cases.push_back ({ 6, 1, 2, false, false, true, false, 0.0f, 1, -9.0f, 24.0f, 12.0f });
    cases.push_back ({ 1, 2, 3, false, false, false, false, 0.0f, 0, -18.0f, 12.0f, 6.0f, true });
    cases.push_back ({ 3, 0, 2, true, true, true, true, 20.0f, 2, -3.0f, 9.0f, 4.0f });

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("type " + std::to_string (c.type) + ", destination " + std::to_string (c.destination) + ", mode "
                      + std::to_string (c.midSide) + ", threshold mode " + std::to_string (c.thresholdMode));

        // A mono processor has one main channel, so its sidechain sits at buffer index 1 instead
        // of 2, and the reference call below picks it accordingly.
        auto processor = makeProcessor (c.mono ? 1 : 2, 1, 48000.0, 512);
        const std::pair<const char*, float> values[] = {
            { "type", (float) c.type },
            { "moddestination", (float) c.destination },
            { "frequency", 2500.0f },
            { "q", 2.0f },
            { "gain", c.destination == 2 ? -12.0f : 9.0f },
            { "attack", 3.0f },
            { "release", 80.0f },
            { "modmakeupgain", 6.0f },
            { "modeq", c.modEq ? 1.0f : 0.0f },
            { "modtype", 2.0f },
            { "modfrequency", 3000.0f },
            { "sidechain", c.sidechain ? 1.0f : 0.0f },
            { "midside", (float) c.midSide },
            { "modminimum", c.minimum },
            { "inverse", c.inverse ? 1.0f : 0.0f },
            { "output", -3.0f },
            { "thresholdmode", (float) c.thresholdMode },
            { "threshold", c.thresholdDb },
            { "range", c.rangeDb },
            { "knee", c.kneeDb },
            { "detection", c.rms ? 1.0f : 0.0f },
        };

        for (const auto& [id, value] : values)
            setParameter (*processor, id, value);

        // Reads each value back from the processor after setParameter, so the reference receives
        // the stored values rather than the requested ones.
        const auto value = [&] (const char* id) { return processor->parameters.getRawParameterValue (id)->load(); };

        LiteralDynamicEq::Settings settings;
        settings.type = c.type;
        settings.destination = c.destination;
        settings.frequency = value ("frequency");
        settings.q = value ("q");
        settings.gainDb = value ("gain");
        settings.attackMs = value ("attack");
        settings.releaseMs = value ("release");
        settings.makeupGainDb = value ("modmakeupgain");
        settings.modEq = c.modEq;
        // Matches the modtype of 2 set on the processor above.
        settings.modType = 2;
        settings.modFrequency = value ("modfrequency");
        settings.modQ = value ("modq");
        settings.modGainDb = value ("modgain");
        settings.sidechain = c.sidechain;
        settings.midSide = c.midSide;
        settings.minimumPercent = value ("modminimum");
        settings.inverse = c.inverse;
        settings.outputDb = value ("output");
        settings.thresholdMode = c.thresholdMode;
        settings.thresholdDb = value ("threshold");
        settings.rangeDb = value ("range");
        settings.kneeDb = value ("knee");
        settings.rms = c.rms;

        // Same 48 kHz rate as the processor.
        LiteralDynamicEq literal (settings, 48000.0);
        auto buffer = makeBuffer (*processor, 512);
        juce::AudioBuffer<float> reference (buffer.getNumChannels(), 512);
        float largest = 0.0f;
        int differing = 0;

        for (int block = 0; block < 190; ++block) // two seconds
        {
            fillTestSignal (buffer, block * 512);
            // The reference copy is taken before processing, because the engine works on buffer in
            // place.
            reference.makeCopyOf (buffer);

            process (*processor, buffer);
            // The reference gets no right channel for mono and takes its sidechain from buffer
            // index 1 or 2.
            literal.process (reference.getWritePointer (0), c.mono ? nullptr : reference.getWritePointer (1),
                             reference.getReadPointer (c.mono ? 1 : 2), 512);

            for (int ch = 0; ch < (c.mono ? 1 : 2); ++ch)
                for (int i = 0; i < 512; ++i)
                {
                    const auto difference = std::abs (buffer.getSample (ch, i) - reference.getSample (ch, i));
                    largest = std::max (largest, difference);
                    // Counts every sample that is not bit-identical, even where it is within the
                    // tolerance.
                    differing += difference != 0.0f;
                }
        }

        EXPECT_LE (largest, 1.0e-6f);
        std::cout << "type " << c.type << ", destination " << c.destination << ", mode " << c.midSide
                  << ": largest difference " << largest << ", " << differing << " of " << 190 * 512 * (c.mono ? 1 : 2)
                  << " samples differ\n";
    }
}
