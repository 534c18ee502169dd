/*
 * Checks how tesk::SpectrumAnalyser maps, analyses and draws what an AnalyserFeed holds. Every
 * snapshot paints the analyser, and a paint takes a waiting block from the feed, clears
 * nextBlockReady and moves scopeData one third of the way towards the new spectrum. The fixture
 * gives the analyser the editor's 595 × 188 size, so the graph area is what remains inside
 * 20-pixel margins. Tests read pixels of snapshots and points of the spectrum path to check the
 * axes, the decay, the level of a known sine, where the outline ends at three sample rates, the
 * disabled look and a size below the margins.
 */
#include "widgets/graph/SpectrumAnalyser.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/lookandfeel/TeskColourIds.h"

#include <gtest/gtest.h>

using namespace orvotest;

namespace
{
/** Counts the calls of the drawing hook. */
struct CountingAnalyser : tesk::SpectrumAnalyser
{
    using tesk::SpectrumAnalyser::SpectrumAnalyser;
    // Counts each paint of the overlay so tests can see whether the subclass hook still runs.
    void paintOverGraph (juce::Graphics&) override { ++overdraws; }
    int overdraws = 0;
};

/** The editor's graph size: a 555 × 148 area inside the 20-pixel margin. */
struct AnalyserFixture : ::testing::Test
{
    // Bounds are set after the parent is sized, giving a graph area of 595 − 40 by 188 − 40 = 555
    // × 148.
    AnalyserFixture()
    {
        parent.addAndMakeVisible (analyser);
        parent.setSize (595, 188);
        analyser.setBounds (parent.getLocalBounds());
    }

    // Keeps only subpath starts and line ends, so closing elements add no points to the counts
    // below.
    std::vector<juce::Point<float>> spectrumPoints() const
    {
        std::vector<juce::Point<float>> points;

        for (juce::Path::Iterator it (analyser.getSpectrumPath()); it.next();)
            if (it.elementType == juce::Path::Iterator::startNewSubPath
                || it.elementType == juce::Path::Iterator::lineTo)
                points.emplace_back (it.x1, it.y1);

        return points;
    }

    // Declared first so the theme is the default look and feel before any component below is
    // built.
    InstalledLookAndFeel lookAndFeel;
    tesk::AnalyserFeed feed;
    juce::Component parent;
    // Comes after feed, which it is given, so feed is constructed before the analyser and
    // destroyed after it.
    CountingAnalyser analyser { feed };
};
} // namespace

// 22050 / 17 in integers is 1297, so the x axis spans log10(1297) decades; y runs from +18 dB at
// the top (20) to -18 dB at the bottom (20 + 148 = 168).
TEST_F (AnalyserFixture, AxesMapTheIntegerQuotientOfTheRangeAcrossTheArea)
{
    EXPECT_EQ (analyser.getGraphArea(), juce::Rectangle<int> (20, 20, 555, 148));
    EXPECT_NEAR (analyser.getFrequencyDecades(), std::log10 (1297.0), 1e-12) << "22050 / 17 in integers";
    EXPECT_NEAR (analyser.getXForFrequency (20.0), 32.58, 0.005);
    EXPECT_NEAR (analyser.getYForDecibels (18.0), 20.0, 1e-9);
    EXPECT_NEAR (analyser.getYForDecibels (-18.0), 168.0, 1e-9);

    const auto image = snapshot (analyser);
    const auto background = lookAndFeel.colour (tesk::ColourIds::graphBackgroundColourId);
    const auto gridAt = [&] (int x, int y) { return pixel (image, x, y) != background; };

    // 20 Hz maps to x 32.58, so exactly column 32 is drawn and its neighbours stay background.
    EXPECT_TRUE (gridAt (32, 60)) << "20 Hz line at x0 + 12";
    EXPECT_FALSE (gridAt (31, 60));
    EXPECT_FALSE (gridAt (33, 60));
    // 0 dB sits halfway at 20 + 74 = 94; -9 dB at 20 + 148 × 27 / 36 = 131.
    EXPECT_TRUE (gridAt (100, 94)) << "0 dB line";
    EXPECT_TRUE (gridAt (100, 131)) << "-9 dB line";
    EXPECT_FALSE (gridAt (100, 130));
    EXPECT_TRUE (gridAt (100, 20)) << "frame";
    // Right frame edge at 20 + 555 − 1 = 574.
    EXPECT_TRUE (gridAt (574, 100)) << "frame";
    EXPECT_FALSE (gridAt (100, 10)) << "margin";
}

TEST_F (AnalyserFixture, SilenceSinksByOneThirdOfTheRemainingDistancePerAnalysedBlock)
{
    // fftData is left silent, so each analysed block pulls every value a third of the way towards
    // 0: 1 → 2/3 → 4/9.
    feed.scopeData.fill (1.0f);

    for (const auto expected : { 2.0 / 3.0, 4.0 / 9.0 })
    {
        feed.nextBlockReady = true;
        snapshot (analyser);

        EXPECT_FALSE (feed.nextBlockReady) << "the block is taken";
        EXPECT_NEAR (feed.scopeData[0], expected, 1e-6);
        EXPECT_NEAR (feed.scopeData[2047], expected, 1e-6);
    }

    snapshot (analyser);
    EXPECT_NEAR (feed.scopeData[0], 4.0 / 9.0, 1e-6) << "no new block, no change";
}

TEST_F (AnalyserFixture, AFullScaleSineReadsItsLevelThroughTheWindowAndTransform)
{
    // Bin 100 exactly: the normalised window keeps a sine of amplitude 1 at -6 dB of full scale.
    for (int i = 0; i < tesk::AnalyserFeed::fftSize; ++i)
        feed.fftData[(size_t) i] = (float) std::sin (juce::MathConstants<double>::twoPi * 100.0 * i / 2048.0);

    feed.nextBlockReady = true;
    snapshot (analyser);

    // A full-scale sine reads -6 dB, and the scope maps -60..0 dB to 0..1, giving 0.9; one block
    // from 0 moves a third of the way, so 0.3 is expected.
    const auto fresh = (60.0 + juce::Decibels::gainToDecibels (0.5)) / 60.0;
    EXPECT_NEAR (feed.scopeData[100], fresh / 3.0, 1e-3);
    EXPECT_NEAR (feed.scopeData[1948], fresh / 3.0, 1e-3) << "the mirrored half is analysed too";
    EXPECT_EQ (feed.scopeData[300], 0.0f) << "far from the sine: below -60 dB";
}

TEST_F (AnalyserFixture, TheSpectrumEndsAtTheFirstDrawnBinPastTheTopFrequency)
{
    // The level rises with the bin index, so the height of the last drawn point reveals which bin
    // it came from.
    for (size_t k = 0; k < feed.scopeData.size(); ++k)
        feed.scopeData[k] = (float) k / 2048.0f;

    const auto area = analyser.getGraphArea().toFloat();

    for (const auto& [sampleRate, lastBin] : { std::pair { 44100.0, 1030 }, { 48000.0, 950 }, { 96000.0, 480 } })
    {
        feed.sampleRate = sampleRate;
        snapshot (analyser);
        const auto points = spectrumPoints();
        ASSERT_GE (points.size(), 4u);

        // The outline closes along the bottom edge after the last bin.
        const auto last = points[points.size() - 3];
        EXPECT_EQ (last.x, area.getRight()) << sampleRate;
        EXPECT_NEAR (last.y, area.getBottom() - area.getHeight() * (float) lastBin / 2048.0f, 1e-3) << sampleRate;
        EXPECT_EQ (points.back(), area.getBottomLeft()) << sampleRate;
        EXPECT_EQ (points.front().x, area.getX()) << sampleRate;
    }

    feed.sampleRate = 44100.0;
    snapshot (analyser);
    // Every bin to 92, then even bins to 232, fifths to 460 and tenths to 1030, plus the corners.
    EXPECT_EQ (spectrumPoints().size(), 1u + 92u + 70u + 46u + 57u + 2u);
}

// A full-height spectrum makes the enabled fill visible at (200, 130), so its absence when
// disabled can be seen.
TEST_F (AnalyserFixture, DisabledShowsTheDarkenedGridOnlyAndLeavesTheBlockWaiting)
{
    feed.scopeData.fill (1.0f); // a spectrum filling the whole area
    const auto enabledImage = snapshot (analyser);
    EXPECT_EQ (analyser.overdraws, 1);

    parent.setEnabled (false);
    feed.nextBlockReady = true;
    const auto disabledImage = snapshot (analyser);

    // While disabled the waiting block is neither taken nor analysed, and the scope data keeps its
    // value.
    EXPECT_TRUE (feed.nextBlockReady) << "not analysed while disabled";
    EXPECT_EQ (feed.scopeData[10], 1.0f);
    EXPECT_EQ (analyser.overdraws, 2) << "the subclass still draws";

    const auto background = lookAndFeel.colour (tesk::ColourIds::graphBackgroundColourId);
    EXPECT_NE (pixel (enabledImage, 200, 130), background) << "spectrum fill";
    EXPECT_EQ (pixel (disabledImage, 200, 130), background) << "no spectrum";
    // (5, 5) lies in the margin, which keeps the plain background when disabled.
    EXPECT_EQ (pixel (disabledImage, 5, 5), background) << "background never darkened";

    const auto outline = lookAndFeel.lookAndFeel.findColour (tesk::ColourIds::graphOutlineColourId);
    // The frame's left edge at x 20 is drawn in the outline colour darkened by 0.4.
    EXPECT_EQ (pixel (disabledImage, 20, 130), outline.darker (0.4f).getARGB()) << "darkened frame";
}

TEST_F (AnalyserFixture, AreaSmallerThanTheMarginsDegeneratesQuietly)
{
    // 30 × 30 is smaller than the two 20-pixel margins, so the area collapses to an empty
    // rectangle at (20, 20).
    analyser.setSize (30, 30);
    EXPECT_EQ (analyser.getGraphArea(), juce::Rectangle<int> (20, 20, 0, 0));
    feed.nextBlockReady = true;
    snapshot (analyser);
    EXPECT_FALSE (feed.nextBlockReady);
    // The block is still taken, and the path must have finite bounds even with a zero-sized area.
    EXPECT_TRUE (analyser.getSpectrumPath().getBounds().isFinite());
}
