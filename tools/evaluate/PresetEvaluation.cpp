/*
 * Evaluates a preset against its intent. evaluate calls measure once per peak level. measure
 * writes the material into a temporary folder, renders the preset with the extra settings through
 * OfflineRenderer and reads the output back. figuresOf then compares band energies, output against
 * input, in the intent's moments and in the other frames, with the output trim taken off.
 * checkTargets turns each level's figures into miss messages, and checkSpread compares the action
 * across the levels.
 */
#include "PresetEvaluation.h"

#include "tools/render/OfflineRenderer.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
// The path is initialised before the constructor body creates the folder. The destructor removes
// the folder and everything in it when measure returns, by any path.
struct TemporaryFolder
{
    TemporaryFolder() { path.createDirectory(); }
    ~TemporaryFolder() { path.deleteRecursively(); }

    const juce::File path = juce::File::createTempFile ("orvo-evaluate");
};

bool readWav (const juce::File& file, juce::AudioBuffer<float>& audio)
{
    juce::WavAudioFormat wav;
    // On success, the reader owns the released stream; the true flag deletes the stream if opening
    // fails.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

    if (reader == nullptr)
        return false;

    // The buffer takes the file's channel count and length before it is filled.
    audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    return reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
}

std::vector<double> energiesOf (const juce::AudioBuffer<float>& audio, const PresetIntent::Band& band)
{
    return FrameBands::energies (audio, TestMaterial::sampleRate, band.view, band.low, band.high);
}

/** Which frames are the moments of an intent. */
std::vector<bool> momentsOf (const PresetIntent& intent, const TestMaterial& material, int numFrames)
{
    std::vector<bool> moments ((size_t) numFrames, false);

    if (intent.mark.isNotEmpty())
    {
        // A frame is a moment when its middle lies inside a mark.
        for (const auto& range : material.marks.at (intent.mark))
            for (int frame = 0; frame < numFrames; ++frame)
                if (range.contains (frame * FrameBands::frameLength + FrameBands::frameLength / 2))
                    moments[(size_t) frame] = true;

        return moments;
    }

    // Without a mark, the moments are the loudest tenth of the input's frames in the selecting
    // band, rounded up: 25 frames give 3. Ties in energy go to the higher frame index first.
    const auto energies = energiesOf (material.audio, intent.selecting);
    std::vector<std::pair<double, int>> loudness;

    for (int frame = 0; frame < std::min (numFrames, (int) energies.size()); ++frame)
        loudness.emplace_back (energies[(size_t) frame], frame);

    std::sort (loudness.begin(), loudness.end(), std::greater<>());

    for (size_t i = 0; i < (loudness.size() + 9) / 10; ++i)
        moments[(size_t) loudness[i].second] = true;

    return moments;
}

/** The change in a band, output against input, in the moments and in the other frames. */
std::pair<double, double> changesDb (const PresetIntent::Band& band, const juce::AudioBuffer<float>& input,
                                     const juce::AudioBuffer<float>& output, const std::vector<bool>& moments)
{
    const auto in = energiesOf (input, band), out = energiesOf (output, band);
    // Index 0 sums the moment frames and index 1 the rest, over the shortest of the three lengths.
    double energyIn[2] {}, energyOut[2] {};

    for (size_t frame = 0; frame < std::min ({ moments.size(), in.size(), out.size() }); ++frame)
    {
        energyIn[moments[frame] ? 0 : 1] += in[frame];
        energyOut[moments[frame] ? 0 : 1] += out[frame];
    }

    // The result is the ratio of summed energies in dB: half the energy gives about −3.0 dB.
    // Silent input gives NaN, which fails every comparison in checkTargets and so counts as a
    // miss.
    const auto db = [] (double before, double after)
    { return before > 0.0 ? 10.0 * std::log10 (after / before) : std::numeric_limits<double>::quiet_NaN(); };

    return { db (energyIn[0], energyOut[0]), db (energyIn[1], energyOut[1]) };
}

juce::String decibels (double value)
{
    // Only positive values get a "+". For example, 2.345 shows as "+2.3 dB", and negative values
    // keep their own minus sign.
    return (value > 0.0 ? "+" : "") + juce::String (value, 1) + " dB";
}
} // namespace

PresetEvaluation::Figures PresetEvaluation::figuresOf (const PresetIntent& intent, const TestMaterial& input,
                                                       const juce::AudioBuffer<float>& output, double outputTrimDb)
{
    const auto numFrames = input.audio.getNumSamples() / FrameBands::frameLength;
    const auto moments = momentsOf (intent, input, numFrames);

    Figures figures;
    const auto focus = changesDb (intent.focus, input.audio, output, moments);
    // The "output" parameter's value is taken off every figure: an action of −4 dB with an output
    // of +2 gives −6 dB.
    figures.action = focus.first - outputTrimDb;
    // Without a separate rest band, the rest figure is the focus band's change outside the
    // moments.
    figures.rest = (intent.rest ? changesDb (*intent.rest, input.audio, output, moments) : focus).second - outputTrimDb;

    // Collateral is measured in the moments only, and only when the intent names a band for it.
    if (intent.collateral)
        figures.collateral = changesDb (*intent.collateral, input.audio, output, moments).first - outputTrimDb;

    return figures;
}

juce::Result PresetEvaluation::measure (const PresetIntent& intent, const TestMaterial& material, Figures& figures,
                                        const Settings& settings, const juce::File& plot)
{
    // Files named after the material and the preset, which a plot's title shows.
    const TemporaryFolder folder;
    const auto inputFile = folder.path.getChildFile (material.name + ".wav");
    const auto sidechainFile = folder.path.getChildFile (material.name + " (sidechain).wav");
    const auto outputFile = folder.path.getChildFile (intent.preset + ".wav");
    // Material with a sidechain is written and passed as the sidechain input.
    const auto keyed = material.sidechain.getNumSamples() > 0;

    if (! folder.path.isDirectory() || ! TestMaterial::writeWav (inputFile, material.audio)
        || (keyed && ! TestMaterial::writeWav (sidechainFile, material.sidechain)))
        return juce::Result::fail ("cannot write the material of \"" + intent.preset + "\" to a temporary folder");

    DynamicEqAudioProcessor processor;
    OfflineRenderer renderer (processor);

    if (const auto applied = renderer.applyPreset (intent.preset); applied.failed())
        return applied;

    renderer.applySettings (settings);

    RenderOptions options;
    options.input = inputFile;
    options.output = outputFile;
    options.sidechain = keyed ? sidechainFile : juce::File();
    options.bitDepth = 32;
    options.plot = plot;
    options.plotWidth = 1200;
    options.plotHeight = 675;

    OfflineRenderer::Summary summary;

    if (const auto rendered = renderer.render (options, summary); rendered.failed())
        return rendered;

    juce::AudioBuffer<float> output;

    if (! readWav (outputFile, output))
        return juce::Result::fail ("cannot read the render of \"" + intent.preset + "\" back");

    // The trim is read after rendering, so changes made by --set are included.
    figures = figuresOf (intent, material, output, processor.parameters.getRawParameterValue ("output")->load());
    return juce::Result::ok();
}

juce::Result PresetEvaluation::evaluate (const PresetIntent& intent, const TestMaterial& material, Outcome& outcome,
                                         const Settings& settings, const juce::File& plot)
{
    // Clearing first keeps misses from an earlier evaluation out of this outcome.
    outcome = {};

    for (size_t level = 0; level < PresetIntent::levels.size(); ++level)
    {
        // Only the first level draws the plot. A failure returns at once and leaves the outcome
        // partly filled.
        if (const auto measured = measure (intent, material.atPeak (PresetIntent::levels[level]), outcome.levels[level],
                                           settings, level == 0 ? plot : juce::File());
            measured.failed())
            return measured;

        outcome.missed.addArray (checkTargets (intent, outcome.levels[level], level));
    }

    outcome.missed.addArray (checkSpread (intent, outcome));
    return juce::Result::ok();
}

juce::StringArray PresetEvaluation::checkTargets (const PresetIntent& intent, const Figures& figures, size_t level)
{
    juce::StringArray missed;
    const auto at = " at " + juce::String (juce::roundToInt (PresetIntent::levels[level])) + " dBFS";

    // The target's sign sets the direction. For a −6 dB target, −7 passes and −5 misses; a target
    // of zero or above needs at least that much boost.
    if (! (intent.action < 0.0 ? figures.action <= intent.action : figures.action >= intent.action))
        missed.add (intent.momentsText + at + ": " + decibels (figures.action) + ", the target is "
                    + decibels (intent.action));

    // The rest is always checked at the first level, and at the others only when restAtQuietLevels
    // is set. It may reach restShare of the action's size: a share of 0.25 with an action of −8 dB
    // allows ±2 dB.
    if ((intent.restAtQuietLevels || level == 0)
        && ! (std::abs (figures.rest) <= intent.restShare * std::abs (figures.action)))
        missed.add ("elsewhere" + at + ": " + decibels (figures.rest) + ", more than "
                    + juce::String (juce::roundToInt (intent.restShare * 100.0)) + " % of the action");

    // Collateral is checked only for intents that have it, against an absolute limit in dB.
    if (figures.collateral && ! (std::abs (*figures.collateral) <= intent.collateralLimit))
        missed.add (intent.collateral->describe() + at + ": " + decibels (*figures.collateral) + ", more than "
                    + juce::String (intent.collateralLimit, 1) + " dB");

    return missed;
}

juce::StringArray PresetEvaluation::checkSpread (const PresetIntent& intent, const Outcome& outcome)
{
    if (! intent.maxSpread)
        return {};

    // The spread is the highest action minus the lowest: −6, −4 and −1 dB give 5 dB.
    auto lowest = outcome.levels[0].action, highest = lowest;

    for (const auto& figures : outcome.levels)
    {
        lowest = std::min (lowest, figures.action);
        highest = std::max (highest, figures.action);
    }

    if (highest - lowest <= *intent.maxSpread)
        return {};

    return { intent.momentsText + " across the levels: " + juce::String (highest - lowest, 1) + " dB apart, more than "
             + juce::String (*intent.maxSpread, 1) + " dB" };
}
