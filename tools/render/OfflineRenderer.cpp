/*
 * Renders an audio file offline through the processor, block by block, and writes the result as
 * WAV, AIFF or FLAC. render() opens the input and an optional sidechain, picks the output bit
 * depth with chooseBitDepth(), opens a writer on a temporary file beside the target, and sets up
 * the processor's buses and rates through prepareAsHost() before the block loop. Each block is
 * read into one shared buffer (main channels first, sidechain after), copied as the unprocessed
 * input, processed in place, measured by Levels and SibilanceBand, optionally traced for a plot,
 * and gathered into a batch for the writer. The temporary file replaces the target only after
 * every batch is written and the stream reported no short write. applyPreset() and applySettings()
 * change the processor's parameters, and render() uses them as they stand.
 */
#include "OfflineRenderer.h"
#include "AudioFileReader.h"
#include "CheckedFileStream.h"
#include "RenderPlot.h"
#include "SibilanceBand.h"

#include <algorithm>

namespace
{
// Levenshtein distance: the fewest single-character insertions, deletions and substitutions
// turning a into b, built row by row with two rows of b.length() + 1 entries; e.g. "kitten" to
// "sitting" gives 3.
int editDistance (const juce::String& a, const juce::String& b)
{
    std::vector<int> previous ((size_t) b.length() + 1), current ((size_t) b.length() + 1);

    // Row 0: reaching the first j characters of b from an empty prefix of a takes j insertions.
    for (int j = 0; j <= b.length(); ++j)
        previous[(size_t) j] = j;

    for (int i = 1; i <= a.length(); ++i)
    {
        // Column 0: the first i characters of a against an empty b cost i deletions.
        current[0] = i;

        for (int j = 1; j <= b.length(); ++j)
        {
            const auto substitution = previous[(size_t) j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            // Cheapest of a deletion (from above), an insertion (from the left) and a match or
            // substitution (diagonal).
            current[(size_t) j] = std::min ({ previous[(size_t) j] + 1, current[(size_t) j - 1] + 1, substitution });
        }

        // After the swap previous holds row i; every entry of the new current except column 0 is
        // overwritten in the next pass.
        std::swap (previous, current);
    }

    // With an empty a the loop never runs and this is b.length().
    return previous[(size_t) b.length()];
}

// Zero or negative gain, such as the peak of a silent file, prints "-inf dBFS" instead of passing
// 0 to gainToDecibels().
juce::String decibels (double gain)
{
    return gain > 0.0 ? juce::String (juce::Decibels::gainToDecibels (gain), 1) + " dBFS" : "-inf dBFS";
}

} // namespace

//==============================================================================
void OfflineRenderer::Levels::addBoth (Levels& in, const juce::AudioBuffer<float>& input, Levels& out,
                                       const juce::AudioBuffer<float>& output, int numChannels, int numSamples)
{
    // Held in locals: the samples are floats like the peaks, so the compiler would
    // otherwise store and reload every running figure at every sample.
    auto inPeak = in.peak, outPeak = out.peak;
    auto inSum = in.sumOfSquares, outSum = out.sumOfSquares;

    // All channels feed one set of totals per side, so getRms() is the RMS over every channel's
    // samples together.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto* a = input.getReadPointer (ch);
        const auto* b = output.getReadPointer (ch);

        for (int i = 0; i < numSamples; ++i)
        {
            inPeak = std::max (inPeak, std::abs (a[i]));
            // Squares are summed in double: a float total that has grown large over a long file
            // would stop absorbing each small new square.
            inSum += (double) a[i] * (double) a[i];
            outPeak = std::max (outPeak, std::abs (b[i]));
            outSum += (double) b[i] * (double) b[i];
        }
    }

    // The locals are written back once per call.
    in.peak = inPeak, out.peak = outPeak;
    in.sumOfSquares = inSum, out.sumOfSquares = outSum;

    // Counted per channel-sample, e.g. a stereo block of 512 adds 1024, the same count the sums
    // cover.
    in.samples += (juce::int64) numChannels * numSamples;
    out.samples += (juce::int64) numChannels * numSamples;
}

juce::String OfflineRenderer::Summary::describe() const
{
    // Audio seconds per second of work, e.g. 60 s rendered in 2 s gives "30.0x realtime"; zero
    // elapsed time reads "instant" rather than dividing by zero.
    const auto speed = elapsedSeconds > 0.0 ? juce::String (seconds / elapsedSeconds, 1) + "x realtime" : "instant";

    // Any channel count other than 1 prints as stereo.
    return juce::String (seconds, 2) + " s of " + (channels == 1 ? "mono" : "stereo") + " at "
           + juce::String (juce::roundToInt (sampleRate)) + " Hz" + " | in: peak " + decibels (in.peak) + ", RMS "
           + decibels (in.getRms()) + " | out: peak " + decibels (out.peak) + ", RMS " + decibels (out.getRms()) + " | "
           + juce::String (elapsedSeconds, 2) + " s, " + speed;
}

//==============================================================================
OfflineRenderer::OfflineRenderer (DynamicEqAudioProcessor& p)
    : processor (p)
{
    // Needed so render() can find a writer for the output's extension with
    // findFormatForFileExtension().
    formats.registerBasicFormats();
}

juce::StringArray OfflineRenderer::findCloseNames (const juce::String& text) const
{
    const auto& manager = processor.presetManager;
    std::vector<std::pair<int, juce::String>> scored;

    for (int i = 0; i < manager.getNumPresets(); ++i)
    {
        const auto name = manager.getPresetByIndex (i).name;
        // Both sides lowered, so the distance ignores case.
        const auto distance = editDistance (text.toLowerCase(), name.toLowerCase());
        const auto related = name.containsIgnoreCase (text) || text.containsIgnoreCase (name);

        // A name qualifies when either contains the other (ignoring case) or when it lies within
        // max(3, length / 3) edits: a 12-character text allows 4, a 6-character text 3. Related
        // names score 0 so they sort first.
        if (related || distance <= std::max (3, text.length() / 3))
            scored.emplace_back (related ? 0 : distance, name);
    }

    // stable_sort keeps the library's order among equal scores.
    std::stable_sort (scored.begin(), scored.end(), [] (auto& a, auto& b) { return a.first < b.first; });

    juce::StringArray names;

    // At most five suggestions.
    for (size_t i = 0; i < scored.size() && i < 5; ++i)
        names.add (scored[i].second);

    return names;
}

juce::Result OfflineRenderer::applyPreset (const juce::String& nameOrFile)
{
    auto& manager = processor.presetManager;

    // A .vpre ending or any slash makes the text a path, resolved against the working directory;
    // anything else is looked up by name.
    if (nameOrFile.endsWithIgnoreCase (".vpre") || nameOrFile.containsChar ('/'))
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (nameOrFile);
        const auto loaded = manager.loadPresetFile (file);

        return loaded.wasOk() ? loaded
                              : juce::Result::fail ("cannot read preset \"" + file.getFullPathName()
                                                    + "\": " + loaded.getErrorMessage());
    }

    // An exact, case-sensitive match loads at once; otherwise the first case-blind match,
    // remembered here, is loaded after the whole library has been scanned.
    int caseInsensitiveMatch = -1;

    for (int i = 0; i < manager.getNumPresets(); ++i)
    {
        const auto name = manager.getPresetByIndex (i).name;

        if (name == nameOrFile)
        {
            manager.loadPreset (i);
            return juce::Result::ok();
        }

        if (caseInsensitiveMatch < 0 && name.equalsIgnoreCase (nameOrFile))
            caseInsensitiveMatch = i;
    }

    if (caseInsensitiveMatch >= 0)
    {
        manager.loadPreset (caseInsensitiveMatch);
        return juce::Result::ok();
    }

    // Neither kind matched: the error offers findCloseNames() suggestions, or points to
    // --list-presets when there are none.
    const auto close = findCloseNames (nameOrFile);
    return juce::Result::fail ("unknown preset \"" + nameOrFile + "\""
                               + (close.isEmpty() ? juce::String ("; see --list-presets")
                                                  : "; did you mean: " + close.joinIntoString (", ") + "?"));
}

// Settings apply in order, so a repeated ID ends at its last value; convertTo0to1 maps each value
// from its own units onto the normalised range setValueNotifyingHost() takes. IDs the processor
// lacks are skipped.
void OfflineRenderer::applySettings (const std::vector<RenderOptions::Setting>& settings)
{
    for (const auto& setting : settings)
        if (auto* parameter = processor.parameters.getParameter (setting.parameterID))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (setting.value));
}

//==============================================================================
bool OfflineRenderer::writesFormatOf (const juce::File& file)
{
    // The extension is lowered first, so ".WAV" and ".Flac" count.
    return juce::StringArray { ".wav", ".aif", ".aiff", ".flac" }.contains (file.getFileExtension().toLowerCase());
}

juce::Result OfflineRenderer::prepareAsHost (DynamicEqAudioProcessor& processor, double sampleRate, int blockSize,
                                             int numChannels, int sidechainChannels)
{
    // The file's channel layout, the sidechain bus only when fed.
    auto layout = processor.getBusesLayout();
    // The main input and output buses both take the file's channel count.
    const auto main = juce::AudioChannelSet::canonicalChannelSet (numChannels);
    layout.inputBuses.getReference (0) = main;
    layout.outputBuses.getReference (0) = main;
    // Bus 1 carries the sidechain; it is disabled when no sidechain file is fed.
    layout.inputBuses.getReference (1) = sidechainChannels > 0
                                             ? juce::AudioChannelSet::canonicalChannelSet (sidechainChannels)
                                             : juce::AudioChannelSet::disabled();

    // A refused layout returns before anything is prepared.
    if (! processor.setBusesLayout (layout))
        return juce::Result::fail ("the processor refused a " + main.getDescription() + " layout");

    // The rate and block size are set on the processor before prepareToPlay() runs with the same
    // values.
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    return juce::Result::ok();
}

juce::Result OfflineRenderer::render (const RenderOptions& options, Summary& summary,
                                      const std::function<void (double)>& progress, const std::atomic<bool>* cancel)
{
    juce::String error;

    const auto reader = AudioFileReader::open (options.input, "input", error);
    if (reader == nullptr)
        return juce::Result::fail (error);

    std::unique_ptr<AudioFileReader> sidechainReader;

    // A default File means no --sidechain was given.
    if (options.sidechain != juce::File())
    {
        sidechainReader = AudioFileReader::open (options.sidechain, "sidechain", error);
        if (sidechainReader == nullptr)
            return juce::Result::fail (error);

        // The sidechain is not resampled, so its rate must equal the input's.
        if (sidechainReader->sampleRate != reader->sampleRate)
            return juce::Result::fail ("sidechain sample rate " + juce::String (sidechainReader->sampleRate) + " Hz"
                                       + " does not match the input's " + juce::String (reader->sampleRate) + " Hz");
    }

    auto* format = formats.findFormatForFileExtension (options.output.getFileExtension());
    const auto extension = options.output.getFileExtension().toLowerCase();

    // The format manager must know the extension and writesFormatOf() must list it; an extension
    // that can be read but is not in that list is refused.
    if (format == nullptr || ! writesFormatOf (options.output))
        return juce::Result::fail ("unsupported output format \"" + options.output.getFileName()
                                   + "\" (use .wav, .aiff or .flac)");

    const auto isWav = extension == ".wav";
    int bitDepth = 0;
    juce::String depthNote;

    // The bit depth and its note are settled before anything is created on disk.
    if (const auto result = chooseBitDepth (options, *reader, *format, isWav, bitDepth, depthNote); result.failed())
        return result;

    const auto folder = options.output.getParentDirectory();

    // The folder is checked first so the error can say whether it is missing or read-only.
    if (! folder.isDirectory() || ! folder.hasWriteAccess())
        return juce::Result::fail ("cannot write \"" + options.output.getFullPathName() + "\": folder "
                                   + (folder.isDirectory() ? "is not writable" : "does not exist"));

    if (options.output.isDirectory())
        return juce::Result::fail ("cannot write \"" + options.output.getFullPathName() + "\": it is a folder");

    // The temporary file sits beside the target and is deleted when this object is destroyed, so
    // every return below leaves the target untouched unless overwriteTargetFileWithTemporary()
    // succeeded.
    const juce::TemporaryFile temporary (options.output);
    const auto writeFailed
        = juce::Result::fail ("writing \"" + options.output.getFullPathName() + "\" failed (disk full?)");
    // The stream takes shortWrite by reference; a true value once the writer has been destroyed
    // fails the render as a write failure.
    bool shortWrite = false;
    auto stream = std::make_unique<CheckedFileStream> (temporary.getFile(), shortWrite);

    if (! stream->openedOk())
        return juce::Result::fail ("cannot write \"" + options.output.getFullPathName() + "\"");

    const auto numChannels = (int) reader->numChannels;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format->createWriterFor (stream.get(), reader->sampleRate, (unsigned int) numChannels, bitDepth, {}, 0));

    // createWriterFor() takes the stream only when it returns a writer, so on this path the
    // unique_ptr still owns and deletes it.
    if (writer == nullptr)
        return juce::Result::fail ("cannot write " + format->getFormatName() + " with " + juce::String (numChannels)
                                   + " channels at " + juce::String (bitDepth) + " bits");

    stream.release(); // the writer owns it now

    const auto blockSize = options.blockSize;
    // Zero sidechain channels makes prepareAsHost() disable the sidechain bus.
    const auto sidechainChannels = sidechainReader != nullptr ? (int) sidechainReader->numChannels : 0;

    if (const auto prepared = prepareAsHost (processor, reader->sampleRate, blockSize, numChannels, sidechainChannels);
        prepared.failed())
        return prepared;

    // One buffer holds everything processBlock() sees: main channels first, then the sidechain's,
    // in the order of the buses set above.
    juce::AudioBuffer<float> buffer (numChannels + sidechainChannels, blockSize);
    juce::MidiBuffer midi;

    // Blocks go to the writer in batches: JUCE's writers convert through a scratch
    // buffer they allocate and clear at every call.
    const auto batchFrames = std::max (blockSize, 8192);
    // input keeps each block as read, because processBlock() overwrites block in place.
    juce::AudioBuffer<float> batch (numChannels, batchFrames), input (numChannels, blockSize);
    int batched = 0;
    // Writes the gathered frames; an empty batch counts as success, and batched is reset either
    // way.
    const auto writeBatch = [&]
    {
        const auto ok = batched == 0 || writer->writeFromAudioSampleBuffer (batch, 0, batched);
        batched = 0;
        return ok;
    };

    const auto length = reader->lengthInSamples;
    const auto started = juce::Time::getMillisecondCounterHiRes();

    // The band's setting is read after every block for the plot, against its set value.
    const auto modulated = static_cast<BandSetting> (processor.destination);
    // Only built when --plot names a file.
    std::optional<RenderTrace> trace;

    if (options.plot != juce::File())
        trace.emplace (reader->sampleRate, length, blockSize, modulated, processor.displayBand.getSetting (modulated),
                       processor.displayBand.getResponse());

    // Cleared so no figures from an earlier render carry over.
    summary = {};
    SibilanceBand sibilanceIn (reader->sampleRate, numChannels), sibilanceOut (reader->sampleRate, numChannels);

    if (depthNote.isNotEmpty())
        summary.messages.add ("note: " + depthNote);

    summary.sampleRate = reader->sampleRate;
    summary.channels = numChannels;
    summary.bitDepth = bitDepth;
    // e.g. 441000 frames at 44100 Hz give 10 s.
    summary.seconds = (double) length / reader->sampleRate;

    // The last block may be short: 1000 frames with a block size of 512 give blocks of 512 and
    // 488.
    for (juce::int64 position = 0; position < length; position += blockSize)
    {
        // Polled once per block before reading; releaseResources() pairs with prepareAsHost(), and
        // the temporary file goes away as the function returns.
        if (cancel != nullptr && cancel->load())
        {
            processor.releaseResources();
            return juce::Result::fail ("cancelled; no output written");
        }

        const auto n = (int) std::min<juce::int64> (blockSize, length - position);
        // A view onto buffer's memory with n frames, so a short last block needs no new
        // allocation.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), n);
        // The clear leaves the sidechain channels silent past the sidechain's end.
        block.clear();

        juce::AudioBuffer<float> mainPart (buffer.getArrayOfWritePointers(), numChannels, n);
        reader->read (&mainPart, 0, n, position, true, numChannels > 1);

        if (sidechainReader != nullptr && position < sidechainReader->lengthInSamples)
        {
            // Only the frames the sidechain still has are read; e.g. 100 left in a 512 block leave
            // 412 frames of silence.
            const auto available = (int) std::min<juce::int64> (n, sidechainReader->lengthInSamples - position);
            juce::AudioBuffer<float> side (buffer.getArrayOfWritePointers() + numChannels, sidechainChannels, n);
            sidechainReader->read (&side, 0, available, position, true, sidechainChannels > 1);
        }

        // A damaged file is not rendered as if it were whole: the output is never written.
        for (const auto& [damaged, role, file] : { std::tuple { reader.get(), "input", options.input },
                                                   { sidechainReader.get(), "sidechain", options.sidechain } })
        {
            // Checked after every read, so the first damaged block stops the render.
            if (damaged != nullptr && damaged->getDamage().isNotEmpty())
            {
                processor.releaseResources();
                return juce::Result::fail ("cannot read " + juce::String (role) + " \"" + file.getFullPathName()
                                           + "\": " + damaged->getDamage() + "; no output written");
            }
        }

        // The input as it came, for its figures beside the output's.
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::copy (input.getWritePointer (ch), block.getReadPointer (ch), n);

        if (trace)
            trace->addInput (block, numChannels, n);

        // In place: from here block holds the output.
        processor.processBlock (block, midi);
        // Input figures come from the unprocessed copy, output figures from the processed block.
        Levels::addBoth (summary.in, input, summary.out, block, numChannels, n);
        SibilanceBand::addBoth (sibilanceIn, input, sibilanceOut, block, numChannels, n);

        if (trace)
            trace->addOutput (block, numChannels, n, processor.liveBand.getSetting (modulated));

        // 32-bit output is float and keeps values above full scale, so clipping is counted only
        // for integer depths.
        if (bitDepth != 32)
            summary.clippedSamples += countClipped (block, numChannels, n);

        // Flushes when this block would overflow the batch: with a block size of 512 and 8192
        // batch frames, 16 blocks fill it exactly and the 17th triggers the write.
        if (batched + n > batchFrames && ! writeBatch())
            return writeFailed;

        // Copied from the samples themselves: block was cleared before the reader filled
        // its memory, and AudioBuffer::copyFrom() would copy that clearing instead.
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::copy (batch.getWritePointer (ch, batched), block.getReadPointer (ch), n);

        batched += n;

        // Fraction of frames done; 1.0 after the last block.
        if (progress)
            progress ((double) (position + n) / (double) length);
    }

    // The processor is released before the last flush, since no more blocks will run.
    processor.releaseResources();

    // Writes the last, partial batch.
    if (! writeBatch())
        return writeFailed;

    // Destroying the writer finishes the file and deletes the stream it owns, so shortWrite is
    // only final after this.
    writer.reset();

    if (shortWrite)
        return writeFailed;

    // The target is replaced only here, after every write succeeded.
    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot replace \"" + options.output.getFullPathName() + "\"");

    summary.sibilanceEnergyIn = sibilanceIn.getEnergy();
    summary.sibilanceEnergyOut = sibilanceOut.getEnergy();
    // Covers reading, processing and writing, from before the loop until the target has been
    // replaced.
    summary.elapsedSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;

    if (summary.clippedSamples > 0)
        summary.messages.add ("warning: " + describeClipping (summary, isWav));

    if (trace)
    {
        // The choice parameter's raw value is a float index, rounded before it picks the name.
        const auto type
            = processor.typeNames[juce::roundToInt (processor.parameters.getRawParameterValue ("type")->load())];
        const auto title = options.input.getFileName() + " to " + options.output.getFileName() + "      " + type
                           + " band, modulating the "
                           + (modulated == BandSetting::q      ? "Q"
                              : modulated == BandSetting::gain ? "gain"
                                                               : "frequency");

        // A failed plot fails the render although the output has already replaced the target,
        // which the message says.
        if (const auto plotted = RenderPlot::write (*trace, title, options.plot, options.plotWidth, options.plotHeight);
            plotted.failed())
            return juce::Result::fail ("the output is written, but the plot is not: " + plotted.getErrorMessage());
    }

    return juce::Result::ok();
}

// An explicit --bit-depth is checked and used as given; otherwise the depth follows the input,
// with a note whenever it differs from the input's own or the input has none.
juce::Result OfflineRenderer::chooseBitDepth (const RenderOptions& options, const AudioFileReader& reader,
                                              juce::AudioFormat& format, bool isWav, int& bitDepth, juce::String& note)
{
    // 32 bits means float and is allowed only for WAV; any other depth must be among those the
    // format lists.
    const auto possible
        = [&format, isWav] (int bits) { return bits == 32 ? isWav : format.getPossibleBitDepths().contains (bits); };

    if (options.bitDepth)
    {
        bitDepth = *options.bitDepth;

        if (bitDepth == 32 && ! isWav)
            return juce::Result::fail ("32-bit float output needs a .wav file; use --bit-depth 16 or 24");

        if (! possible (bitDepth))
            return juce::Result::fail (juce::String (bitDepth) + "-bit output is not possible for "
                                       + format.getFormatName());

        return juce::Result::ok();
    }

    const auto inputBits = (int) reader.bitsPerSample;
    const auto inputKind = juce::String (inputBits) + "-bit " + (reader.usesFloatingPointData ? "float" : "integer");

    if (reader.isLossy())
    {
        // Decoded lossy audio is floating point with no depth of its own; 24 bits hold
        // more than any such encoding keeps.
        bitDepth = 24;
        note = "the input is " + reader.getDescription() + ", which has no bit depth; writing 24-bit";
    }
    else if (reader.usesFloatingPointData && inputBits > 32 && isWav)
    {
        bitDepth = 32;
        note = "the input is " + inputKind + "; writing 32-bit float";
    }
    else if (! possible (inputBits))
    {
        bitDepth = 24;
        note = "the input is " + inputKind + ", which " + format.getFormatName() + " output cannot hold; writing 24-bit"
               + (inputBits >= 32 ? " (a .wav output keeps 32-bit float)" : "");
    }
    else
    {
        // The input's own depth is kept.
        bitDepth = inputBits;

        // 32-bit output is always float: the writer has no 32-bit integer format.
        if (inputBits == 32 && ! reader.usesFloatingPointData)
            note = "the input is 32-bit integer; writing 32-bit float, which holds every value it can";
    }

    return juce::Result::ok();
}

// Counts samples whose magnitude is strictly above 1.0; exactly full scale is not counted.
juce::int64 OfflineRenderer::countClipped (const juce::AudioBuffer<float>& block, int numChannels, int numSamples)
{
    juce::int64 clipped = 0;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto* data = block.getReadPointer (ch);

        for (int i = 0; i < numSamples; ++i)
            clipped += std::abs (data[i]) > 1.0f ? 1 : 0;
    }

    return clipped;
}

juce::String OfflineRenderer::describeClipping (const Summary& summary, bool isWav) const
{
    auto text = juce::String (summary.clippedSamples) + " sample" + (summary.clippedSamples == 1 ? "" : "s")
                + " clipped at full scale in the " + juce::String (summary.bitDepth) + "-bit output (peak "
                + decibels (summary.out.peak) + "); to keep them, " + (isWav ? "use" : "write a .wav file with")
                + " --bit-depth 32f";

    // The output gain scales the result alone (the detector is before it), so lowering it
    // by the peak's excess brings every sample under full scale.
    const auto output = processor.parameters.getRawParameterValue ("output")->load();
    // Current output minus the peak's excess in dB, less 0.05 dB, rounded down to a tenth: output
    // 0 dB and a peak of +1.23 dBFS give floor(-12.3 - 0.5) = -13, so -1.3.
    const auto safe = std::floor ((output - juce::Decibels::gainToDecibels (summary.out.peak)) * 10.0f - 0.5f) / 10.0f;

    // Suggested only when the parameter's range can reach that value.
    if (safe >= processor.parameters.getParameterRange ("output").start)
        text << " or lower the output with --set output=" << juce::String (safe, 1);

    return text;
}
