/*
 * Tests of the analyser feed: how a full fifo is handed over to fftData, how fifos are dropped
 * while the previous block is unread, how the window is scaled, and that the processor pushes its
 * first output channel only while an EditorPresence lives.
 */
#include "ProcessorTestHelpers.h"

using namespace orvotest;

TEST (AnalyserFeedTest, HandsOverEachFullFifoAndDropsWhileTheReaderLags)
{
    tesk::AnalyserFeed feed;

    for (int i = 0; i < tesk::AnalyserFeed::fftSize; ++i)
        feed.pushSample ((float) i);

    EXPECT_FALSE (feed.nextBlockReady) << "a block is offered when the next sample arrives";

    feed.fftData.back() = 99.0f;
    // This push finds the fifo full. Its 2048 samples are copied, the rest of fftData, which holds
    // the 99, is cleared, and -1 starts the next fifo at index 0.
    feed.pushSample (-1.0f);
    ASSERT_TRUE (feed.nextBlockReady);
    EXPECT_EQ (feed.fftData[0], 0.0f);
    EXPECT_EQ (feed.fftData[2047], 2047.0f);
    EXPECT_EQ (feed.fftData.back(), 0.0f) << "the second half is cleared for the FFT";
    EXPECT_EQ (feed.fifoIndex, 1);

    // The reader has not taken the block: the next full fifo is dropped.
    for (int i = 0; i < tesk::AnalyserFeed::fftSize; ++i)
        feed.pushSample (5.0f);

    // Unchanged, because nextBlockReady is still true. The fifo still restarts, so the final 5
    // lands at index 0.
    EXPECT_EQ (feed.fftData[0], 0.0f);

    feed.nextBlockReady = false;

    for (int i = 0; i < tesk::AnalyserFeed::fftSize; ++i)
        feed.pushSample (7.0f);

    // The last dropped fifo's final sample started this one.
    ASSERT_TRUE (feed.nextBlockReady);
    // Trace: after the drop, the fifo holds a 5 at index 0, the sevens fill 1 to 2047, and the
    // last seven triggers the handover.
    EXPECT_EQ (feed.fftData[0], 5.0f);
    EXPECT_EQ (feed.fftData[1], 7.0f);
    EXPECT_EQ (feed.fftData[2047], 7.0f);
}

TEST (AnalyserFeedTest, WindowIsANormalisedBlackman)
{
    tesk::AnalyserFeed feed;
    std::vector<float> ones ((size_t) tesk::AnalyserFeed::fftSize, 1.0f);
    feed.window.multiplyWithWindowingTable (ones.data(), ones.size());

    double sum = 0.0;
    for (auto v : ones)
        sum += v;

    // The window is normalised so that the table sums to its length, which is 2048 here.
    EXPECT_NEAR (sum, 2048.0, 0.05);
    EXPECT_NEAR (ones.front(), 0.0f, 1e-6f);
}

TEST (AnalyserFeedTest, ProcessorFeedsTheFirstOutputChannelOnlyWhileAnEditorIsOpen)
{
    auto processor = makeProcessor();
    setParameter (*processor, "output", -6.0f);

    auto buffer = makeBuffer (*processor, 512);
    fillConstant (buffer, 0, 0.5f);
    process (*processor, buffer);
    // No editor is present, so nothing reaches the fifo.
    EXPECT_EQ (processor->analyserFeed.fifoIndex, 0);

    {
        const DynamicEqAudioProcessor::EditorPresence editor (*processor);
        fillConstant (buffer, 0, 0.5f);
        fillConstant (buffer, 1, 0.1f);
        process (*processor, buffer);

        EXPECT_EQ (processor->analyserFeed.fifoIndex, 512);
        // Channel 0's 0.5 after the -6 dB output is about 0.2506; channel 1's 0.1 is not used.
        EXPECT_NEAR (processor->analyserFeed.fifo[511], 0.5f * juce::Decibels::decibelsToGain (-6.0f), 1e-5f);
    }

    process (*processor, buffer);
    // Once EditorPresence is gone, the index does not move.
    EXPECT_EQ (processor->analyserFeed.fifoIndex, 512);
}
