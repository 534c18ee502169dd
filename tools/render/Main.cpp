/*
 * Command-line front end that turns UTF-8 arguments into render options, answers help, parameter
 * and preset listings, and otherwise renders either one file with a single processor or a batch
 * through BatchRenderer. SIGINT and SIGTERM either end the program at once or, while the rendering
 * flag is set, set interrupted, which the renders take as their cancel flag. Optional JSON reports
 * are written for successes and failures alike. The exit status is 0 on success, 1 on a failure,
 * and 130 once a render has been interrupted.
 */
#include "BatchRenderer.h"
#include "OfflineRenderer.h"
#include "PresetListing.h"
#include "RenderReport.h"
#include "family/processor/SafeParsing.h"

#include <csignal>
#include <cstring>
#include <iostream>
#include <unistd.h>

// orvo-render: runs Orvo over an audio file from the command line.

namespace
{
std::atomic<bool> interrupted { false };

/** Set while a render may have a temporary file on disk: then a signal asks the render
    loop to stop and clean up; at any other time there is nothing to clean up, so the
    program ends at once, wherever it is (scanning the library, loading a preset). */
std::atomic<bool> rendering { false };

// Only ::write and ::_exit are called before returning, both of which may be used inside a signal
// handler; outside a render the process ends with status 130 without running destructors.
void onSignal (int)
{
    if (! rendering.load())
    {
        constexpr char message[] = "orvo-render: cancelled\n";
        // sizeof counts the terminating null, so one byte less is written.
        [[maybe_unused]] const auto written = ::write (STDERR_FILENO, message, sizeof (message) - 1);
        ::_exit (130);
    }

    interrupted = true;
}

int fail (const juce::String& message)
{
    std::cerr << "orvo-render: " << message << std::endl;
    return 1;
}

void listPresets (DynamicEqAudioProcessor& processor)
{
    const auto& manager = processor.presetManager;

    if (manager.getNumPresets() == 0)
    {
        std::cout << "No presets found. Factory library: " << manager.getFactoryFolderPath()
                  << "\nUser library: " << manager.getUserFolderPath() << std::endl;
        return;
    }

    for (const auto& [index, preset, folder] : PresetListing::list (manager))
    {
        // The index is padded to three columns and "user   " to the seven letters of "factory", so
        // the names line up.
        std::cout << juce::String (index).paddedLeft (' ', 3) << "  " << (preset.factory ? "factory" : "user   ")
                  << "  " << folder << preset.name;

        if (! preset.categories.isEmpty())
            std::cout << "  [" << preset.categories.joinIntoString (", ") << "]";

        std::cout << "\n";
    }
}

void listParameters()
{
    for (const auto& p : OrvoParameterInfo::all())
    {
        std::cout << juce::String (p.id).paddedRight (' ', 16) << juce::String (p.name).paddedRight (' ', 18);

        if (p.kind == OrvoParameterInfo::Kind::choice)
        {
            const auto choices = OrvoParameterInfo::getChoiceTexts (p.choices);
            std::cout << "choice: ";

            for (int i = 0; i < choices.size(); ++i)
                std::cout << (i > 0 ? ", " : "") << i << "=" << choices[i];

            // A choice's default is stored as a number, rounded here to index its text.
            std::cout << "  (default " << choices[juce::roundToInt (p.defaultValue)] << ")";
        }
        else
        {
            std::cout << p.minimum << " to " << p.maximum << p.unit << "  (default " << p.defaultValue << p.unit << ")";
        }

        std::cout << "\n";
    }
}

/** A bar on standard error that rewrites itself in place. */
struct ProgressBar
{
    void operator() (double fraction)
    {
        // Redraws only when the whole percent changes; example: 0.537 gives 54%, so 54 * 40 / 100
        // = 21 of the 40 cells are filled.
        const auto percent = juce::roundToInt (fraction * 100.0);

        if (percent == lastPercent)
            return;

        lastPercent = percent;
        const auto filled = percent * 40 / 100;
        std::cerr << "\r[" << std::string ((size_t) filled, '#') << std::string ((size_t) (40 - filled), ' ') << "] "
                  << percent << "%" << std::flush;
    }

    // -1 means nothing has been drawn yet; callers use it to decide whether a line needs clearing.
    int lastPercent = -1;
};

/** Renders every input into the output folder; one line per file as it ends, a
    summary, and a failure status when any file failed. */
int renderBatch (const RenderOptions& options, const juce::String& presetError)
{
    // A preset that failed to load ends the batch before any folder is created or file rendered.
    if (presetError.isNotEmpty())
        return fail (presetError);

    for (const auto& [folder, what] :
         { std::pair { options.outputDirectory, "output" }, std::pair { options.plotDirectory, "plot" } })
        if (folder != juce::File() && ! folder.isDirectory() && ! folder.createDirectory())
            return fail (juce::String ("cannot create the ") + what + " folder \"" + folder.getFullPathName() + "\"");

    std::vector<RenderOptions> files;

    for (const auto& input : options.batchInputs)
    {
        // Each file gets a copy of the batch options with its own input and output, and a per-file
        // plot path "<input name>.png" in place of the plot folder.
        auto file = options;
        file.batchInputs.clear();
        file.input = input;
        file.output = BatchRenderer::outputFor (input, options.outputDirectory, options.format);
        file.plotDirectory = juce::File();

        if (options.plotDirectory != juce::File())
            file.plot = options.plotDirectory.getChildFile (input.getFileNameWithoutExtension() + ".png");
        files.push_back (file);
    }

    // A jobs value of 0 or less means one worker per CPU.
    const auto jobs = options.jobs > 0 ? options.jobs : juce::SystemStats::getNumCpus();
    const auto showProgress = ::isatty (STDERR_FILENO) != 0;
    ProgressBar bar;

    const auto finished = [&] (const BatchRenderer::Outcome& outcome, int done)
    {
        // 48 spaces cover the widest bar, "[" plus 40 cells plus "] 100%", so the file's line is
        // printed over a blank line and the bar is drawn again below it.
        if (showProgress && bar.lastPercent >= 0)
            std::cerr << "\r" << std::string (48, ' ') << "\r";

        const auto name = outcome.options.input.getFileName();

        if (outcome.result.wasOk())
            std::cout << "orvo-render: " << name << ": " << outcome.summary.describe() << std::endl;
        else
            std::cerr << "orvo-render: " << name << ": FAILED: " << outcome.result.getErrorMessage() << std::endl;

        if (showProgress)
            bar ((double) done / (double) files.size());
    };

    // While this is set, a signal sets interrupted instead of exiting, so the batch can stop and
    // leave no partial output.
    rendering = true;
    const auto outcomes = BatchRenderer (options.preset, options.settings).render (files, jobs, finished, &interrupted);
    rendering = false;

    if (showProgress && bar.lastPercent >= 0)
        std::cerr << "\r" << std::string (48, ' ') << "\r" << std::flush;

    int failed = 0;
    juce::Array<juce::var> records;

    for (const auto& outcome : outcomes)
    {
        failed += outcome.result.failed() ? 1 : 0;
        records.add (RenderReport::describe (outcome.options, outcome.summary, outcome.result));
    }

    // The count of rendered files includes every outcome whose result was ok.
    std::cout << "orvo-render: " << (int) outcomes.size() - failed << " of " << (int) outcomes.size()
              << " files rendered into " << options.outputDirectory.getFullPathName()
              << (failed > 0 ? ", " + juce::String (failed) + " failed" : juce::String()) << std::endl;

    auto status = failed > 0 ? 1 : 0;

    if (options.json != juce::File())
        if (const auto written = RenderReport::write (options.json, records); written.failed())
            status = fail (written.getErrorMessage());

    // An interrupt overrides both the failure count and a JSON write failure.
    return interrupted ? 130 : status;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray arguments;

    // JUCE's strings read past the end of bytes that are not UTF-8.
    for (int i = 1; i < argc; ++i)
    {
        juce::String argument;

        // Each argument is checked as UTF-8 before it becomes a juce::String.
        if (! kolbrith::SafeParsing::textFromBytes (argv[i], std::strlen (argv[i]), argument))
            return fail ("argument " + juce::String (i) + " is not UTF-8 text");

        arguments.add (argument);
    }

    juce::String error;
    const auto options = RenderOptions::parse (arguments, error);

    if (! options)
        return fail (error);

    if (options->mode == RenderOptions::Mode::help)
    {
        std::cout << RenderOptions::getUsage();
        return 0;
    }

    if (options->mode == RenderOptions::Mode::listParameters)
    {
        listParameters();
        return 0;
    }

    // The handlers go in only after the modes that print and return, so help and the parameter
    // list need no cancel handling.
    std::signal (SIGINT, onSignal);
    std::signal (SIGTERM, onSignal);

    // JUCE is initialised before the processor is made, and stays so for the program's lifetime.
    const juce::ScopedJuceInitialiser_GUI juce;
    DynamicEqAudioProcessor processor;

    if (options->mode == RenderOptions::Mode::listPresets)
    {
        listPresets (processor);
        return 0;
    }

    OfflineRenderer renderer (processor);

    // A batch checks the preset once here; each file's processor applies it again.
    if (! options->batchInputs.isEmpty())
    {
        // The result only decides whether renderBatch fails at once; this processor renders
        // nothing.
        const auto result = options->preset.isNotEmpty() ? renderer.applyPreset (options->preset) : juce::Result::ok();
        return renderBatch (*options, result.failed() ? result.getErrorMessage() : juce::String());
    }

    OfflineRenderer::Summary summary;

    // The figures are written for a failed render too: a script learns why.
    const auto report = [&options, &summary] (const juce::Result& result)
    {
        if (options->json == juce::File())
            return 0;

        const auto written
            = RenderReport::write (options->json, { RenderReport::describe (*options, summary, result) });
        return written.wasOk() ? 0 : fail (written.getErrorMessage());
    };

    if (options->preset.isNotEmpty())
        if (const auto result = renderer.applyPreset (options->preset); result.failed())
        {
            // The report records the preset error before the program fails with it.
            report (result);
            return fail (result.getErrorMessage());
        }

    renderer.applySettings (options->settings);

    ProgressBar bar;
    const auto showProgress = ::isatty (STDERR_FILENO) != 0;
    std::function<void (double)> progress;

    // Only files long enough to keep someone waiting get a bar.
    if (showProgress)
        progress = [&bar, &summary] (double fraction)
        {
            if (summary.seconds > 5.0)
                bar (fraction);
        };

    rendering = true;
    const auto result = renderer.render (*options, summary, progress, &interrupted);
    rendering = false;

    // Short files finish before a bar means anything; it is cleared either way.
    if (showProgress && bar.lastPercent >= 0)
        std::cerr << "\r" << std::string (48, ' ') << "\r" << std::flush;

    const auto status = report (result);

    // An interrupted render still prints its error but exits with 130 instead of 1.
    if (result.failed())
        return interrupted ? (fail (result.getErrorMessage()), 130) : fail (result.getErrorMessage());

    // Messages the render collected in summary are printed only when it succeeded.
    for (const auto& message : summary.messages)
        std::cerr << "orvo-render: " << message << std::endl;

    std::cout << "orvo-render: " << options->output.getFileName() << ": " << summary.describe() << std::endl;
    // A successful render can still exit with 1 when its JSON report could not be written.
    return status;
}
