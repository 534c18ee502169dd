#include "PresetTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

// orvo-evaluate: renders every factory preset over material made for it, at a peak of
// -3 and of -12 dBFS, and prints what each did as a Markdown table.
//   orvo-evaluate [--preset NAME] [--set ID=VALUE]... [--try ID=VALUE,ID=VALUE...]... [--plot-dir DIR]
// --set changes a setting after each preset is applied, to try a change before making
// it; each --try is one more row of the same presets with its own changes.
// The exit status is 1 when a preset misses a target, 2 when the evaluation cannot run.

int main (int argc, char* argv[])
{
    juce::String only;
    juce::File plotDirectory;
    PresetEvaluation::Settings settings;
    std::vector<std::pair<juce::String, PresetEvaluation::Settings>> trials;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);

        if ((argument == "--preset" || argument == "--plot-dir" || argument == "--set" || argument == "--try")
            && i + 1 < argc)
        {
            const juce::String value (argv[++i]);
            juce::String error;

            if (argument == "--preset")
                only = value;
            else if (argument == "--plot-dir")
                plotDirectory = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            else
            {
                PresetEvaluation::Settings parsed;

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

    if (plotDirectory != juce::File() && ! plotDirectory.createDirectory())
    {
        std::cerr << "orvo-evaluate: cannot create " << plotDirectory.getFullPathName() << std::endl;
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    std::map<TestMaterial::Kind, TestMaterial> materials;
    bool anyMissed = false, anyEvaluated = false;

    std::cout << PresetTable::header();

    for (const auto& intent : PresetIntent::factoryIntents())
    {
        if (only.isNotEmpty() && intent.preset != only)
            continue;

        if (materials.count (intent.material) == 0)
        {
            auto& material = materials[intent.material];

            if (const auto made = TestMaterial::create (intent.material, material); made.failed())
            {
                std::cerr << "orvo-evaluate: " << made.getErrorMessage() << std::endl;
                return 2;
            }

            // What the presets hear, at -3 dBFS, beside their plots.
            if (plotDirectory != juce::File())
            {
                const auto loud = material.atPeak (PresetIntent::loudLevel);
                const auto stem = material.name.replace (",", "").replaceCharacter (' ', '-');
                TestMaterial::writeWav (plotDirectory.getChildFile (stem + ".wav"), loud.audio);

                if (loud.sidechain.getNumSamples() > 0)
                    TestMaterial::writeWav (plotDirectory.getChildFile (stem + "-sidechain.wav"), loud.sidechain);
            }
        }

        const auto plot
            = plotDirectory != juce::File()
                  ? plotDirectory.getChildFile (intent.preset.toLowerCase().replaceCharacter (' ', '-') + ".png")
                  : juce::File();

        for (const auto& [label, changes] : trials.empty() ? decltype (trials) { { {}, {} } } : trials)
        {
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

            std::cout << (label.isEmpty() ? PresetTable::format (row)
                                          : PresetTable::format (row).replaceFirstOccurrenceOf (
                                              intent.preset, intent.preset + " [" + label + "]"))
                      << std::flush;

            for (const auto& missed : row.outcome.missed)
                std::cerr << "orvo-evaluate: " << intent.preset << " misses: " << missed << std::endl;

            anyMissed = anyMissed || ! row.outcome.missed.isEmpty();
            anyEvaluated = true;
        }
    }

    if (! anyEvaluated)
    {
        std::cerr << "orvo-evaluate: no preset named \"" << only << "\" has an evaluation" << std::endl;
        return 2;
    }

    return anyMissed ? 1 : 0;
}
