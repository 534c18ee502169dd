/*
 * Draws the threshold stage's movement against detector level and saves it as a PNG. Every length
 * is given for a 675-pixel-high picture and multiplied by scale. The code fills the plot, draws
 * the grid and axis labels, and then draws each entry of curves: it samples a ThresholdStage once
 * per column, strokes the path and adds a legend swatch with its label. The image is written only
 * after all drawing is done, and a failure to open or encode the file is reported as a failed
 * Result.
 */
#include "LawFigure.h"

#include "family/lookandfeel/KolbrithLookAndFeel.h"
#include "plugin/dsp/ThresholdStage.h"
#include "widgets/lookandfeel/TeskColourIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// The horizontal axis runs from −60 to +6 dBFS.
constexpr float lowestDb = -60.0f, highestDb = 6.0f;

struct Curve
{
    juce::String label;
    int colourId;
    // Dash length in unscaled pixels; 0 draws a solid line.
    float dash;
    ThresholdStage::Parameters parameters;
};
} // namespace

juce::Result LawFigure::write (const juce::File& file, int width, int height)
{
    using namespace tesk::ColourIds;
    using Mode = ThresholdStage::Mode;

    kolbrith::KolbrithLookAndFeel lookAndFeel;
    lookAndFeel.loadTheme ("Default");
    const auto typeface = lookAndFeel.getTypefaceForFont (juce::Font());
    // For example, a 1350-pixel-high picture doubles every margin, font and stroke.
    const auto scale = (float) height / 675.0f;
    const auto font = [&] (float size) { return juce::Font (typeface).withHeight (size * scale); };
    const auto colour = [&] (int id) { return lookAndFeel.findColour (id); };

    // RGB has no alpha channel, so the background fill covers the whole picture.
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (colour (backgroundColourId));

    // The 90-unit left margin holds the percentage labels, which start 80 units left of the plot.
    const auto plot = juce::Rectangle<float> ((float) width, (float) height)
                          .withTrimmedLeft (90.0f * scale)
                          .withTrimmedRight (30.0f * scale)
                          .withTrimmedTop (70.0f * scale)
                          .withTrimmedBottom (70.0f * scale);
    const auto x = [&] (float db) { return juce::jmap (db, lowestDb, highestDb, plot.getX(), plot.getRight()); };
    // Movement 0 maps to the plot's bottom and 1 to its top.
    const auto y = [&] (float movement) { return juce::jmap (movement, 0.0f, 1.0f, plot.getBottom(), plot.getY()); };

    g.setColour (colour (graphBackgroundColourId));
    g.fillRect (plot);
    g.setFont (font (16.0f));

    // Steps of 6 from −60 are exact in float, so the loop reaches +6 and draws 12 lines.
    for (auto db = lowestDb; db <= highestDb; db += 6.0f)
    {
        g.setColour (colour (graphGridColourId));
        g.drawVerticalLine (juce::roundToInt (x (db)), plot.getY(), plot.getBottom());
        g.setColour (colour (textColourId));
        g.drawText (juce::String (juce::roundToInt (db)),
                    juce::Rectangle<float> (x (db) - 30.0f * scale, plot.getBottom() + 6.0f * scale, 60.0f * scale,
                                            20.0f * scale),
                    juce::Justification::centred);
    }

    for (int percent = 0; percent <= 100; percent += 25)
    {
        const auto at = y ((float) percent / 100.0f);
        g.setColour (colour (graphGridColourId));
        g.drawHorizontalLine (juce::roundToInt (at), plot.getX(), plot.getRight());
        g.setColour (colour (textColourId));
        g.drawText (
            juce::String (percent) + " %",
            juce::Rectangle<float> (plot.getX() - 80.0f * scale, at - 10.0f * scale, 70.0f * scale, 20.0f * scale),
            juce::Justification::centredRight);
    }

    g.drawText ("detector level, dBFS (after Mod Gain and the modulator EQ)",
                juce::Rectangle<float> (plot.getX(), plot.getBottom() + 32.0f * scale, plot.getWidth(), 24.0f * scale),
                juce::Justification::centred);
    g.setColour (colour (highlightedTextColourId));
    g.setFont (font (22.0f));
    g.drawText ("How far the band moves, from its minimum (0 %) to its setting (100 %)",
                juce::Rectangle<float> (plot.getX(), 20.0f * scale, plot.getWidth(), 30.0f * scale),
                juce::Justification::centredLeft);

    // The first curve uses default-constructed parameters. The third differs from the second only
    // in its zero knee and its dash, and the fourth only in its final flag.
    const Curve curves[] = {
        { "Threshold Off: in proportion to the level", textColourId, 0.0f, {} },
        { "Fixed, threshold -30 dB, range 12 dB, knee 6 dB",
          primaryColourId,
          0.0f,
          { Mode::fixed, ThresholdStage::Detection::peak, -30.0f, 12.0f, 6.0f, false } },
        { "Same with a hard knee (0 dB)",
          primaryColourId,
          8.0f,
          { Mode::fixed, ThresholdStage::Detection::peak, -30.0f, 12.0f, 0.0f, false } },
        { "Inverse, threshold -30 dB, range 12 dB, knee 6 dB",
          secondaryColourId,
          0.0f,
          { Mode::fixed, ThresholdStage::Detection::peak, -30.0f, 12.0f, 6.0f, true } },
    };

    auto legend = juce::Rectangle<float> (plot.getX() + 16.0f * scale, plot.getY() + 14.0f * scale, 460.0f * scale,
                                          26.0f * scale);
    g.setFont (font (16.0f));

    for (const auto& curve : curves)
    {
        const ThresholdStage stage (curve.parameters);
        juce::Path path;

        // One point per plot column, with both ends included.
        for (int column = 0; column <= (int) plot.getWidth(); ++column)
        {
            const auto db = juce::jmap ((float) column, 0.0f, plot.getWidth(), lowestDb, highestDb);
            // For example, −60 dB gives 0.001, 0 dB gives 1.0 and +6 dB gives about 2.0.
            const auto level = std::pow (10.0, db / 20.0); // a peak level, as the envelope holds it
            // The level is capped at the stage's ceiling before its movement is read.
            const auto movement = stage.movement (std::min (level, stage.getCeiling()), 0.0);
            const juce::Point<float> point (x (db), y (movement));

            if (column == 0)
                path.startNewSubPath (point);
            else
                path.lineTo (point);
        }

        juce::PathStrokeType stroke (3.0f * scale);
        g.setColour (colour (curve.colourId));

        if (curve.dash > 0.0f)
        {
            // Dash and gap have the same length.
            const float dashes[] = { curve.dash * scale, curve.dash * scale };
            juce::Path dashed;
            stroke.createDashedStroke (dashed, path, dashes, 2);
            g.fillPath (dashed);
        }
        else
        {
            g.strokePath (path, stroke);
        }

        // The swatch covers 30 units. A solid curve fills it with one bar. Dash 8 gives bars
        // starting at 0 and 16; the next start, 32, ends the loop.
        for (float start = 0.0f; start<30.0f; start += curve.dash> 0.0f ? 2.0f * curve.dash : 30.0f)
            g.fillRect (legend.getX() + start * scale, legend.getCentreY() - 1.5f * scale,
                        (curve.dash > 0.0f ? curve.dash : 30.0f) * scale, 3.0f * scale);
        g.setColour (colour (highlightedTextColourId));
        g.drawText (curve.label, legend.withTrimmedLeft (40.0f * scale), juce::Justification::centredLeft);
        // Each legend row sits 26 units below the previous one.
        legend.translate (0.0f, 26.0f * scale);
    }

    // The old file is deleted first because a juce::FileOutputStream appends to an existing file.
    file.deleteFile();
    juce::FileOutputStream out (file);

    if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
        return juce::Result::fail ("cannot write " + file.getFullPathName());

    return juce::Result::ok();
}
