/*
 * Drives the dynamic EQ processor one block or many at a time through the shared helpers and
 * checks its audio path from outside. It covers channel routing and output gain, bypass, the
 * modulator preview, recovery from non-finite samples, empty blocks, re-preparing, allocation on
 * the audio thread, block-size independence, and hosts whose channel counts differ between blocks.
 * Most tests build a fresh processor with makeProcessor, set parameters by ID with setParameter,
 * and fill a buffer with sines. They then compare the processed buffer against a copy of the input
 * or a computed expectation. Some tests also read internal state to show what a block changed or
 * left alone: the envelope level, the live band's frequency and the analyser FIFO index.
 */
#include "ProcessorTestHelpers.h"
#include "tests/AllocationCounter.h"

#include <limits>
#include <thread>

using namespace orvotest;

namespace
{
// Block length shared by most tests: makeFlatProcessor prepares for it, and the buffers and
// per-sample checks use it.
constexpr int blockSize = 256;
// The linear gain for the -6 dB output setting, about 0.501 since 10^(-6/20) ≈ 0.5012. The
// expected lambdas multiply by it, so they use the same float conversion as the processor.
const float minusSixDb = juce::Decibels::decibelsToGain (-6.0f);

/** Stereo or mono processor with a flat band that does not move: gain 0 dB, minimum 100 %. */
std::unique_ptr<DynamicEqAudioProcessor> makeFlatProcessor (int mainChannels)
{
    // The second argument is the sidechain channel count, as the preview test uses it, so a stereo
    // flat processor has a third buffer channel.
    auto processor = makeProcessor (mainChannels, 1, 48000.0, blockSize);
    setParameter (*processor, "modminimum", 100.0f);
    return processor;
}
} // namespace

// Each case sets a mid/side mode and -6 dB of output gain on a flat band, then checks every sample
// against its lambda. Because the band itself changes nothing, any difference from the input comes
// from the output gain and from which channels or mid/side parts it reaches.
TEST (BlockProcessingTest, ChannelRoutingAndOutputGain)
{
    struct Case
    {
        const char* what;
        int channels;
        // Value written to the midside parameter; the case labels tie 0 to Mid, 1 to Side, 2 to
        // All, 3 to L and 4 to R.
        float midSide;
        // Expected output from the input (l, r) with output gain g, band flat.
        std::function<std::pair<float, float> (float l, float r, float g)> expected;
    };

    const Case cases[] = {
        { "All scales both channels", 2, 2.0f,
          [] (float l, float r, float g) {
              return std::pair { l * g, r * g };
          } },
        { "L scales only the left", 2, 3.0f,
          [] (float l, float r, float g) {
              return std::pair { l * g, r };
          } },
        { "R scales only the right", 2, 4.0f,
          [] (float l, float r, float g) {
              return std::pair { l, r * g };
          } },
        { "Mid scales the mid signal only", 2, 0.0f,
          [] (float l, float r, float g)
          {
              // Mid and side are half the sum and half the difference, so m + s and m - s rebuild
              // the channels. For example, l 0.5 and r 0.3 give m 0.4 and s 0.1; with g 0.5 the
              // outputs are 0.3 and 0.1.
              const auto m = (l + r) * 0.5f, s = (l - r) * 0.5f;
              return std::pair { m * g + s, m * g - s };
          } },
        { "Side scales the side signal only", 2, 1.0f,
          [] (float l, float r, float g)
          {
              const auto m = (l + r) * 0.5f, s = (l - r) * 0.5f;
              // Same split with the gain on the side part only, so two identical channels would
              // pass unchanged.
              return std::pair { m + s * g, m - s * g };
          } },
        { "mono bus with mode R still processes its channel", 1, 4.0f,
          [] (float l, float, float g) {
              // The second value is ignored, because for a mono bus the checking loop compares
              // channel 0 alone.
              return std::pair { l * g, 0.0f };
          } },
    };

    for (const auto& c : cases)
    {
        auto processor = makeFlatProcessor (c.channels);
        setParameter (*processor, "midside", c.midSide);
        setParameter (*processor, "output", -6.0f);

        auto buffer = makeBuffer (*processor, blockSize);
        // The arguments are amplitude and frequency in cycles per sample. The right channel gets a
        // different amplitude and frequency, so that in stereo both mid and side carry signal.
        fillSine (buffer, 0, 0.5f, 0.01);

        // Only stereo cases fill a second main channel; for mono the expectation treats the right
        // input as zero.
        if (c.channels == 2)
            fillSine (buffer, 1, 0.3f, 0.023);

        // Copy taken before processing, because process works on the buffer in place.
        const auto input = buffer;
        process (*processor, buffer);

        for (int i = 0; i < blockSize; ++i)
        {
            const auto l = input.getSample (0, i);
            const auto r = c.channels == 2 ? input.getSample (1, i) : 0.0f;
            const auto [expectedLeft, expectedRight] = c.expected (l, r, minusSixDb);

            // A tolerance of 1e-6 absorbs rounding differences between the processor's arithmetic
            // and the lambda's.
            ASSERT_NEAR (buffer.getSample (0, i), expectedLeft, 1e-6f) << c.what << ", sample " << i;

            if (c.channels == 2)
            {
                ASSERT_NEAR (buffer.getSample (1, i), expectedRight, 1e-6f) << c.what << ", sample " << i;
            }
        }
    }
}

// Channels of opposite sign have no mid part, since (0.5 + -0.5) / 2 = 0. Mid mode at -6 dB
// therefore scales nothing, and both channels must match their input to within float equality.
TEST (BlockProcessingTest, MidModeLetsOppositeChannelsThrough)
{
    auto processor = makeFlatProcessor (2);
    setParameter (*processor, "midside", 0.0f);
    setParameter (*processor, "output", -6.0f);

    auto buffer = makeBuffer (*processor, blockSize);
    fillSine (buffer, 0, 0.5f, 0.01);
    fillSine (buffer, 1, -0.5f, 0.01);
    const auto input = buffer;

    process (*processor, buffer);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_FLOAT_EQ (buffer.getSample (ch, i), input.getSample (ch, i));
}

// Eight consecutive blocks at default settings must each stay within 1e-6 of their input. The last
// fillSine argument offsets the sine by the samples already played, so the processor sees one
// continuous waveform rather than a restart each block.
TEST (BlockProcessingTest, DefaultSettingsLeaveTheSignalAsItWas)
{
    auto processor = makeProcessor();
    auto buffer = makeBuffer (*processor, blockSize);

    for (int block = 0; block < 8; ++block)
    {
        fillSine (buffer, 0, 0.8f, 0.013, block * blockSize);
        fillSine (buffer, 1, 0.4f, 0.051, block * blockSize);
        const auto input = buffer;

        process (*processor, buffer);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_NEAR (buffer.getSample (ch, i), input.getSample (ch, i), 1e-6f);
    }
}

// One active block at +12 dB band gain and +6 dB output builds up state. Then the processor is
// disabled, and the next block must come out byte-identical on every buffer channel. The envelope
// level, live band frequency and analyser FIFO index must also keep the values the first block
// left.
TEST (BlockProcessingTest, DisabledPassesTheSignalBitForBitAndFreezesTheModulator)
{
    auto processor = makeProcessor();
    setParameter (*processor, "gain", 12.0f);
    setParameter (*processor, "output", 6.0f);
    // The editor stays open for both blocks; the test deletes it itself before returning.
    processor->createEditorIfNeeded();

    auto buffer = makeBuffer (*processor, blockSize);
    fillSine (buffer, 0, 0.9f, 0.01);
    fillSine (buffer, 1, 0.7f, 0.02);
    process (*processor, buffer);

    const auto level = processor->envelope.getLevel();
    const auto frequency = processor->liveBand.getFrequency();
    const auto fifoIndex = processor->analyserFeed.fifoIndex;

    setParameter (*processor, "enable", 0.0f);
    fillSine (buffer, 0, 0.9f, 0.01);
    fillSine (buffer, 1, 0.7f, 0.02);
    // Channel 2 is filled as well, so the byte comparison below covers the sidechain too.
    fillSine (buffer, 2, 1.0f, 0.03);
    const auto input = buffer;

    process (*processor, buffer);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        EXPECT_EQ (std::memcmp (buffer.getReadPointer (ch), input.getReadPointer (ch), sizeof (float) * blockSize), 0);

    EXPECT_EQ (processor->envelope.getLevel(), level);
    EXPECT_EQ (processor->liveBand.getFrequency(), frequency);
    EXPECT_EQ (processor->analyserFeed.fifoIndex, fifoIndex);

    delete processor->getActiveEditor();
}

// With preview on, the outputs carry the modulator's input times the 6 dB makeup gain instead of
// the processed audio, the output gain has no effect, and the envelope does not move.
TEST (BlockProcessingTest, PreviewPlaysTheModulatorSignal)
{
    // g = 10^(6/20) ≈ 1.995, the makeup gain the preview must apply.
    const auto g = juce::Decibels::decibelsToGain (6.0f);

    struct Case
    {
        const char* what;
        int mainChannels;
        int sidechainChannels;
        bool sidechainOn;
        // Which input channel each output should carry, times the makeup gain.
        int leftSource, rightSource;
    };

    // Sources are buffer channel indices, and with two main channels index 2 is the sidechain; -1
    // leaves the second output unchecked against a source. In the third case the sidechain is
    // requested without a sidechain bus, and the main input is expected instead.
    const Case cases[] = {
        { "input, stereo", 2, 1, false, 0, 1 },
        { "sidechain on both channels", 2, 1, true, 2, 2 },
        { "sidechain on but absent: the input", 2, 0, true, 0, 1 },
        { "mono: only the first channel", 1, 1, false, 0, -1 },
    };

    for (const auto& c : cases)
    {
        auto processor = makeProcessor (c.mainChannels, c.sidechainChannels, 48000.0, blockSize);
        setParameter (*processor, "modpreview", 1.0f);
        setParameter (*processor, "modmakeupgain", 6.0f);
        setParameter (*processor, "sidechain", c.sidechainOn ? 1.0f : 0.0f);
        setParameter (*processor, "output", -12.0f); // the preview ignores it

        auto buffer = makeBuffer (*processor, blockSize);

        // Each channel gets its own amplitude and frequency, e.g. channel 2 gets 0.4 at 0.03
        // cycles per sample, so a swapped source fails the comparison.
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            fillSine (buffer, ch, 0.2f + 0.1f * (float) ch, 0.01 * (ch + 1));

        const auto input = buffer;
        const auto levelBefore = processor->envelope.getLevel();
        process (*processor, buffer);

        for (int i = 0; i < blockSize; ++i)
        {
            ASSERT_FLOAT_EQ (buffer.getSample (0, i), input.getSample (c.leftSource, i) * g) << c.what;

            // In the mono case buffer channel 1 is the sidechain input, and it must come out with
            // exactly its input values.
            if (c.rightSource >= 0)
            {
                ASSERT_FLOAT_EQ (buffer.getSample (1, i), input.getSample (c.rightSource, i) * g) << c.what;
            }
            else if (buffer.getNumChannels() > 1)
            {
                ASSERT_EQ (buffer.getSample (1, i), input.getSample (1, i)) << c.what << ": sidechain untouched";
            }
        }

        EXPECT_EQ (processor->envelope.getLevel(), levelBefore) << c.what << ": the modulator stands still";
    }
}

// With the modulator EQ on, the preview filters each channel on its own. Mod type 6 at 200 Hz,
// which the messages treat as a low pass, must nearly silence the 5 kHz left channel and keep the
// 50 Hz right channel near its 0.5 amplitude.
TEST (BlockProcessingTest, PreviewWithModulatorEqFiltersEachChannel)
{
    auto processor = makeProcessor (2, 1, 48000.0, blockSize);
    setParameter (*processor, "modpreview", 1.0f);
    setParameter (*processor, "modeq", 1.0f);
    setParameter (*processor, "modtype", 6.0f);
    setParameter (*processor, "modfrequency", 200.0f);

    // 4096 samples, so the half measured below lies well after the filter's start-up.
    auto buffer = makeBuffer (*processor, 4096);
    fillSine (buffer, 0, 0.5f, 5000.0 / 48000.0);
    fillSine (buffer, 1, 0.5f, 50.0 / 48000.0);
    process (*processor, buffer);

    // Peak absolute value of samples 2048 to 4095 of one channel.
    const auto tail = [&] (int ch) { return buffer.getMagnitude (ch, 2048, 2048); };
    EXPECT_LT (tail (0), 0.01f) << "5 kHz is far above a 200 Hz low pass";
    EXPECT_GT (tail (1), 0.45f) << "50 Hz passes";
}

// The first 64 samples of the first block carry NaN or infinity. After four clean blocks, the
// envelope and every main output sample must be finite and the left channel audible again. A bad
// value caught in filter or envelope state would fail one of these checks.
TEST (BlockProcessingTest, NonFiniteInputDoesNotPoisonTheOutput)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    struct Case
    {
        const char* what;
        float midSide;
        bool sidechainOn, modEqOn;
        float bad;
    };

    for (const auto& c :
         { Case { "NaN, stereo", 2.0f, false, false, nan }, Case { "NaN, mid", 0.0f, false, true, nan },
           Case { "infinity, side", 1.0f, false, false, inf }, Case { "NaN in the sidechain", 2.0f, true, true, nan } })
    {
        auto processor = makeProcessor();
        setParameter (*processor, "gain", 9.0f);
        setParameter (*processor, "type", 6.0f);
        setParameter (*processor, "midside", c.midSide);
        setParameter (*processor, "sidechain", c.sidechainOn ? 1.0f : 0.0f);
        setParameter (*processor, "modeq", c.modEqOn ? 1.0f : 0.0f);

        auto buffer = makeBuffer (*processor, blockSize);
        fillSine (buffer, 0, 0.5f, 0.01);
        fillSine (buffer, 1, 0.5f, 0.02);
        fillSine (buffer, 2, 0.5f, 0.03);

        // The sidechain, channel 2, is always poisoned; the main channels are poisoned only when
        // the sidechain is off, so the keyed case feeds bad values to the detector alone.
        for (int i = 0; i < 64; ++i)
            for (int ch = 0; ch < 3; ++ch)
                if (ch == 2 || ! c.sidechainOn)
                    buffer.setSample (ch, i, c.bad);

        process (*processor, buffer);

        for (int block = 0; block < 4; ++block)
        {
            fillSine (buffer, 0, 0.5f, 0.01);
            fillSine (buffer, 1, 0.5f, 0.02);
            fillSine (buffer, 2, 0.5f, 0.03);
            process (*processor, buffer);
        }

        EXPECT_TRUE (std::isfinite (processor->envelope.getLevel())) << c.what;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << c.what << ", channel " << ch;

        EXPECT_GT (buffer.getMagnitude (0, 0, blockSize), 0.01f) << c.what << ": the band plays again";
    }
}

// A zero-length block on a mono main layout must still clear isStereo, which is set by hand
// beforehand, and must leave the envelope at zero. The buffer has two channels but no samples.
TEST (BlockProcessingTest, EmptyBlockOnlyUpdatesTheStereoFlag)
{
    auto processor = makeProcessor (1, 1);
    processor->isStereo = true;

    juce::AudioBuffer<float> buffer (2, 0);
    process (*processor, buffer);

    EXPECT_FALSE (processor->isStereo);
    EXPECT_EQ (processor->envelope.getLevel(), 0.0);
}

// One block of constant 0.5 with zero attack builds an envelope level. Re-preparing at 96 kHz with
// 128-sample blocks must move every listed band, the envelope, the analyser feed and
// currentSampleRate to the new rate while keeping that level.
TEST (BlockProcessingTest, PrepareReconfiguresWithoutClearingHistory)
{
    auto processor = makeProcessor();
    setParameter (*processor, "attack", 0.0f);

    auto buffer = makeBuffer (*processor, blockSize);
    fillConstant (buffer, 0, 0.5f);
    process (*processor, buffer);

    const auto level = processor->envelope.getLevel();
    processor->prepareToPlay (96000.0, 128);

    EXPECT_EQ (processor->envelope.getLevel(), level);
    EXPECT_EQ (processor->currentSampleRate, 96000.0);
    EXPECT_EQ (processor->analyserFeed.sampleRate, 96000.0);

    for (const auto* band : { &processor->liveBand, &processor->rightBand, &processor->displayBand,
                              &processor->modEqBand, &processor->previewBandLeft, &processor->previewBandRight })
        EXPECT_EQ (band->getSampleRate(), 96000.0);

    EXPECT_EQ (processor->envelope.getSampleRate(), 96000.0);
}

// Five parameter sets, each with and without an editor, run twenty blocks on a separate thread
// while frequency and type change before every block. Every allocation the counter records over
// that loop fails the test.
TEST (BlockProcessingTest, AudioPathAllocatesNothing)
{
    for (const bool withEditor : { false, true })
    {
        for (const auto& settings : { std::vector<std::pair<const char*, float>> {},
                                      { { "type", 6.0f }, { "midside", 0.0f }, { "modeq", 1.0f } },
                                      { { "moddestination", 2.0f }, { "gain", -9.0f }, { "inverse", 1.0f } },
                                      { { "modpreview", 1.0f }, { "modeq", 1.0f }, { "sidechain", 1.0f } },
                                      { { "enable", 0.0f } } })
        {
            auto processor = makeProcessor();

            if (withEditor)
                processor->createEditorIfNeeded();

            for (const auto& [id, value] : settings)
                setParameter (*processor, id, value);

            auto buffer = makeBuffer (*processor, 512);
            fillSine (buffer, 0, 0.5f, 0.01);
            fillSine (buffer, 1, 0.5f, 0.02);
            fillSine (buffer, 2, 0.5f, 0.03);

            // Parameters are looked up before the thread starts, so the lookups fall outside the
            // counted scope.
            auto* frequency = processor->parameters.getParameter ("frequency");
            // Listened to by the editor's enabling and by a row of choice buttons.
            auto* type = processor->parameters.getParameter ("type");
            juce::MidiBuffer midi;

            std::size_t allocationCount = 0;

            // The host's audio thread, with automation arriving between blocks.
            std::thread audio (
                [&]
                {
                    const ScopedAllocationCounter allocations;

                    for (int block = 0; block < 20; ++block)
                    {
                        frequency->setValueNotifyingHost ((float) block / 20.0f);
                        // block % 7 over 6 steps the normalised type through seven values from 0
                        // to 1, e.g. block 10 gives 3 / 6 = 0.5.
                        type->setValueNotifyingHost ((float) (block % 7) / 6.0f);
                        processor->processBlock (buffer, midi);
                    }

                    // Read while the counter still lives; join below makes this write visible to
                    // the test thread before the check.
                    allocationCount = allocations.getCount();
                });
            audio.join();

            EXPECT_EQ (allocationCount, 0u) << (withEditor ? "editor open" : "no editor");

            delete processor->getActiveEditor();
        }
    }
}

// The same 8192-sample signal goes through host blocks of 1, 37, 64 and 4096 samples on processors
// prepared for 64. For both parameter sets, the first two channels must be bit-identical to the
// 1-sample run, including blocks larger than the prepared size.
TEST (BlockProcessingTest, BlockSizeDoesNotChangeTheResultEvenPastThePreparedSize)
{
    // The plain law, and the stage with an automatic threshold, whose programme level
    // steps every 32 samples of the stream however the blocks cut it.
    const std::vector<std::vector<std::pair<const char*, float>>> settings {
        { { "gain", 9.0f }, { "moddestination", 2.0f }, { "modeq", 1.0f } },
        { { "gain", 9.0f },
          { "moddestination", 0.0f },
          { "thresholdmode", 2.0f },
          { "threshold", -3.0f },
          { "detection", 1.0f } },
    };

    for (const auto& parameters : settings)
    {
        std::vector<juce::AudioBuffer<float>> results;

        for (const auto hostBlockSize : { 1, 37, 64, 4096 })
        {
            auto processor = makeProcessor (2, 1, 48000.0, 64); // prepared for 64

            for (const auto& [id, value] : parameters)
                setParameter (*processor, id, value);

            auto signal = makeBuffer (*processor, 8192);
            fillSine (signal, 0, 0.7f, 0.013);
            fillSine (signal, 1, 0.4f, 0.031);

            // The left amplitude steps every 1500 samples through factors 0.2, 1.2 and 2.2. For
            // example, sample 3200 lies in step 3200 / 1500 = 2 and is scaled by 2.2, so the
            // envelope sees level changes within blocks.
            for (int i = 0; i < 8192; ++i)
                signal.getWritePointer (0)[i] *= 0.2f + (float) ((i / 1500) % 3);

            for (int start = 0; start < signal.getNumSamples(); start += hostBlockSize)
            {
                // Non-owning view of the signal starting at start, so processing writes back into
                // signal. The last block of 37 holds 8192 - 221 * 37 = 15 samples.
                juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), signal.getNumChannels(), start,
                                                std::min (hostBlockSize, signal.getNumSamples() - start));
                process (*processor, block);
            }

            // The processed signal is copied into results; index 0 holds the 1-sample run.
            results.push_back (signal);
        }

        for (size_t r = 1; r < results.size(); ++r)
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_EQ (
                    std::memcmp (results[0].getReadPointer (ch), results[r].getReadPointer (ch), sizeof (float) * 8192),
                    0)
                    << parameters[1].first << " " << parameters[1].second << ", block size " << r;
    }
}

namespace
{
// Returns false as soon as a sample is non-finite or its magnitude exceeds limit. It checks only
// the first channels, never more than the buffer has, and returns true for zero channels or zero
// samples.
bool allFiniteAndBounded (const juce::AudioBuffer<float>& buffer, int channels, float limit)
{
    for (int ch = 0; ch < juce::jmin (channels, buffer.getNumChannels()); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)) || std::abs (buffer.getSample (ch, i)) > limit)
                return false;

    return true;
}
} // namespace

// Three parts: every type and destination driven hard by DC and square waves, a sidechain request
// with no sidechain bus, and hosts with changing channel counts or no prepareToPlay. Every output
// must stay finite and within a bound.
TEST (BlockProcessingTest, ExtremeSignalsAndOddHostsKeepEveryOutputFinite)
{
    // DC and full-scale square waves through every type and destination at full gain.
    for (int type = 0; type < 7; ++type)
    {
        for (int destination = 0; destination < 3; ++destination)
        {
            auto processor = makeProcessor();

            for (const auto& [id, value] : { std::pair { "type", (float) type },
                                             { "moddestination", (float) destination },
                                             { "gain", 18.0f },
                                             { "q", 15.0f },
                                             { "frequency", 20.0f },
                                             { "modmakeupgain", 12.0f },
                                             { "attack", 0.0f },
                                             { "output", 18.0f } })
                setParameter (*processor, id, value);

            auto buffer = makeBuffer (*processor, 512);

            for (int block = 0; block < 40; ++block)
            {
                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                    for (int i = 0; i < 512; ++i)
                        buffer.setSample (ch, i,
                                          block < 20 ? 1.0f : (((block * 512 + i) / 240) % 2 == 0 ? 1.0f : -1.0f));

                process (*processor, buffer);
                // The bound of 1000 lies above the 36 dB of combined band and output gain, about
                // 63 times.
                ASSERT_TRUE (allFiniteAndBounded (buffer, 2, 1000.0f))
                    << "type " << type << ", destination " << destination << ", block " << block;
            }
        }
    }

    // Sidechain switched on with the sidechain bus disabled: the input drives it.
    {
        auto processor = makeProcessor (2, 0);
        setParameter (*processor, "sidechain", 1.0f);
        auto buffer = makeBuffer (*processor, 512);
        fillSine (buffer, 0, 0.5f, 0.01);
        fillSine (buffer, 1, 0.5f, 0.01);
        process (*processor, buffer);
        EXPECT_TRUE (allFiniteAndBounded (buffer, 2, 10.0f));
        EXPECT_GT (buffer.getMagnitude (0, 0, 512), 0.1f);
    }

    // A host that hands over fewer or more channels than the layout, block by block, and
    // one that never called prepareToPlay at all.
    {
        auto processor = makeProcessor();
        juce::MidiBuffer midi;

        // Buffers of 3, 1, 2, 0, 3 and 1 channels of 256 samples reach processBlock directly, with
        // no prepareToPlay between them.
        for (const auto channels : { 3, 1, 2, 0, 3, 1 })
        {
            juce::AudioBuffer<float> buffer (channels, 256);

            for (int ch = 0; ch < channels; ++ch)
                fillSine (buffer, ch, 0.5f, 0.02);

            processor->processBlock (buffer, midi);
            EXPECT_TRUE (allFiniteAndBounded (buffer, channels, 10.0f)) << channels << " channels";
        }

        // Built directly instead of through makeProcessor, so no prepareToPlay has run before its
        // block.
        DynamicEqAudioProcessor unprepared;
        juce::AudioBuffer<float> buffer (3, 512);
        fillSine (buffer, 0, 0.5f, 0.01);
        fillSine (buffer, 1, 0.5f, 0.01);
        unprepared.processBlock (buffer, midi);
        EXPECT_TRUE (allFiniteAndBounded (buffer, 2, 10.0f)) << "never prepared";
    }
}
