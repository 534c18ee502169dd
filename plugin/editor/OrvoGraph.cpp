/*
 * Draws filter curves over the spectrum analyser. The editor hands over the processor's band
 * pointers and the preview flags, and changing either triggers a repaint. paintOverGraph then
 * chooses which bands to draw, and drawCurve samples each band once per pixel column on the
 * graph's logarithmic frequency axis.
 */
#include "OrvoGraph.h"

#include "family/lookandfeel/ThemeColourIds.h"

OrvoGraph::OrvoGraph (tesk::AnalyserFeed& feedToDisplay)
    : tesk::SpectrumAnalyser (feedToDisplay)
{
}

void OrvoGraph::setBands (const FilterBand* live, const FilterBand* display, const FilterBand* modEq)
{
    liveBand = live;
    displayBand = display;
    modEqBand = modEq;
    repaint();
}

void OrvoGraph::setPreview (bool previewOn, bool modEqOff)
{
    // Returns without a repaint when neither flag changed, so repeated calls with the same state
    // cost nothing.
    if (previewFlag == previewOn && modEqOffFlag == modEqOff)
        return;

    previewFlag = previewOn;
    modEqOffFlag = modEqOff;
    repaint();
}

void OrvoGraph::lookAndFeelChanged()
{
    primaryCurveColour = findColour (kolbrith::primaryColourId);
    secondaryCurveColour = findColour (kolbrith::textColourId);
}

void OrvoGraph::paintOverGraph (juce::Graphics& g)
{
    // Previewing the raw modulator signal: there is no filter to show.
    if (previewFlag && modEqOffFlag)
        return;

    if (! isEnabled())
        return;

    // The parameter shape is drawn first, thinner and in the secondary colour, so the main curve
    // lies on top of it. It is hidden while previewing.
    if (! previewFlag && displayBand != nullptr)
        drawCurve (g, *displayBand, secondaryCurveColour, 2.0f, graphArea);

    // While previewing, the main curve is the modulator EQ; otherwise it is the live band. Only
    // the live band gets the primary colour.
    const auto* mainBand = previewFlag ? modEqBand : liveBand;

    if (mainBand != nullptr)
        drawCurve (g, *mainBand, mainBand == liveBand ? primaryCurveColour : secondaryCurveColour, 3.0f,
                   graphArea.reduced (1));
}

void OrvoGraph::drawCurve (juce::Graphics& g, const FilterBand& band, juce::Colour colour, float thickness,
                           juce::Rectangle<int> clip)
{
    const auto x0 = graphArea.getX();
    const auto width = graphArea.getWidth();
    const auto pixelsPerDecade = width / getFrequencyDecades();

    // One coherent copy per frame: the audio thread may redesign the band meanwhile.
    const auto response = band.getResponse();

    curvePath.clear();

    for (int i = x0; i < x0 + width; ++i)
    {
        // Column x0 maps to minFrequency, and each pixelsPerDecade columns further right
        // multiplies the frequency by ten.
        const auto frequency = minFrequency * std::pow (10.0, (i - x0) / pixelsPerDecade);
        const auto magnitude = response.getMagnitude (frequency);
        // A NaN magnitude is treated as zero gain, and both it and true silence land on the -100
        // dB floor.
        const auto level = juce::Decibels::gainToDecibels (std::isnan (magnitude) ? 0.0 : magnitude, -100.0);
        const auto y = (float) getYForDecibels (level);

        if (i == x0)
            curvePath.startNewSubPath ((float) i, y);
        else
            curvePath.lineTo ((float) i, y);
    }

    juce::Graphics::ScopedSaveState saved (g);
    // The main curve is passed graphArea reduced by 1, so its 3-pixel stroke is clipped one pixel
    // inside the graph's edge.
    g.reduceClipRegion (clip);
    g.setColour (colour);
    g.strokePath (curvePath,
                  juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
