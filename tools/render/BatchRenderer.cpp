/*
 * Renders a list of files with a pool of threads that pull indices from one shared atomic counter,
 * each file through renderOne with a processor of its own built by the setUp function. Before any
 * work starts, findClashes marks files whose output path an earlier file already owns, and those
 * keep a failure without being rendered. Outcomes sit in a vector sized to the input, so each
 * worker writes only the slot of the index it drew, and the result comes back in the files' order.
 */
#include "BatchRenderer.h"

#include <map>
#include <mutex>
#include <thread>

BatchRenderer::BatchRenderer (SetUp setUpToUse)
    : setUp (std::move (setUpToUse))
{
}

// The lambda holds copies of the preset and settings, so it stays usable for every file of a
// batch; the settings are applied only when the preset loaded, and a preset failure becomes that
// file's result.
BatchRenderer::BatchRenderer (juce::String preset, std::vector<RenderOptions::Setting> settings)
    : BatchRenderer (
        [preset, settings] (DynamicEqAudioProcessor& processor)
        {
            OfflineRenderer renderer (processor);
            const auto result = preset.isNotEmpty() ? renderer.applyPreset (preset) : juce::Result::ok();

            if (result.wasOk())
                renderer.applySettings (settings);

            return result;
        })
{
}

// Example: "song.mp3" with no format and a reader-only extension gives "song.wav"; "song.flac"
// with no format keeps "song.flac"; any input with format "aiff" gives "song.aiff".
juce::File BatchRenderer::outputFor (const juce::File& input, const juce::File& folder, const juce::String& format)
{
    // An input in a format Orvo reads but does not write (MP3, Ogg, ...) comes out as WAV.
    const auto extension = format.isNotEmpty()                       ? format
                           : OfflineRenderer::writesFormatOf (input) ? juce::String()
                                                                     : juce::String ("wav");

    return folder.getChildFile (extension.isEmpty() ? input.getFileName()
                                                    : input.getFileNameWithoutExtension() + "." + extension);
}

BatchRenderer::Outcome BatchRenderer::renderOne (const RenderOptions& options, const std::atomic<bool>* cancel) const
{
    Outcome outcome { options, {}, juce::Result::ok() };

    // A fresh processor per file: nothing of one file's envelope or filter memory may
    // reach the next.
    DynamicEqAudioProcessor processor;
    // When setUp fails, the render is skipped and the summary stays default-constructed, so the
    // outcome carries only the setup error.
    outcome.result = setUp (processor);

    if (outcome.result.wasOk())
        outcome.result = OfflineRenderer (processor).render (options, outcome.summary, {}, cancel);

    return outcome;
}

juce::StringArray BatchRenderer::findClashes (const std::vector<RenderOptions>& files)
{
    // Two inputs that would write one file (song.mp3 and song.ogg into WAV): the later
    // one fails rather than overwrite the other's output.
    juce::StringArray clashes;
    std::map<juce::String, size_t> writers;

    for (size_t i = 0; i < files.size(); ++i)
    {
        // emplace leaves the map untouched when the path is already a key and returns the existing
        // entry, whose value is the index of the first file that claimed it; the clash array thus
        // has one entry per file, empty for each first claimant.
        const auto [first, isNew] = writers.emplace (files[i].output.getFullPathName(), i);
        clashes.add (isNew ? juce::String()
                           : "\"" + files[i].output.getFullPathName() + "\" is already the output of \""
                                 + files[first->second].input.getFullPathName() + "\"; rename one of the inputs");
    }

    return clashes;
}

std::vector<BatchRenderer::Outcome> BatchRenderer::render (const std::vector<RenderOptions>& files, int jobs,
                                                           const std::function<void (const Outcome&, int)>& finished,
                                                           const std::atomic<bool>* cancel) const
{
    // Every slot starts as "cancelled"; files skipped after a cancel keep this result and only get
    // their options filled in.
    std::vector<Outcome> outcomes (files.size(),
                                   Outcome { {}, {}, juce::Result::fail ("cancelled; no output written") });
    const auto clashes = findClashes (files);

    for (size_t i = 0; i < files.size(); ++i)
        if (clashes[(int) i].isNotEmpty())
            outcomes[i] = { files[i], {}, juce::Result::fail (clashes[(int) i]) };

    std::atomic<size_t> next { 0 };
    std::mutex reporting;
    int done = 0;

    const auto work = [&]
    {
        // next++ is atomic, so each index goes to exactly one worker; a worker stops once the
        // index it draws is past the end, which means every index is drawn by some worker.
        for (auto index = next++; index < files.size(); index = next++)
        {
            if (cancel != nullptr && cancel->load())
            {
                // A cancelled file neither renders nor counts in done, and finished is not called
                // for it; a clashed file keeps its clash error here.
                outcomes[index].options = files[index];
                continue;
            }

            if (clashes[(int) index].isEmpty())
                outcomes[index] = renderOne (files[index], cancel);

            // The lock makes done and the finished calls run one at a time across workers, so done
            // counts up by one per reported file.
            const std::lock_guard<std::mutex> lock (reporting);
            ++done;

            if (finished)
                finished (outcomes[index], done);
        }
    };

    // jobs is clamped to between one and the number of files: 3 files with jobs 8 gives 3 workers,
    // jobs 0 gives 1, and an empty list still gives 1.
    const auto workers = (size_t) juce::jlimit (1, juce::jmax (1, (int) files.size()), jobs);
    std::vector<std::thread> threads;

    for (size_t i = 1; i < workers; ++i)
        threads.emplace_back (work);

    // The calling thread is itself a worker, which is why only workers - 1 threads are started
    // above.
    work();

    for (auto& thread : threads)
        thread.join();

    return outcomes;
}
