#include "plugin/editor/OrvoGraph.h"
#include "family/lookandfeel/ThemeColourIds.h"
#include "tests/plugin/ProcessorTestHelpers.h"
#include "tests/widgets/WidgetTestSupport.h"

using namespace orvotest;

namespace
{
/** A processor that has run a 1 kHz tone with the graph open, and the editor's graph on it. */
struct GraphFixture : ::testing::Test
{
    GraphFixture()
    {
        setParameter (*processor, "type", 3.0f); // peak
        setParameter (*processor, "frequency", 1000.0f);
        setParameter (*processor, "q", 1.0f);
        setParameter (*processor, "gain", 12.0f);
        setParameter (*processor, "moddestination", 2.0f); // gain

        graph.setBands (&processor->liveBand, &processor->displayBand, &processor->modEqBand);
        parent.addAndMakeVisible (graph);
        parent.setSize (600, 250);
        graph.setBounds (5, 37, 595, 188);
        graph.sendLookAndFeelChange();
    }

    void playTone (int blocks = 8)
    {
        auto buffer = makeBuffer (*processor, 512);

        for (int block = 0; block < blocks; ++block)
        {
            fillSine (buffer, 0, 0.5f, 1000.0 / 48000.0, block * 512);
            fillSine (buffer, 1, 0.5f, 1000.0 / 48000.0, block * 512);
            process (*processor, buffer);
        }
    }

    int columnOf (double frequency) const { return juce::roundToInt (graph.getXForFrequency (frequency)); }

    /** The frequency the graph evaluates at a pixel column. */
    double columnFrequency (int column) const
    {
        const auto area = graph.getGraphArea();
        return graph.minFrequency
               * std::pow (10.0, (column - area.getX()) / (area.getWidth() / graph.getFrequencyDecades()));
    }

    /** The pixel row a band's curve passes through at a column. */
    int curveRow (const FilterBand& band, int column) const
    {
        const auto level = juce::Decibels::gainToDecibels (band.getMagnitude (columnFrequency (column)), -100.0);
        return (int) graph.getYForDecibels (level);
    }

    InstalledLookAndFeel lookAndFeel;
    std::unique_ptr<DynamicEqAudioProcessor> processor = makeProcessor (2, 1, 48000.0, 512);
    DynamicEqAudioProcessor::EditorPresence presence { *processor };
    juce::Component parent;
    OrvoGraph graph { processor->analyserFeed };

    const juce::Colour primary = lookAndFeel.lookAndFeel.findColour (kolbrith::primaryColourId);
    const juce::Colour secondary = lookAndFeel.lookAndFeel.findColour (kolbrith::textColourId);
    const juce::Colour background = lookAndFeel.lookAndFeel.findColour (kolbrith::graphBackgroundColourId);
};
} // namespace

TEST_F (GraphFixture, SpectrumAndBothCurvesLieWhereTheFormulasPutThem)
{
    playTone();
    ASSERT_TRUE (processor->analyserFeed.nextBlockReady) << "4096 samples offer one block";

    const auto image = snapshot (graph);
    const auto& scope = processor->analyserFeed.scopeData;
    const auto area = graph.getGraphArea();

    // The tone's bin (1000 Hz is between bins 42 and 43 at 48 kHz) stands out of the silence.
    EXPECT_GT (scope[42], 0.2f);
    EXPECT_EQ (scope[8], 0.0f) << "188 Hz: nothing";
    const auto toneColumn = (int) graph.getXForFrequency (42 * 48000.0 / 2048.0);
    const auto toneTop = (int) (area.getBottom() - scope[42] * area.getHeight());
    EXPECT_NE (pixel (image, toneColumn, toneTop + 4), pixel (image, toneColumn, toneTop - 4))
        << "the fill stops at the level of the bin";
    EXPECT_EQ (pixel (image, columnOf (150.0), area.getBottom() - 3), background.getARGB()) << "no fill in silence";

    // The modulation has pulled the live band's gain well below the 12 dB set.
    const auto liveGain = processor->liveBand.getGain();
    EXPECT_LT (liveGain, 9.0);
    EXPECT_GT (liveGain, 0.5);

    const auto centre = columnOf (1000.0);
    const auto shapeRow = curveRow (processor->displayBand, centre);
    const auto liveRow = curveRow (processor->liveBand, centre);
    EXPECT_EQ (shapeRow, (int) graph.getYForDecibels (12.0));
    EXPECT_EQ (image.getPixelAt (centre, shapeRow), secondary) << "thin parameter shape";
    EXPECT_EQ (image.getPixelAt (centre, liveRow), primary) << "thick live curve";
}

TEST_F (GraphFixture, WithoutModulationTheLiveCurveLiesExactlyOnTheParameterShape)
{
    setParameter (*processor, "modminimum", 100.0f);
    playTone();
    snapshot (graph); // takes the waiting block, so both pictures show the same spectrum

    const auto drawn = snapshot (graph);
    graph.setBands (&processor->displayBand, &processor->displayBand, &processor->modEqBand);
    const auto onTheShape = snapshot (graph);

    for (int y = 0; y < drawn.getHeight(); ++y)
        for (int x = 0; x < drawn.getWidth(); ++x)
            ASSERT_EQ (pixel (drawn, x, y), pixel (onTheShape, x, y)) << x << ", " << y;

    const auto centre = columnOf (1000.0);
    EXPECT_EQ (drawn.getPixelAt (centre, curveRow (processor->displayBand, centre)), primary)
        << "the thick live curve covers the shape";
}

TEST_F (GraphFixture, ANotchCentreFallsToMinus100DbAndIsClippedAtTheArea)
{
    setParameter (*processor, "modminimum", 100.0f);
    setParameter (*processor, "type", 4.0f);
    setParameter (*processor, "q", 10.0f); // steep flanks into the centre column
    // Tuned to the frequency of one column, so that the column sees the notch's zero.
    const auto notchColumn = columnOf (700.0);
    setParameter (*processor, "frequency", (float) columnFrequency (notchColumn));
    const auto notchFrequency = processor->displayBand.getFrequency();
    const auto depth = juce::Decibels::gainToDecibels (processor->liveBand.getMagnitude (notchFrequency), -100.0);
    EXPECT_LT (depth, -60.0);

    const auto image = snapshot (graph);
    const auto area = graph.getGraphArea();

    // The centre column falls to -100 dB, far below the area; nothing shows below the area...
    EXPECT_EQ (curveRow (processor->liveBand, notchColumn), (int) graph.getYForDecibels (-100.0));

    for (int x = notchColumn - 5; x <= notchColumn + 5; ++x)
        for (int y = area.getBottom(); y < image.getHeight(); ++y)
            ASSERT_EQ (pixel (image, x, y), background.getARGB()) << "below the area: " << x << ", " << y;

    // ...while the flank is drawn down to the last row inside the clip.
    int flank = notchColumn;

    while (flank > area.getX() && image.getPixelAt (flank, area.getBottom() - 3) != primary)
        --flank;

    EXPECT_GT (flank, notchColumn - 100) << "the left flank crosses the bottom of the clip";
}

TEST_F (GraphFixture, PreviewAndDisablingChooseWhichCurvesAreDrawn)
{
    setParameter (*processor, "modtype", 5.0f); // high shelf
    setParameter (*processor, "modfrequency", 200.0f);
    setParameter (*processor, "modgain", 6.0f);
    playTone();
    snapshot (graph);

    const auto withBands = [this] (bool on)
    {
        graph.setBands (on ? &processor->liveBand : nullptr, on ? &processor->displayBand : nullptr,
                        on ? &processor->modEqBand : nullptr);
    };

    withBands (false);
    const auto noCurves = snapshot (graph);
    withBands (true);

    const auto column = columnOf (5000.0);
    const auto modEqRow = curveRow (processor->modEqBand, column);
    const auto shapeRow = curveRow (processor->displayBand, column);
    ASSERT_GT (std::abs (modEqRow - shapeRow), 8);

    // Preview of the raw modulator: no filter to show.
    graph.setPreview (true, true);
    auto image = snapshot (graph);
    EXPECT_TRUE (image.getBounds() == noCurves.getBounds());

    for (int x = 0; x < image.getWidth(); x += 7)
        for (int y = 0; y < image.getHeight(); ++y)
            ASSERT_EQ (pixel (image, x, y), pixel (noCurves, x, y)) << x << ", " << y;

    // Preview through the modulator EQ: its curve alone, thick, in the text colour.
    graph.setPreview (true, false);
    image = snapshot (graph);
    EXPECT_EQ (image.getPixelAt (column, modEqRow), secondary);
    EXPECT_EQ (pixel (image, column, shapeRow), pixel (noCurves, column, shapeRow)) << "no parameter shape";
    EXPECT_TRUE (image.getPixelAt (column, modEqRow - 1) == secondary
                 || image.getPixelAt (column, modEqRow + 1) == secondary)
        << "3 pixels thick";

    // Disabled: grid and labels only.
    graph.setPreview (false, false);
    parent.setEnabled (false);
    image = snapshot (graph);
    withBands (false);
    const auto disabledNoCurves = snapshot (graph);

    for (int x = 0; x < image.getWidth(); x += 7)
        for (int y = 0; y < image.getHeight(); ++y)
            ASSERT_EQ (pixel (image, x, y), pixel (disabledNoCurves, x, y)) << x << ", " << y;
}
