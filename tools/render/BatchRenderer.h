#pragma once

#include "OfflineRenderer.h"

#include <atomic>
#include <functional>
#include <vector>

/**
    Renders many files at once. Each worker thread renders one file at a time, each
    file with a processor of its own set up the same way (the preset, then the
    settings), so every output is what a single render of that file gives, whatever
    the number of workers. A file that fails does not stop the others.
*/
class BatchRenderer
{
public:
    struct Outcome
    {
        RenderOptions options;
        OfflineRenderer::Summary summary;
        juce::Result result = juce::Result::ok();
    };

    /** Sets up each file's fresh processor, or says why it cannot. */
    using SetUp = std::function<juce::Result (DynamicEqAudioProcessor&)>;

    explicit BatchRenderer (SetUp setUp);

    /** preset: a library preset's name or a preset file, or empty for none; then the settings. */
    BatchRenderer (juce::String preset, std::vector<RenderOptions::Setting> settings);

    /** Renders each file's options with up to jobs workers and returns the outcomes in
        the files' order. finished is called once per file as it ends, from the worker,
        one call at a time, with the number of files finished so far. A set cancel flag
        stops every worker and leaves no output of an unfinished file behind. */
    std::vector<Outcome> render (const std::vector<RenderOptions>& files, int jobs,
                                 const std::function<void (const Outcome&, int)>& finished = {},
                                 const std::atomic<bool>* cancel = nullptr) const;

    /** Where a batch writes an input: in the folder, under the input's name, with the
        format's extension when one is given ("wav", "aiff" or "flac"), else the
        input's own, or .wav for a format that is read but not written. */
    static juce::File outputFor (const juce::File& input, const juce::File& folder, const juce::String& format = {});

    /** For each file, why it cannot be written (its output is an earlier file's), or
        an empty string. */
    static juce::StringArray findClashes (const std::vector<RenderOptions>& files);

private:
    Outcome renderOne (const RenderOptions& options, const std::atomic<bool>* cancel) const;

    SetUp setUp;
};
