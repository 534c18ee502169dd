/*
 * Paints the spectrum of samples collected by AnalyserFeed over LogGraphBase's frequency and
 * decibel grid. A 30 Hz timer repaints. Each enabled paint that finds a waiting block windows and
 * transforms it in place, eases the levels into scopeData, and releases the block to the audio
 * thread. The curve is then rebuilt from scopeData and filled down to the graph's bottom.
 */
#include "SpectrumAnalyser.h"

#include "widgets/lookandfeel/TeskColourIds.h"

namespace tesk
{
// The vertical grid has a line every 10 Hz up to 100, every 100 Hz up to 1 kHz, every 1 kHz up to
// 10 kHz, then one at 20 kHz. Lines above maxFrequency are skipped.
const std::array<int, 28> SpectrumAnalyser::gridFrequencies { 20,   30,   40,   50,   60,   70,    80,
                                                              90,   100,  200,  300,  400,  500,   600,
                                                              700,  800,  900,  1000, 2000, 3000,  4000,
                                                              5000, 6000, 7000, 8000, 9000, 10000, 20000 };

// These frequencies get a text label and the brighter major line.
const std::array<int, 10> SpectrumAnalyser::labelFrequencies { 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000 };

namespace
{
bool isLabelled (int frequency)
{
    const auto& labels = SpectrumAnalyser::labelFrequencies;
    return std::find (labels.begin(), labels.end(), frequency) != labels.end();
}

juce::String frequencyLabel (int frequency)
{
    // 500 gives "500Hz" and 2000 gives "2kHz". Every label from 1000 up is a whole number of
    // kilohertz, so the integer division loses nothing.
    return frequency < 1000 ? juce::String (frequency) + "Hz" : juce::String (frequency / 1000) + "kHz";
}
} // namespace

SpectrumAnalyser::SpectrumAnalyser (AnalyserFeed& feedToDisplay)
    : feed (feedToDisplay)
{
    // It fills its whole area: its 30 frames a second need not repaint what lies behind.
    setOpaque (true);
    startTimerHz (30);
}

SpectrumAnalyser::~SpectrumAnalyser()
{
    stopTimer();
}

void SpectrumAnalyser::refresh()
{
    repaint();
}

void SpectrumAnalyser::timerCallback()
{
    refresh();
}

// Thins the bins where linear bins crowd together on the log axis: every tenth bin from 10 kHz,
// every fifth from 5 kHz, every second from 2 kHz, and all bins below that.
bool SpectrumAnalyser::isBinDrawn (int bin, double binFrequency) noexcept
{
    if (binFrequency >= 10000.0)
        return bin % 10 == 0;

    if (binFrequency >= 5000.0)
        return bin % 5 == 0;

    if (binFrequency >= 2000.0)
        return bin % 2 == 0;

    return true;
}

void SpectrumAnalyser::paint (juce::Graphics& g)
{
    const auto enabled = isEnabled(); // false when any parent is disabled too

    paintGrid (g, enabled);

    // A disabled graph leaves the waiting block for when it is enabled again.
    if (! enabled)
    {
        paintOverGraph (g);
        return;
    }

    // The acquire pairs with the audio thread's release store, so fftData is fully written before
    // it is read here.
    if (feed.nextBlockReady.load (std::memory_order_acquire))
        analyseWaitingBlock();

    updateSpectrumPath();
    g.setColour (findColour (ColourIds::graphGridColourId).withAlpha ((juce::uint8) 0x80));
    g.fillPath (spectrumPath);

    paintOverGraph (g);
}

void SpectrumAnalyser::paintGrid (juce::Graphics& g, bool enabled)
{
    const auto dim = [enabled] (juce::Colour c) { return enabled ? c : c.darker (0.4f); };
    const auto background = findColour (ColourIds::graphBackgroundColourId);
    const auto outline = dim (findColour (ColourIds::graphOutlineColourId));
    const auto grid = dim (findColour (ColourIds::graphGridColourId));
    const auto text = dim (findColour (ColourIds::graphTextColourId));

    const auto x0 = graphArea.getX();
    const auto y0 = graphArea.getY();
    const auto width = graphArea.getWidth();
    const auto height = graphArea.getHeight();

    g.fillAll (background);
    g.setColour (outline);
    g.drawRect (graphArea.toFloat(), 1.0f);

    const auto major = grid.withAlpha ((juce::uint8) 0x80);
    const auto minor = grid.withAlpha ((juce::uint8) 0x33);

    for (const auto frequency : gridFrequencies)
    {
        if (frequency > maxFrequency)
            continue;

        g.setColour (isLabelled (frequency) ? major : minor);
        g.fillRect ((int) getXForFrequency (frequency), y0, 1, height);
    }

    // The lowest line is lifted by a pixel so that it stays inside the area.
    for (int level = minDecibels; level <= maxDecibels; ++level)
    {
        // A line every 3 dB, with 0 dB major. The default −18 to 18 dB range gives 13 lines, and
        // negative multiples of 3 also leave remainder 0.
        if (level % 3 != 0)
            continue;

        g.setColour (level == 0 ? major : minor);
        g.fillRect (x0, y0 + (int) (getYForDecibels (level) - y0) - (level == minDecibels ? 1 : 0), width, 1);
    }

    g.setColour (text);

    // A label every 6 dB from minDecibels, centred on its line in a 20-pixel box that ends 2
    // pixels short of the graph area.
    for (int level = minDecibels; level <= maxDecibels; level += 6)
        g.drawText (juce::String (level), 0, (int) (getYForDecibels (level) - y0) + y0 - 10, x0 - 2, 20,
                    juce::Justification::centredRight, true);

    for (const auto frequency : gridFrequencies)
        if (isLabelled (frequency))
            g.drawText (frequencyLabel (frequency), (int) getXForFrequency (frequency) - 20, y0 + height, 40, 20,
                        juce::Justification::centred, true);
}

void SpectrumAnalyser::analyseWaitingBlock()
{
    constexpr auto size = AnalyserFeed::fftSize;

    // The block sits in the first half of fftData with zeros in the second, the 2 × fftSize floats
    // the transform works on in place. The magnitudes come back in the first half.
    feed.window.multiplyWithWindowingTable (feed.fftData.data(), (size_t) size);
    feed.fft.performFrequencyOnlyForwardTransform (feed.fftData.data());

    // Levels are taken relative to the transform size: 2048 is about 66.2 dB. They are then
    // clamped to minDb..maxDb.
    const auto fullScale = juce::Decibels::gainToDecibels ((float) size);

    for (size_t i = 0; i < (size_t) size; ++i)
    {
        const auto level = juce::jlimit ((float) feed.minDb, (float) feed.maxDb,
                                         juce::Decibels::gainToDecibels (feed.fftData[i]) - fullScale);
        // With −60 to 0 dB, a level of −30 dB maps to 0.5 of the graph's height.
        const auto fresh = (double) juce::jmap (level, (float) feed.minDb, (float) feed.maxDb, 0.0f, 1.0f);
        const auto old = (double) feed.scopeData[i];
        // Each block moves the display a third of the way towards it: old 0.9 and fresh 0.3 give
        // 0.7.
        feed.scopeData[i] = (float) (old - old / 3.0 + fresh / 3.0);
    }

    // Cleared only after scopeData is written. The audio thread then sees false and may overwrite
    // fftData with the next block.
    feed.nextBlockReady.store (false, std::memory_order_release);
}

void SpectrumAnalyser::updateSpectrumPath()
{
    const auto x0 = (double) graphArea.getX();
    const auto right = (double) graphArea.getRight();
    const auto bottom = (double) graphArea.getBottom();
    const auto height = (double) graphArea.getHeight();
    const auto sampleRate = feed.sampleRate.load (std::memory_order_relaxed);

    const auto pointOf = [&] (int bin)
    {
        // At 48 kHz, bin 100 lies at 100 × 48000 / 2048 ≈ 2344 Hz.
        const auto frequency = bin * sampleRate / AnalyserFeed::fftSize;
        // Bin 0 has no place on a log axis, so it sits at the left edge. Clamping also puts any
        // bin below minFrequency at the left edge.
        const auto x = bin == 0 ? x0 : juce::jlimit (x0, right, getXForFrequency (frequency));
        return juce::Point<float> ((float) x, (float) (feed.scopeData[(size_t) bin] * -height + bottom));
    };

    // Cleared rather than rebuilt, so its storage is reused from frame to frame.
    spectrumPath.clear();
    spectrumPath.startNewSubPath (pointOf (0));

    for (int bin = 1; bin < AnalyserFeed::fftSize; ++bin)
    {
        const auto frequency = bin * sampleRate / AnalyserFeed::fftSize;

        if (! isBinDrawn (bin, frequency))
            continue;

        spectrumPath.lineTo (pointOf (bin));

        // The first drawn bin past maxFrequency is kept and clamped to the right edge, so the
        // curve reaches that edge before the loop stops.
        if (frequency > maxFrequency)
            break;
    }

    // Closing along the bottom makes the fill cover the area under the curve.
    spectrumPath.lineTo ((float) right, (float) bottom);
    spectrumPath.lineTo ((float) x0, (float) bottom);
    spectrumPath.closeSubPath();
}
} // namespace tesk
