/*
 * Draws a picture of one render from its trace, headless into a software image, and writes it as a
 * PNG. panelsFor splits the picture into three panels of equal height under a title strip. draw
 * builds a Style for the picture, whose scale comes from the height, and then fills each panel in
 * turn: it derives the panel's axes from the trace, draws the frame with drawFrame, strokes or
 * fills the curves, and adds a legend. A static mutex makes drawing one picture at a time across
 * all threads. write draws first and then hands the image to CheckedFileStream::replaceFile to be
 * encoded as PNG.
 */
#include "RenderPlot.h"
#include "CheckedFileStream.h"

#include "family/lookandfeel/KolbrithLookAndFeel.h"
#include "widgets/lookandfeel/TeskColourIds.h"

#include <mutex>

namespace
{
/** A linear or logarithmic axis over a value range, mapped onto a span of pixels. */
struct Axis
{
    double low, high;
    bool logarithmic;

    // Gives 0 at low and 1 at high, and values outside that range fall outside 0..1. On a log
    // axis, v is clamped to 1e-9 so that zero or a negative value never reaches std::log. For
    // example, 632.5 on a 20..20000 axis gives log(31.6)/log(1000), about 0.5.
    double fraction (double v) const
    {
        if (logarithmic)
            return std::log (std::max (v, 1.0e-9) / low) / std::log (high / low);

        return (v - low) / (high - low);
    }

    float x (const juce::Rectangle<float>& r, double v) const { return r.getX() + (float) fraction (v) * r.getWidth(); }
    // Subtracts from the bottom because pixel y grows downward, so larger values are drawn higher.
    float y (const juce::Rectangle<float>& r, double v) const
    {
        return r.getBottom() - (float) fraction (v) * r.getHeight();
    }

    /** Tick values: 1-2-5 steps on a linear axis, the usual frequencies on a log one. */
    std::vector<double> ticks() const
    {
        std::vector<double> values;

        if (logarithmic)
        {
            // Keeps only the standard frequencies inside the range. The 0.1% slack keeps an edge
            // such as 20000 even when high is exactly 20000 or has picked up a rounding error.
            for (const auto v : { 10.0, 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0 })
                if (v >= low * 0.999 && v <= high * 1.001)
                    values.push_back (v);

            return values;
        }

        // Aims at about six intervals, with the step rounded to 1, 2 or 5 times a power of ten.
        // For -60..0, rough is 10, magnitude is 10 and the ratio is 1, so the step is 10 and the
        // ticks run -60, -50, …, 0. For 0..3.7 s, rough is 0.617 and the ratio is 6.17, so the
        // step is 0.5.
        const auto rough = (high - low) / 6.0;
        const auto magnitude = std::pow (10.0, std::floor (std::log10 (rough)));
        const auto step = magnitude * (rough / magnitude < 1.5 ? 1.0 : rough / magnitude < 3.5 ? 2.0 : 5.0);

        // Starts at the first multiple of the step at or above low. The 1e-6 slack lets high
        // itself through despite accumulated error, and a tick that lands within that slack of
        // zero is snapped to exactly zero.
        for (auto v = std::ceil (low / step) * step; v <= high + step * 1e-6; v += step)
            values.push_back (std::abs (v) < step * 1e-6 ? 0.0 : v);

        return values;
    }
};

// Kilohertz with a "k" suffix from 1000 Hz up, with one decimal only below 10 kHz when the value
// is not a whole kilohertz (2500 gives "2.5k"). Below 1000 Hz it gives rounded hertz (500 gives
// "500").
juce::String frequencyText (double hz)
{
    return hz >= 1000.0 ? juce::String (hz / 1000.0, hz >= 10000.0 || std::fmod (hz, 1000.0) == 0.0 ? 0 : 1) + "k"
                        : juce::String (juce::roundToInt (hz));
}

// Prints whole values without decimals and others with one decimal: -12 gives "-12" and 0.5 gives
// "0.5".
juce::String numberText (double v)
{
    return std::abs (v - std::round (v)) < 1e-9 ? juce::String (juce::roundToInt (v)) : juce::String (v, 1);
}

/** Everything one picture draws with: the theme's colours, the typeface, the scale. */
struct Style
{
    // Scale is the height over defaultHeight, so 900 px gives 1 and 450 px gives 0.5. Every size
    // and offset in the drawing is multiplied by it, so the layout follows the picture's height.
    Style (int height)
        : scale ((float) height / (float) RenderPlot::defaultHeight)
    {
        // The theme must be loaded before any colour is read through colour().
        lookAndFeel.loadTheme ("Default");
        typeface = lookAndFeel.getTypefaceForFont (juce::Font());
    }

    juce::Font font (float size) const { return juce::Font (typeface).withHeight (size * scale); }
    juce::Colour colour (int id) const { return lookAndFeel.findColour (id); }

    kolbrith::KolbrithLookAndFeel lookAndFeel;
    juce::Typeface::Ptr typeface;
    float scale;
};

/** A panel's frame, grid and labelled ticks; right is the optional second value axis. */
void drawFrame (juce::Graphics& g, const Style& style, const juce::Rectangle<float>& panel, const Axis& xAxis,
                const Axis& yAxis, const juce::String& xLabel, const juce::String& yLabel, bool frequencies,
                const Axis* right = nullptr, const juce::String& rightLabel = {})
{
    using namespace tesk::ColourIds;

    // The background is filled first so that the grid, labels and outline all lie on top of it.
    g.setColour (style.colour (graphBackgroundColourId));
    g.fillRect (panel);

    const auto grid = style.colour (graphGridColourId);
    const auto text = style.colour (textColourId);
    const auto small = style.font (15.0f);
    g.setFont (small);

    // Each x tick gets a full-height grid line and a label centred in an 80-unit box just below
    // the panel.
    for (const auto v : xAxis.ticks())
    {
        const auto x = xAxis.x (panel, v);
        g.setColour (grid);
        g.drawVerticalLine (juce::roundToInt (x), panel.getY(), panel.getBottom());
        g.setColour (text);
        g.drawText (frequencies ? frequencyText (v) : numberText (v),
                    juce::Rectangle<float> (x - 40.0f * style.scale, panel.getBottom() + 2.0f * style.scale,
                                            80.0f * style.scale, 18.0f * style.scale),
                    juce::Justification::centredTop);
    }

    // Each y tick gets a full-width grid line and a label right-aligned in a box to the left of
    // the panel.
    for (const auto v : yAxis.ticks())
    {
        const auto y = yAxis.y (panel, v);
        g.setColour (grid);
        g.drawHorizontalLine (juce::roundToInt (y), panel.getX(), panel.getRight());
        g.setColour (text);
        g.drawText (numberText (v),
                    juce::Rectangle<float> (panel.getX() - 58.0f * style.scale, y - 9.0f * style.scale,
                                            52.0f * style.scale, 18.0f * style.scale),
                    juce::Justification::centredRight);
    }

    // The right axis gets labels only and no grid lines of its own, so the grid always follows the
    // left axis.
    if (right != nullptr)
        for (const auto v : right->ticks())
            g.drawText (numberText (v),
                        juce::Rectangle<float> (panel.getRight() + 6.0f * style.scale,
                                                right->y (panel, v) - 9.0f * style.scale, 52.0f * style.scale,
                                                18.0f * style.scale),
                        juce::Justification::centredLeft);

    // The outline is drawn after the grid so that the grid lines do not cover the panel's edge.
    g.setColour (style.colour (graphOutlineColourId));
    g.drawRect (panel, 1.0f);

    // Axis titles: along the bottom, and turned up the sides.
    g.setColour (style.colour (highlightedTextColourId));
    g.drawText (xLabel,
                juce::Rectangle<float> (panel.getX(), panel.getBottom() + 20.0f * style.scale, panel.getWidth(),
                                        20.0f * style.scale),
                juce::Justification::centred);

    // Rotates about the point (x, panel centre). The text box is centred on that point and is
    // twice the panel's height long before rotating, so after a quarter turn it runs along the
    // side.
    const auto sideways = [&g, &style, &panel] (const juce::String& label, float x, float angle)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::rotation (angle, x, panel.getCentreY()));
        g.drawText (label,
                    juce::Rectangle<float> (x - panel.getHeight(), panel.getCentreY() - 10.0f * style.scale,
                                            2.0f * panel.getHeight(), 20.0f * style.scale),
                    juce::Justification::centred);
    };

    // A rotation of -π/2 makes the left title read bottom to top, and +π/2 makes the right title
    // read top to bottom.
    sideways (yLabel, panel.getX() - 72.0f * style.scale, -juce::MathConstants<float>::halfPi);

    if (right != nullptr)
        sideways (rightLabel, panel.getRight() + 72.0f * style.scale, juce::MathConstants<float>::halfPi);
}

/** Names the curves of a panel in its top right corner, each with its colour. */
void drawLegend (juce::Graphics& g, const Style& style, const juce::Rectangle<float>& panel,
                 const std::vector<std::pair<juce::String, juce::Colour>>& entries)
{
    const auto font = style.font (15.0f);
    g.setFont (font);
    auto x = panel.getRight() - 12.0f * style.scale;
    auto total = 0.0f;

    // Each entry takes its text width plus 52 units: a 30-unit step back for the swatch plus gap,
    // then 22 more before the next entry. The backing box adds 6 units of padding on each side.
    for (const auto& entry : entries)
        total += font.getStringWidthFloat (entry.first) + 52.0f * style.scale;

    // A backing so that the names stay readable over the curves.
    g.setColour (style.colour (tesk::ColourIds::backgroundColourId).withAlpha (0.85f));
    g.fillRoundedRectangle (juce::Rectangle<float> (x - total - 6.0f * style.scale, panel.getY() + 5.0f * style.scale,
                                                    total + 12.0f * style.scale, 24.0f * style.scale),
                            4.0f * style.scale);

    // Entries are placed from the right edge leftward, so the list is walked in reverse to leave
    // the first entry leftmost. The swatch sits 8 units left of its text, and the next entry's
    // text ends 22 units left of the swatch.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    {
        const auto width = font.getStringWidthFloat (it->first);
        x -= width;
        g.setColour (style.colour (tesk::ColourIds::highlightedTextColourId));
        g.drawText (it->first,
                    juce::Rectangle<float> (x, panel.getY() + 8.0f * style.scale, width, 18.0f * style.scale),
                    juce::Justification::centredLeft);
        x -= 30.0f * style.scale;
        g.setColour (it->second);
        g.fillRect (
            juce::Rectangle<float> (x, panel.getY() + 16.0f * style.scale, 22.0f * style.scale, 3.0f * style.scale));
        x -= 22.0f * style.scale;
    }
}

juce::String settingName (BandSetting setting)
{
    // Any destination other than q or gain is named as a frequency.
    return setting == BandSetting::q ? "Q" : setting == BandSetting::gain ? "Gain (dB)" : "Frequency (Hz)";
}

juce::String settingValueText (BandSetting setting, double value)
{
    // Q is shown with two decimals, gain with one decimal and "dB", and anything else as rounded
    // hertz.
    return setting == BandSetting::q      ? juce::String (value, 2)
           : setting == BandSetting::gain ? juce::String (value, 1) + " dB"
                                          : juce::String (juce::roundToInt (value)) + " Hz";
}

/** The setting's axis: wide enough for the set value and everything the band did. */
Axis settingAxis (const RenderTrace& trace)
{
    // Starts from the set value and widens to every point's low and high, so the dashed set line
    // and all excursions fit on the axis.
    auto low = trace.getSetValue(), high = low;

    for (const auto& p : trace.getPoints())
        low = std::min (low, (double) p.settingLow), high = std::max (high, (double) p.settingHigh);

    switch (trace.getDestination())
    {
        case BandSetting::frequency:
            // Uses a log axis with a factor of 1.4 of margin on each side, clamped into audible
            // limits. For example, a band that moved over 2000..8000 Hz gives an axis of about
            // 1429..11200 Hz.
            return { juce::jlimit (10.0, 20000.0, low / 1.4), juce::jlimit (30.0, 24000.0, high * 1.4), true };

        // Always starts at zero and reaches at least 1, with 15% headroom above the highest Q.
        case BandSetting::q: return { 0.0, std::max (1.0, high * 1.15), false };

        case BandSetting::gain:
        default:
        {
            // Always includes 0 dB, spans at least 2 dB and adds 10% of the span on each side. For
            // example, low -6 and high 0 give a span of 6 and an axis of -6.6..0.6.
            const auto span = std::max (2.0, high - low);
            return { std::min (0.0, low) - 0.1 * span, std::max (0.0, high) + 0.1 * span, false };
        }
    }
}
} // namespace

RenderPlot::Panels RenderPlot::panelsFor (int width, int height)
{
    const auto s = (float) height / (float) defaultHeight;
    // The margins leave room for the title above, the side labels and titles left and right, and
    // the x labels below.
    auto area = juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height)
                    .withTrimmedTop (64.0f * s)
                    .withTrimmedLeft (100.0f * s)
                    .withTrimmedRight (100.0f * s)
                    .withTrimmedBottom (50.0f * s);
    const auto gap = 58.0f * s;
    // Two gaps hold the x labels and titles of the upper panels, and the remainder is split three
    // ways. At 1600×900 the area is 1400×786 and each panel is (786 − 116) / 3, about 223.3 px
    // high.
    const auto each = (area.getHeight() - 2.0f * gap) / 3.0f;

    Panels panels;
    panels.levels = area.removeFromTop (each);
    area.removeFromTop (gap);
    panels.setting = area.removeFromTop (each);
    area.removeFromTop (gap);
    panels.spectrum = area;
    return panels;
}

float RenderPlot::xForTime (const juce::Rectangle<float>& panel, double seconds, double totalSeconds)
{
    // Maps time the same way as the time Axis in draw, and the 1e-9 floor avoids a division by
    // zero for an empty render. For example, 1.5 s of 3 s on a panel at x 100 that is 1400 wide
    // gives 800.
    return panel.getX() + (float) (seconds / std::max (totalSeconds, 1.0e-9)) * panel.getWidth();
}

juce::Image RenderPlot::draw (const RenderTrace& trace, const juce::String& title, int width, int height)
{
    using namespace tesk::ColourIds;

    // The typeface comes from the process's one FreeType library, which two threads may
    // not use at once; a batch's workers draw one picture at a time (each takes some ms).
    static std::mutex drawing;
    const std::lock_guard<std::mutex> lock (drawing);

    const Style style (height);
    // The image is cleared on creation and uses the software image type, so drawing needs no
    // window or native graphics context.
    juce::Image image (juce::Image::RGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);

    g.fillAll (style.colour (backgroundColourId));
    g.setColour (style.colour (pluginNameColourId));
    g.setFont (style.font (24.0f));
    g.drawText (title,
                juce::Rectangle<float> (100.0f * style.scale, 14.0f * style.scale, (float) width, 32.0f * style.scale),
                juce::Justification::centredLeft);

    const auto panels = panelsFor (width, height);
    const auto& points = trace.getPoints();
    const auto seconds = trace.getSeconds();
    // The 1e-9 floor keeps the time axis from being zero-width when the trace has no duration.
    const Axis time { 0.0, std::max (seconds, 1.0e-9), false };
    const auto inColour = style.colour (textColourId);
    const auto outColour = style.colour (primaryColourId);
    const auto setColour = style.colour (secondaryColourId);
    // Each point stands for one slice of time and is plotted at its centre. At 0.01 s per point,
    // point 3 falls at 0.035 s.
    const auto middleOf = [&trace] (size_t i) { return ((double) i + 0.5) * trace.getSecondsPerPoint(); };

    // Levels over time, as RMS in dBFS.
    {
        // The top starts at 0, so the axis reaches at least 0 dBFS, and is then rounded up to a
        // multiple of 6: a peak of 3.5 dBFS gives a top of 6. The bottom is fixed at -60.
        auto top = 0.0;

        for (const auto& p : points)
            top = std::max ({ top, juce::Decibels::gainToDecibels ((double) p.levelIn),
                              juce::Decibels::gainToDecibels ((double) p.levelOut) });

        const Axis level { -60.0, std::ceil (top / 6.0) * 6.0, false };
        drawFrame (g, style, panels.levels, time, level, "Time (s)", "Level (dBFS RMS)", false);

        // The input as a shaded area, the output as a line over it: where they part, the
        // band acted.
        for (const auto inputSide : { true, false })
        {
            juce::Path path;

            for (size_t i = 0; i < points.size(); ++i)
            {
                const auto gain = (double) (inputSide ? points[i].levelIn : points[i].levelOut);
                // Silence becomes -200 dB and is then lifted to the axis floor, so the curve rests
                // on the panel's bottom edge instead of dropping out of it.
                const auto db = juce::jmax (level.low, juce::Decibels::gainToDecibels (gain, -200.0));
                const juce::Point<float> at { time.x (panels.levels, middleOf (i)), level.y (panels.levels, db) };
                i == 0 ? path.startNewSubPath (at) : path.lineTo (at);
            }

            // The input curve is closed down to the bottom edge under its last and first points so
            // it can be filled as an area. The output is only stroked.
            if (inputSide && ! points.empty())
            {
                path.lineTo (time.x (panels.levels, middleOf (points.size() - 1)), panels.levels.getBottom());
                path.lineTo (time.x (panels.levels, middleOf (0)), panels.levels.getBottom());
                path.closeSubPath();
                g.setColour (inColour.withAlpha (0.45f));
                g.fillPath (path);
            }
            else
            {
                g.setColour (outColour);
                g.strokePath (path, juce::PathStrokeType (1.6f * style.scale));
            }
        }

        drawLegend (g, style, panels.levels, { { "input", inColour }, { "output", outColour } });
    }

    // The modulated setting against its set value.
    {
        const auto axis = settingAxis (trace);
        drawFrame (g, style, panels.setting, time, axis, "Time (s)", settingName (trace.getDestination()), false);

        juce::Path range, middle;

        // Each point adds a 1-px-wide bar from settingLow to settingHigh and a point through their
        // midpoint on the middle line. The +0.5 gives the bar some height even when low equals
        // high.
        for (size_t i = 0; i < points.size(); ++i)
        {
            const auto x = time.x (panels.setting, middleOf (i));
            const juce::Point<float> at { x, axis.y (panels.setting,
                                                     0.5 * (points[i].settingLow + points[i].settingHigh)) };
            i == 0 ? middle.startNewSubPath (at) : middle.lineTo (at);
            range.addRectangle (juce::Rectangle<float>::leftTopRightBottom (
                x - 0.5f, axis.y (panels.setting, points[i].settingHigh), x + 0.5f,
                axis.y (panels.setting, points[i].settingLow) + 0.5f));
        }

        const auto setY = axis.y (panels.setting, trace.getSetValue());
        juce::Path setLine;
        setLine.startNewSubPath (panels.setting.getX(), setY);
        setLine.lineTo (panels.setting.getRight(), setY);
        const float dashes[] = { 10.0f * style.scale, 6.0f * style.scale };
        // createDashedStroke replaces the line with the outline of its dashes, so the result is
        // filled rather than stroked. It is drawn before the band's curves so that they lie over
        // it.
        juce::PathStrokeType (1.5f * style.scale).createDashedStroke (setLine, setLine, dashes, 2);
        g.setColour (setColour);
        g.fillPath (setLine);

        g.setColour (outColour.withAlpha (0.6f));
        g.fillPath (range);
        g.setColour (outColour);
        g.strokePath (middle, juce::PathStrokeType (2.0f * style.scale));

        drawLegend (g, style, panels.setting,
                    { { "band", outColour },
                      { "set value " + settingValueText (trace.getDestination(), trace.getSetValue()), setColour } });
    }

    // Average spectra before and after, under the band's response at its set value.
    {
        const auto nyquist = 0.5 * trace.getSampleRate();
        // The frequency axis ends at the Nyquist frequency when that is below 20 kHz; a 32 kHz
        // render ends at 16 kHz.
        const Axis frequency { 20.0, std::min (20000.0, nyquist), true };
        const auto in = trace.getSpectrumIn(), out = trace.getSpectrumOut();
        auto top = -200.0;

        // Bin 0 (DC) is skipped here and when the curves are drawn.
        for (const auto* spectrum : { &in, &out })
            for (size_t bin = 1; bin < spectrum->size(); ++bin)
                top = std::max (top, (double) (*spectrum)[bin]);

        // Headroom above the loudest bin keeps the curves clear of the legend.
        const auto ceiling = in.empty() ? 0.0 : std::ceil (top / 10.0) * 10.0 + 10.0;
        // The axis always spans 100 dB. A loudest bin of -23 dB gives a ceiling of -10 and an axis
        // of -110..-10, and with no input spectrum the axis is -100..0.
        const Axis level { ceiling - 100.0, ceiling, false };
        const Axis band { -24.0, 24.0, false };
        drawFrame (g, style, panels.spectrum, frequency, level, "Frequency (Hz)", "Average level (dB)", true, &band,
                   "Band response (dB)");

        // Clipping to the panel keeps out-of-range curves inside it. The saved state is restored
        // at the end of this block, after the legend.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (panels.spectrum.toNearestInt());

        for (const auto& [spectrum, colour] : { std::pair { &in, inColour }, std::pair { &out, outColour } })
        {
            juce::Path path;
            bool started = false;
            // Bin k sits at k × sampleRate / fftSize hertz.
            const auto binWidth = trace.getSampleRate() / RenderTrace::fftSize;

            for (size_t bin = 1; bin < spectrum->size(); ++bin)
            {
                const auto f = (double) bin * binWidth;

                // Bins outside the axis are skipped, so the first bin kept may not be bin 1;
                // started marks where the path begins.
                if (f < frequency.low || f > frequency.high)
                    continue;

                const juce::Point<float> at { frequency.x (panels.spectrum, f),
                                              level.y (panels.spectrum,
                                                       std::max ((double) (*spectrum)[bin], level.low - 10.0)) };
                started ? path.lineTo (at) : path.startNewSubPath (at);
                started = true;
            }

            g.setColour (colour);
            g.strokePath (path, juce::PathStrokeType (1.4f * style.scale));
        }

        juce::Path response;

        // The response is sampled once per pixel column at geometrically spaced frequencies, so
        // the samples are even on the log axis. Column 0 is the axis low and the last column is
        // the axis high. Magnitudes are clamped to 6 dB beyond ±24 dB so that off-scale parts
        // leave the panel and get clipped, and zero magnitude becomes -100 dB first.
        for (int column = 0; column <= (int) panels.spectrum.getWidth(); ++column)
        {
            const auto f
                = frequency.low * std::pow (frequency.high / frequency.low, column / panels.spectrum.getWidth());
            const auto db
                = juce::jlimit (band.low - 6.0, band.high + 6.0,
                                juce::Decibels::gainToDecibels (trace.getResponse().getMagnitude (f), -100.0));
            const juce::Point<float> at { panels.spectrum.getX() + (float) column, band.y (panels.spectrum, db) };
            column == 0 ? response.startNewSubPath (at) : response.lineTo (at);
        }

        g.setColour (setColour);
        g.strokePath (response, juce::PathStrokeType (2.2f * style.scale));

        drawLegend (g, style, panels.spectrum,
                    { { "input", inColour }, { "output", outColour }, { "band at its set value", setColour } });
    }

    return image;
}

juce::Result RenderPlot::write (const RenderTrace& trace, const juce::String& title, const juce::File& file, int width,
                                int height)
{
    // Drawing happens under draw's lock before the file is touched, and the PNG writer's success
    // flag is what replaceFile acts on.
    const auto image = draw (trace, title, width, height);
    return CheckedFileStream::replaceFile (file, [&image] (juce::OutputStream& stream)
                                           { return juce::PNGImageFormat().writeImageToStream (image, stream); });
}
