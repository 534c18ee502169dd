#pragma once

#include "OfflineRenderer.h"

/**
    The figures of renders as JSON, for scripts and CI pipelines: one object per file
    in an array. Levels are in dBFS and null for silence; a figure that could not be
    measured, or a render that failed, gives null.
*/
struct RenderReport
{
    /** One file: "input", "output", "duration_seconds", "sample_rate", "channels",
        "peak_in_dbfs", "peak_out_dbfs", "rms_in_dbfs", "rms_out_dbfs",
        "sibilance_change_db" (the 5 to 10 kHz band, out against in), "elapsed_seconds",
        "realtime_factor" and "error" (null on success). */
    static juce::var describe (const RenderOptions& options, const OfflineRenderer::Summary& summary,
                               const juce::Result& result);

    /** Writes the records as a JSON array through a temporary file that replaces the
        target only when it was written whole. */
    static juce::Result write (const juce::File& file, const juce::Array<juce::var>& records);
};
