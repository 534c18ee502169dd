/*
 * Turns each render into one JSON record and writes a set of records as an array. describe always
 * records the input and output paths and the error text. When the result failed, it replaces every
 * measured figure with null. write serialises the whole array in one pass through
 * CheckedFileStream::replaceFile.
 */
#include "RenderReport.h"
#include "CheckedFileStream.h"

namespace
{
juce::var decibels (double gain)
{
    // Zero or negative gain (silence) gives null instead of minus infinity, and positive gains are
    // floored at -1000 dB.
    return gain > 0.0 ? juce::var (juce::Decibels::gainToDecibels (gain, -1000.0)) : juce::var();
}
} // namespace

juce::var RenderReport::describe (const RenderOptions& options, const OfflineRenderer::Summary& summary,
                                  const juce::Result& result)
{
    auto* record = new juce::DynamicObject();
    // The var takes the object's reference count, so the returned value keeps the record alive.
    const juce::var keep (record);
    const auto ok = result.wasOk();
    // On failure every measured figure becomes null whatever the summary holds.
    const auto figure = [ok] (juce::var value) { return ok ? value : juce::var(); };

    record->setProperty ("input", options.input.getFullPathName());
    record->setProperty ("output", options.output.getFullPathName());
    record->setProperty ("duration_seconds", figure (summary.seconds));
    record->setProperty ("sample_rate", figure (summary.sampleRate));
    record->setProperty ("channels", figure (summary.channels));
    record->setProperty ("peak_in_dbfs", figure (decibels (summary.in.peak)));
    record->setProperty ("peak_out_dbfs", figure (decibels (summary.out.peak)));
    record->setProperty ("rms_in_dbfs", figure (decibels (summary.in.getRms())));
    record->setProperty ("rms_out_dbfs", figure (decibels (summary.out.getRms())));

    juce::var sibilanceChange;

    // Gives the energy ratio in dB, out over in, only when both were measured and the input energy
    // is positive. Output at half the input energy gives about -3 dB, and zero output is floored
    // at 1e-300 to keep the result finite.
    if (summary.sibilanceEnergyIn && summary.sibilanceEnergyOut && *summary.sibilanceEnergyIn > 0.0)
        sibilanceChange
            = 10.0 * std::log10 (std::max (*summary.sibilanceEnergyOut, 1e-300) / *summary.sibilanceEnergyIn);

    record->setProperty ("sibilance_change_db", figure (sibilanceChange));
    record->setProperty ("elapsed_seconds", figure (summary.elapsedSeconds));
    // Audio seconds over wall-clock seconds, so 60 s rendered in 2 s gives 30. It is null when no
    // elapsed time was measured.
    record->setProperty (
        "realtime_factor",
        figure (summary.elapsedSeconds > 0.0 ? juce::var (summary.seconds / summary.elapsedSeconds) : juce::var()));
    record->setProperty ("error", ok ? juce::var() : juce::var (result.getErrorMessage()));
    return keep;
}

juce::Result RenderReport::write (const juce::File& file, const juce::Array<juce::var>& records)
{
    return CheckedFileStream::replaceFile (file,
                                           [&records] (juce::OutputStream& stream)
                                           {
                                               // The callback always reports success, so the result
                                               // depends only on replaceFile writing and moving the
                                               // file.
                                               stream << juce::JSON::toString (juce::var (records)) << "\n";
                                               return true;
                                           });
}
