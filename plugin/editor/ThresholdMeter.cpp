/*
 * A meter for the detector that polls the values published by the audio thread 30 times a second.
 * It repaints only when a new reading differs from the last painted one by more than a pixel would
 * show. paint records the reading it draws, and setShape supplies the knee, range and inversion
 * from the controls. The left half holds the input level bar, with the threshold mark and the
 * shaded zone where the band moves. The right half holds the band's movement bar, and captions run
 * along the bottom.
 */
#include "ThresholdMeter.h"

#include "family/lookandfeel/ThemeColourIds.h"

ThresholdMeter::ThresholdMeter (const DynamicEqAudioProcessor::DetectorMeter& meterToShow)
    : meter (meterToShow)
{
    // Not opaque: the rounded bars leave corners and gaps through which the parent must show.
    setOpaque (false);
    startTimerHz (30);
}

ThresholdMeter::~ThresholdMeter()
{
    // Stops polling before the members the callback reads are destroyed.
    stopTimer();
}

bool ThresholdMeter::Reading::operator!= (const Reading& other) const noexcept
{
    // A tenth of a decibel or a thousandth of the travel is below what a pixel shows.
    return std::abs (levelDb - other.levelDb) > 0.1f || std::abs (thresholdDb - other.thresholdDb) > 0.1f
           || std::abs (movement - other.movement) > 0.001f || thresholdOn != other.thresholdOn;
}

// Four independent relaxed loads, so one reading can mix values from two audio blocks.
ThresholdMeter::Reading ThresholdMeter::read() const noexcept
{
    Reading r;
    r.levelDb = meter.levelDb.load (std::memory_order_relaxed);
    r.thresholdDb = meter.thresholdDb.load (std::memory_order_relaxed);
    r.movement = meter.movement.load (std::memory_order_relaxed);
    r.thresholdOn = meter.thresholdOn.load (std::memory_order_relaxed);
    return r;
}

void ThresholdMeter::timerCallback()
{
    const auto now = read();

    // shown is updated only in paint, not here, so slow drift below the tolerances still adds up
    // against the last painted reading until it triggers a repaint.
    if (now != shown)
        repaint();
}

void ThresholdMeter::setShape (float kneeDb, float rangeDb, bool inverse)
{
    knee = kneeDb;
    range = rangeDb;
    inverted = inverse;
    repaint();
}

void ThresholdMeter::paint (juce::Graphics& g)
{
    using namespace kolbrith;

    shown = read();
    const auto enabled = isEnabled();
    const auto textColour = findColour (enabled ? textColourId : disabledTextColourId);
    const auto trackColour = findColour (sliderTrackBackgroundColourId);
    const auto levelColour = enabled ? findColour (textColourId) : findColour (disabledElementColourId);
    const auto bandColour = enabled ? findColour (primaryColourId) : findColour (disabledElementColourId);
    const auto markColour = findColour (enabled ? highlightedTextColourId : disabledTextColourId);

    auto area = getLocalBounds().toFloat();
    // Takes 16 pixels at the bottom for the captions and leaves a 4-pixel gap at the top.
    auto captions = area.removeFromBottom (16.0f);
    area.removeFromTop (4.0f);

    // The left half, inset 5 pixels on each side, holds the level bar. The right half, inset 9
    // pixels, holds the narrower band bar.
    auto levelBar = area.removeFromLeft (area.getWidth() * 0.5f).reduced (5.0f, 0.0f);
    auto bandBar = area.reduced (9.0f, 0.0f);

    // Maps dB onto the level bar's height after clamping to the -60 to +12 dB scale. For example,
    // 0 dB sits 60/72, or five sixths, of the way up from the bottom.
    const auto yOf = [&levelBar] (float db)
    {
        const auto clamped = juce::jlimit (bottomDb, topDb, db);
        return juce::jmap (clamped, bottomDb, topDb, levelBar.getBottom(), levelBar.getY());
    };

    g.setColour (trackColour);
    g.fillRoundedRectangle (levelBar, 2.0f);
    g.fillRoundedRectangle (bandBar, 2.0f);

    // Where the band moves: from the knee's start to the end of the range, above the
    // threshold, or below it when inverted.
    if (shown.thresholdOn)
    {
        // Worked example: threshold -20 dB, knee 6 dB and range 12 dB give start -23 and end -8
        // when not inverted. When inverted they give start -17 and end -32. jmax and jmin keep the
        // rectangle's top above its bottom either way.
        const auto start = shown.thresholdDb + (inverted ? knee * 0.5f : -knee * 0.5f);
        const auto end = shown.thresholdDb + (inverted ? -range : range);
        g.setColour (bandColour.withAlpha (0.25f));
        g.fillRect (juce::Rectangle<float>::leftTopRightBottom (levelBar.getX(), yOf (juce::jmax (start, end)),
                                                                levelBar.getRight(), yOf (juce::jmin (start, end))));
    }

    g.setColour (levelColour);
    const auto levelTop = yOf (shown.levelDb);
    // The level fills from its dB position down to the bottom of the bar, 3 pixels inside each
    // side.
    g.fillRect (juce::Rectangle<float>::leftTopRightBottom (levelBar.getX() + 3.0f, levelTop,
                                                            levelBar.getRight() - 3.0f, levelBar.getBottom()));

    if (shown.thresholdOn)
    {
        const auto y = yOf (shown.thresholdDb);
        g.setColour (markColour);
        // A 2-pixel line centred on the threshold that overhangs the bar by 3 pixels on each side.
        g.fillRect (levelBar.getX() - 3.0f, y - 1.0f, levelBar.getWidth() + 6.0f, 2.0f);
    }

    g.setColour (bandColour);
    // Movement is clamped to 0 to 1 and fills that fraction of the band bar from the bottom. For
    // example, 0.5 fills half its height.
    const auto travel = juce::jlimit (0.0f, 1.0f, shown.movement);
    g.fillRect (bandBar.withTop (bandBar.getBottom() - travel * bandBar.getHeight()).reduced (2.0f, 0.0f));

    g.setColour (textColour);
    g.setFont (11.0f);
    g.drawText ("In", captions.removeFromLeft (captions.getWidth() * 0.5f), juce::Justification::centred);
    g.drawText ("Band", captions, juce::Justification::centred);
}
