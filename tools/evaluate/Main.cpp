/*
 * Parses the command line, then runs exactly one mode: the law figure, the level figure, or the
 * preset table, in that order of precedence. In the table mode, each factory intent (optionally
 * only the one named by --preset) is evaluated once per trial against material that is built on
 * first use and shared between presets of the same kind. Rows go to stdout as they are finished,
 * and misses and errors go to stderr.
 */
#include "LawFigure.h"
#include "PresetTable.h"
#include "tools/render/OfflineRenderer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

// orvo-evaluate: renders every factory preset over material made for it, at a peak of
// -3, -12 and -24 dBFS, and prints what each did as a Markdown table.
//   orvo-evaluate [--preset NAME] [--set ID=VALUE]... [--try ID=VALUE,ID=VALUE...]...
//                 [--plot-dir DIR] [--material-dir DIR] [--level-figure FILE.png] [--law-figure FILE.png]
// --set changes a setting after each preset is applied, to try a change before making
// it; each --try is one more row of the same presets with its own changes. --plot-dir
// draws each preset's render at -3 dBFS; --material-dir writes the material it heard;
// --level-figure draws "Vocal De-esser" (with the --set changes) over a rising hiss,
// which shows how far the band moves for each level; --law-figure draws the threshold
// stage's law itself.
// The exit status is 1 when a preset misses a target, 2 when the evaluation cannot run.

namespace
{
// Writes the rising hiss into a fresh temporary folder and renders "Vocal De-esser" over it with
// the given settings. The renderer draws its plot into file, and the rendered audio is discarded
// along with the folder.
juce::Result drawLevelFigure (const juce::File& file, const PresetEvaluation::Settings& settings)
{
    const auto folder = juce::File::createTempFile ("orvo-level");
    folder.createDirectory();
    const auto input = folder.getChildFile ("hiss rising from -40 to 0 dBFS.wav");
    // Each later step runs only while the result is still ok, so the first failure's message is
    // the one returned.
    auto result = TestMaterial::writeWav (input, TestMaterial::levelRamp())
                      ? juce::Result::ok()
                      : juce::Result::fail ("cannot write the rising hiss");

    if (result.wasOk())
    {
        DynamicEqAudioProcessor processor;
        OfflineRenderer renderer (processor);
        result = renderer.applyPreset ("Vocal De-esser");

        if (result.wasOk())
        {
            renderer.applySettings (settings);
            RenderOptions options;
            options.input = input;
            options.output = folder.getChildFile ("Vocal De-esser.wav");
            options.plot = file;
            options.plotWidth = 1200;
            options.plotHeight = 675;
            OfflineRenderer::Summary summary;
            result = renderer.render (options, summary);
        }
    }

    // The folder is removed whether or not any step failed.
    folder.deleteRecursively();
    return result;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::String only;
    juce::File plotDirectory, materialDirectory, levelFigure, lawFigure;
    PresetEvaluation::Settings settings;
    std::vector<std::pair<juce::String, PresetEvaluation::Settings>> trials;

    // Every option takes a value. An unknown argument, or an option given last with no value,
    // prints the usage line and exits with 2.
    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);

        if ((argument == "--preset" || argument == "--plot-dir" || argument == "--material-dir" || argument == "--set"
             || argument == "--try" || argument == "--level-figure" || argument == "--law-figure")
            && i + 1 < argc)
        {
            const juce::String value (argv[++i]);
            juce::String error;

            if (argument == "--preset")
                only = value;
            else if (argument == "--plot-dir")
                plotDirectory = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            else if (argument == "--material-dir")
                materialDirectory = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            else if (argument == "--level-figure")
                levelFigure = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            else if (argument == "--law-figure")
                lawFigure = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            else
            {
                PresetEvaluation::Settings parsed;

                // Both --set and --try split their value on commas. Any setting that cannot be
                // parsed ends the program with 2.
                for (const auto& text : juce::StringArray::fromTokens (value, ",", ""))
                {
                    if (const auto setting = RenderOptions::parseSetting (text.trim(), error))
                        parsed.push_back (*setting);
                    else
                    {
                        std::cerr << "orvo-evaluate: " << error << std::endl;
                        return 2;
                    }
                }

                // Repeated --set options accumulate. Each --try becomes its own trial, labelled by
                // its raw text.
                if (argument == "--set")
                    settings.insert (settings.end(), parsed.begin(), parsed.end());
                else
                    trials.emplace_back (value, parsed);
            }
        }
        else
        {
            std::cerr
                << "usage: orvo-evaluate [--preset NAME] [--set ID=VALUE]... [--try ID=VALUE,...]... [--plot-dir DIR]"
                << std::endl;
            return 2;
        }
    }

    // Only folders that were given are created, before anything is rendered.
    for (const auto& folder : { plotDirectory, materialDirectory })
    {
        if (folder != juce::File() && ! folder.createDirectory())
        {
            std::cerr << "orvo-evaluate: cannot create " << folder.getFullPathName() << std::endl;
            return 2;
        }
    }

    const juce::ScopedJuceInitialiser_GUI juce;

    // Either figure mode returns 0 on success without evaluating any preset.
    if (lawFigure != juce::File())
    {
        if (const auto drawn = LawFigure::write (lawFigure); drawn.failed())
        {
            std::cerr << "orvo-evaluate: " << drawn.getErrorMessage() << std::endl;
            return 2;
        }

        return 0;
    }

    if (levelFigure != juce::File())
    {
        if (const auto drawn = drawLevelFigure (levelFigure, settings); drawn.failed())
        {
            std::cerr << "orvo-evaluate: " << drawn.getErrorMessage() << std::endl;
            return 2;
        }

        return 0;
    }
    // Material is built once per kind and then reused by every preset that asks for that kind.
    std::map<TestMaterial::Kind, TestMaterial> materials;
    bool anyMissed = false, anyEvaluated = false;

    std::cout << PresetTable::header();

    for (const auto& intent : PresetIntent::factoryIntents())
    {
        if (only.isNotEmpty() && intent.preset != only)
            continue;

        if (materials.count (intent.material) == 0)
        {
            // The subscript inserts a default TestMaterial, which create then fills.
            auto& material = materials[intent.material];

            if (const auto made = TestMaterial::create (intent.material, material); made.failed())
            {
                std::cerr << "orvo-evaluate: " << made.getErrorMessage() << std::endl;
                return 2;
            }

            // What the presets hear, at the loudest level, to listen to.
            if (materialDirectory != juce::File())
            {
                const auto loud = material.atPeak (PresetIntent::levels[0]);
                // For example, a name such as "Speech, bright" becomes "Speech-bright". A
                // sidechain file is written only when the material has one.
                const auto stem = material.name.replace (",", "").replaceCharacter (' ', '-');

                if (! TestMaterial::writeWav (materialDirectory.getChildFile (stem + ".wav"), loud.audio)
                    || (loud.sidechain.getNumSamples() > 0
                        && ! TestMaterial::writeWav (materialDirectory.getChildFile (stem + "-sidechain.wav"),
                                                     loud.sidechain)))
                {
                    std::cerr << "orvo-evaluate: cannot write the material into " << materialDirectory.getFullPathName()
                              << std::endl;
                    return 2;
                }
            }
        }

        // The plot name is the preset lowercased with spaces as hyphens, so "Vocal De-esser"
        // becomes "vocal-de-esser.png".
        const auto plot
            = plotDirectory != juce::File()
                  ? plotDirectory.getChildFile (intent.preset.toLowerCase().replaceCharacter (' ', '-') + ".png")
                  : juce::File();

        // With no --try, one unlabelled trial with no changes runs, so each preset gives a single
        // row. Otherwise there is one row per --try and no unchanged row.
        for (const auto& [label, changes] : trials.empty() ? decltype (trials) { { {}, {} } } : trials)
        {
            // The --set changes come first and the trial's own changes after them.
            auto all = settings;
            all.insert (all.end(), changes.begin(), changes.end());

            PresetTable::Row row { &intent, {} };

            if (const auto evaluated
                = PresetEvaluation::evaluate (intent, materials[intent.material], row.outcome, all, plot);
                evaluated.failed())
            {
                std::cerr << "orvo-evaluate: " << intent.preset << ": " << evaluated.getErrorMessage() << std::endl;
                return 2;
            }

            // A labelled row gets " [label]" after the first occurrence of the preset's name.
            std::cout << (label.isEmpty() ? PresetTable::format (row)
                                          : PresetTable::format (row).replaceFirstOccurrenceOf (
                                              intent.preset, intent.preset + " [" + label + "]"))
                      << std::flush;

            for (const auto& missed : row.outcome.missed)
                std::cerr << "orvo-evaluate: " << intent.preset << " misses: " << missed << std::endl;

            // A miss is reported but does not stop the run; it only turns the exit status to 1.
            anyMissed = anyMissed || ! row.outcome.missed.isEmpty();
            anyEvaluated = true;
        }
    }

    // No row at all means that no factory intent matched the --preset name.
    if (! anyEvaluated)
    {
        std::cerr << "orvo-evaluate: no preset named \"" << only << "\" has an evaluation" << std::endl;
        return 2;
    }

    return anyMissed ? 1 : 0;
}
