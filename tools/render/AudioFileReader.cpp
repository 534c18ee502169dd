/*
 * Opens audio files through libsndfile behind a JUCE AudioFormatReader, and gives plain reasons
 * when it cannot. open checks that the file exists, identify names the container from its first
 * bytes or refuses a known unreadable format by name, and then libsndfile decodes it. newLogLines
 * returns only what is new in libsndfile's log. After opening and after each chunk read,
 * damageAtOpening and damageWhileReading scan those lines for truncated headers, Ogg holes and
 * decoder errors. readSamples decodes interleaved chunks into JUCE's int buffers, tracks the file
 * position across calls, and keeps the first damage message it finds.
 */
#include "AudioFileReader.h"

#include <algorithm>

#include <sndfile.h>

namespace
{
// Every refusal includes this list, so the user knows what to convert to.
const juce::String readableFormats = "WAV (with RF64 and Wave64), AIFF, CAF, AU, FLAC, Ogg Vorbis, Opus or MP3";

/** Frames read from libsndfile at a time. */
constexpr int chunkFrames = 4096;

// True only when the header holds the whole text at that offset; for example, a 3-byte file never
// matches "RIFF".
bool startsWith (const juce::MemoryBlock& head, size_t offset, const char* text)
{
    const auto length = std::strlen (text);
    return head.getSize() >= offset + length && std::memcmp ((const char*) head.getData() + offset, text, length) == 0;
}

// Compares from offset 0 only; a header shorter than the pattern never matches.
bool startsWithBytes (const juce::MemoryBlock& head, std::initializer_list<juce::uint8> bytes)
{
    if (head.getSize() < bytes.size())
        return false;

    size_t i = 0;
    for (const auto byte : bytes)
        if ((juce::uint8) head[i++] != byte)
            return false;

    return true;
}

/** Whether a frame header of MPEG audio starts the data, and which layer (1 to 3; 0 is
    ADTS, AAC's framing, which shares the sync word). */
int mpegLayer (const juce::MemoryBlock& head)
{
    // Returns -1 unless the first byte is all ones and the top three bits of the second are set.
    if (head.getSize() < 2 || (juce::uint8) head[0] != 0xff || ((juce::uint8) head[1] & 0xe0) != 0xe0)
        return -1;

    // bits holds bits 1 and 2 of the second byte, so 3 gives layer 1, 2 gives layer 2, 1 gives
    // layer 3, and 0 is returned as is.
    const auto bits = ((juce::uint8) head[1] >> 1) & 3;
    return bits == 0 ? 0 : 4 - bits;
}

// What the reader reports for a libsndfile subtype: a display name, a bit depth, and whether
// samples arrive as floats and come from a lossy codec.
struct Encoding
{
    const char* name;
    int bits;
    bool floating, lossy;
};

// Lossy codecs and float formats are read as floats. Companded and ADPCM formats report 16 bits,
// 20-bit ALAC reports 24, and any unlisted subtype falls back to a 16-bit integer described as
// "audio".
Encoding describeEncoding (int subtype)
{
    switch (subtype)
    {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8: return { "8-bit integer", 8, false, false };
        case SF_FORMAT_PCM_16: return { "16-bit integer", 16, false, false };
        case SF_FORMAT_PCM_24: return { "24-bit integer", 24, false, false };
        case SF_FORMAT_PCM_32: return { "32-bit integer", 32, false, false };
        case SF_FORMAT_FLOAT: return { "32-bit float", 32, true, false };
        case SF_FORMAT_DOUBLE: return { "64-bit float", 64, true, false };
        case SF_FORMAT_ULAW: return { "µ-law", 16, false, false };
        case SF_FORMAT_ALAW: return { "A-law", 16, false, false };
        case SF_FORMAT_IMA_ADPCM: return { "IMA ADPCM", 16, false, false };
        case SF_FORMAT_MS_ADPCM: return { "MS ADPCM", 16, false, false };
        case SF_FORMAT_GSM610: return { "GSM 6.10", 16, false, false };
        case SF_FORMAT_ALAC_16: return { "16-bit ALAC", 16, false, false };
        case SF_FORMAT_ALAC_20: return { "20-bit ALAC", 24, false, false };
        case SF_FORMAT_ALAC_24: return { "24-bit ALAC", 24, false, false };
        case SF_FORMAT_ALAC_32: return { "32-bit ALAC", 32, false, false };
        case SF_FORMAT_VORBIS: return { "Vorbis", 32, true, true };
        case SF_FORMAT_OPUS: return { "Opus", 32, true, true };
        case SF_FORMAT_MPEG_LAYER_I: return { "MPEG layer I", 32, true, true };
        case SF_FORMAT_MPEG_LAYER_II: return { "MPEG layer II", 32, true, true };
        case SF_FORMAT_MPEG_LAYER_III: return { "MP3", 32, true, true };
        default: return { "audio", 16, false, false };
    }
}
} // namespace

//==============================================================================
bool AudioFileReader::identify (const juce::File& file, juce::String& container, juce::String& refusal)
{
    juce::MemoryBlock head;
    juce::FileInputStream stream (file);

    if (! stream.openedOk())
    {
        refusal = "cannot open it (" + stream.getStatus().getErrorMessage() + ")";
        return false;
    }

    // Reads at most 64 bytes; a shorter file gives a shorter block, and the length checks in
    // startsWith allow for that.
    stream.readIntoMemoryBlock (head, 64);

    // RIFX is the big-endian form of RIFF; both need WAVE at byte 8.
    const auto riffWave
        = (startsWith (head, 0, "RIFF") || startsWith (head, 0, "RIFX")) && startsWith (head, 8, "WAVE");
    const auto aiff = startsWith (head, 0, "FORM") && (startsWith (head, 8, "AIFF") || startsWith (head, 8, "AIFC"));
    const auto layer = mpegLayer (head);

    // The first match wins. An ID3 tag or a layer 1 to 3 frame counts as MPEG audio, while an ADTS
    // header (layer 0) falls through to the refusals.
    container = riffWave                                                        ? "WAV"
                : startsWith (head, 0, "RF64") || startsWith (head, 0, "BW64")  ? "RF64"
                : startsWith (head, 0, "riff") && startsWith (head, 24, "wave") ? "Wave64"
                : aiff                                                          ? "AIFF"
                : startsWith (head, 0, "caff")                                  ? "CAF"
                : startsWith (head, 0, ".snd")                                  ? "AU"
                : startsWith (head, 0, "fLaC")                                  ? "FLAC"
                : startsWith (head, 0, "OggS")                                  ? "Ogg"
                : startsWith (head, 0, "ID3") || layer > 0                      ? "MPEG audio"
                                                                                : juce::String();

    // A container name only means the signature matched; libsndfile can still fail to decode the
    // file in open.
    if (container.isNotEmpty())
        return true;

    // Formats people do have, named so they know what to convert.
    const auto named = head.isEmpty()                                                   ? "an empty file"
                       : startsWith (head, 4, "ftyp")                                   ? "MP4 audio (M4A, AAC or ALAC)"
                       : layer == 0                                                     ? "AAC (ADTS)"
                       : startsWithBytes (head, { 0x30, 0x26, 0xb2, 0x75, 0x8e, 0x66 }) ? "WMA (ASF)"
                       : startsWithBytes (head, { 0x1a, 0x45, 0xdf, 0xa3 })             ? "Matroska or WebM"
                       : startsWith (head, 0, "wvpk")                                   ? "WavPack"
                       : startsWith (head, 0, "MAC ")                                   ? "Monkey's Audio"
                       : startsWith (head, 0, "TTA1")                                   ? "TTA"
                       : startsWith (head, 0, "MPCK") || startsWith (head, 0, "MP+")    ? "Musepack"
                       : startsWith (head, 0, "#!AMR")                                  ? "AMR"
                       : startsWith (head, 0, "DSD ") || startsWith (head, 0, "FRM8")   ? "DSD"
                       : startsWith (head, 0, "MThd")                                   ? "MIDI"
                       : startsWith (head, 0, "Creative Voice File")                    ? "Creative Voice (VOC)"
                       : startsWith (head, 0, "NIST_1A")                                ? "NIST SPHERE"
                       : startsWith (head, 0, "FORM") && startsWith (head, 8, "8SVX")   ? "IFF 8SVX"
                                                                                        : nullptr;

    // A recognised format gets a refusal that names it and lists the readable formats. Anything
    // else, empty files excepted since they are named too, gets the generic refusal with the same
    // list.
    refusal = named != nullptr ? juce::String (named) + ", which Orvo cannot read; it reads " + readableFormats
                               : "not an audio file Orvo can read (" + readableFormats + ")";
    return false;
}

std::unique_ptr<AudioFileReader> AudioFileReader::open (const juce::File& file, const juce::String& role,
                                                        juce::String& error)
{
    const auto what = role + " \"" + file.getFullPathName() + "\"";

    if (! file.existsAsFile())
    {
        // A folder passed by mistake gets its own message instead of "no such file".
        error = "cannot open " + what + ": " + (file.isDirectory() ? "it is a folder, not a file" : "no such file");
        return {};
    }

    juce::String container, refusal;

    // The signature check runs before libsndfile, so unsupported formats are refused by name
    // instead of with libsndfile's generic error.
    if (! identify (file, container, refusal))
    {
        error = "cannot read " + what + ": " + refusal;
        return {};
    }

    SF_INFO info {};
    auto* handle = sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &info);

    if (handle == nullptr)
    {
        // With no handle, sf_strerror(nullptr) gives the error of the last failed open; its final
        // full stop is trimmed so that it fits inside the brackets.
        error = "cannot read " + what + ": a " + container + " file libsndfile cannot decode ("
                + juce::String (sf_strerror (nullptr)).trimCharactersAtEnd (".") + ")";
        return {};
    }

    // From here on the reader owns the handle, and every early return below closes it through the
    // destructor.
    std::unique_ptr<AudioFileReader> reader (new AudioFileReader (handle, container));
    // SF_FORMAT_SUBMASK keeps only the sample encoding and drops the container bits.
    const auto encoding = describeEncoding (info.format & SF_FORMAT_SUBMASK);

    reader->sampleRate = info.samplerate;
    reader->numChannels = (unsigned int) info.channels;
    reader->lengthInSamples = info.frames;
    reader->bitsPerSample = (unsigned int) encoding.bits;
    reader->usesFloatingPointData = encoding.floating;
    reader->lossy = encoding.lossy;
    const juce::String name (juce::CharPointer_UTF8 (encoding.name));
    // Lossy codecs are named alone, such as "MP3"; everything else also names the container, such
    // as "24-bit integer WAV".
    reader->description = encoding.lossy ? name : name + " " + container;

    // Only mono and stereo are accepted. The fields are filled before this check so the
    // description is ready for the messages below.
    if (info.channels < 1 || info.channels > 2)
    {
        error = "unsupported channel count " + juce::String (info.channels) + " in " + what + " (mono or stereo only)";
        return {};
    }

    // A rate below 1 would break the division in seconds, and a negative frame count or
    // SF_COUNT_MAX gives no length to compare against.
    if (info.samplerate < 1 || info.frames < 0 || info.frames == SF_COUNT_MAX)
    {
        error = "cannot read " + what + ": its " + reader->description + " header gives no usable length or rate";
        return {};
    }

    // Reading the log here consumes everything the opening wrote, so later reads see only the
    // lines added after it.
    if (const auto damage = reader->damageAtOpening(); damage.isNotEmpty())
    {
        error = "cannot read " + what + ": " + damage;
        return {};
    }

    return reader;
}

juce::String AudioFileReader::newLogLines()
{
    // libsndfile keeps one log per file; what a decoder reports lands at its end. It
    // names the file, whose name may not be UTF-8: only ASCII is kept, which is all
    // that is looked for.
    char log[16384];
    // libsndfile returns the whole log every time. The returned count is clamped to zero and to
    // one less than the buffer, and logLength marks how much earlier calls already returned.
    const auto length = std::min ((size_t) std::max (0, sf_command (handle, SFC_GET_LOG_INFO, log, (int) sizeof (log))),
                                  sizeof (log) - 1);
    juce::String added;

    if (length > logLength)
    {
        // Bytes above 127 become '?', so the string built next contains ASCII only.
        std::replace_if (
            log + logLength, log + length, [] (char c) { return (unsigned char) c > 127; }, '?');
        added = juce::String (log + logLength, length - logLength);
    }

    // max keeps logLength from moving back if the log ever reports a shorter length.
    logLength = std::max (logLength, length);
    return added;
}

juce::String AudioFileReader::kindName() const
{
    // "FLAC", "WAV"; for lossy encodings their own name ("MP3", "Vorbis") says more.
    return lossy ? description : getFormatName();
}

juce::String AudioFileReader::seconds (juce::int64 frames) const
{
    // Two decimals: 96000 frames at 48 kHz give "2.00 s".
    return juce::String ((double) frames / sampleRate, 2) + " s";
}

juce::String AudioFileReader::damageAtOpening()
{
    const auto log = juce::StringArray::fromLines (newLogLines());

    // A header that promises more than the file holds: libsndfile reads what is there
    // and says so only in its log. The chunk that carries the samples (data, SSND; the
    // whole riff in Wave64) or RF64's frame count gives the length the header meant.
    const auto cutShort = [this] (juce::int64 promised)
    {
        return "the " + kindName() + " file is cut short: it ends at " + seconds (lengthInSamples) + " of the "
               + seconds (promised) + " its header gives";
    };

    for (const auto& line : log)
    {
        // The first word of the trimmed line is taken as the chunk name, for example data.
        const auto chunk = line.trim().upToFirstOccurrenceOf (" ", false, false);

        if ((chunk == "data" || chunk == "SSND" || chunk == "riff") && line.contains ("(should be "))
        {
            // claimed is the size after the colon and present is the size in brackets; the frames
            // read are scaled by their ratio. For example, 200000 claimed, 100000 present and
            // 48000 frames read give 96000 frames promised.
            const auto claimed = line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
            const auto present = line.fromFirstOccurrenceOf ("(should be ", false, false).getLargeIntValue();

            // present must be above zero for the division, and a claim no larger than what is
            // present is not damage.
            if (claimed > present && present > 0)
                return cutShort (lengthInSamples * claimed / present);
        }

        if (line.contains ("does not match value from 'ds64' chunk of "))
        {
            // RF64's ds64 chunk holds the intended frame count, which is the number after the last
            // " of " and is used as it stands.
            const auto promised = line.fromLastOccurrenceOf (" of ", false, false).getLargeIntValue();

            if (promised > lengthInSamples)
                return cutShort (promised);
        }

        // The log gives no position for an Ogg hole, so the damage is placed at the end of what
        // was read at opening.
        if (line.contains ("reports a hole"))
            return "the " + kindName() + " stream is damaged at " + seconds (lengthInSamples)
                   + " (a gap in the Ogg pages)";
    }

    // An empty string means no damage was found.
    return {};
}

juce::String AudioFileReader::damageWhileReading (int wanted, int got)
{
    // Only the first line starting with ERROR is used; any other lines are ignored.
    for (const auto& line : juce::StringArray::fromLines (newLogLines()))
    {
        if (! line.startsWith ("ERROR"))
            continue;

        // The reason comes from keywords in the log line; a line with none of them gets the
        // general reason.
        const auto reason = line.contains ("CRC")                                ? "a frame's checksum does not match"
                            : line.contains ("SYNC") || line.contains ("HEADER") ? "the stream lost its frame sync"
                                                                                 : "the decoder reports an error";
        return kindName() + " frame damaged at " + seconds (position) + " (" + reason + ")";
    }

    // When the log shows no error, libsndfile's own error state is checked next, and after that a
    // short read.
    if (sf_error (handle) != SF_ERR_NO_ERROR)
        return kindName() + " stream damaged at " + seconds (position) + " ("
               + juce::String (sf_strerror (handle)).trimCharactersAtEnd (".") + ")";

    // A short read with no error means the file ends early; position is where decoding stopped.
    if (got < wanted)
        return kindName() + " stream ends at " + seconds (position) + ", before the " + seconds (lengthInSamples)
               + " its header gives";

    return {};
}

AudioFileReader::AudioFileReader (sf_private_tag* fileHandle, const juce::String& container)
    : juce::AudioFormatReader (nullptr, container)
    , handle (fileHandle)
{
}

AudioFileReader::~AudioFileReader()
{
    // Runs for every early return in open as well as at the end of normal use, so the handle is
    // closed once in each case.
    sf_close (handle);
}

bool AudioFileReader::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                                   juce::int64 startSampleInFile, int numSamples)
{
    const auto channels = (int) numChannels;
    // Clamped to the frames left in the file, so a request past the end reads nothing and returns
    // only zeros.
    const auto available = (int) juce::jlimit<juce::int64> (0, numSamples, lengthInSamples - startSampleInFile);

    // Seeks only when the request does not start where the last read stopped, so consecutive reads
    // continue straight on.
    if (available > 0 && startSampleInFile != position)
    {
        if (sf_seek (handle, startSampleInFile, SEEK_SET) < 0)
            return false;

        position = startSampleInFile;
    }

    // The scratch buffers are allocated on the first read that needs them, sized for 4096 frames
    // of every channel.
    if (scratchFrames == 0 && available > 0)
    {
        scratchFrames = chunkFrames;
        interleavedInts.allocate ((size_t) (chunkFrames * channels), false);
        interleavedFloats.allocate ((size_t) (chunkFrames * channels), false);
    }

    int done = 0;

    while (done < available)
    {
        // At most one chunk per pass; for example, 10000 frames are read as 4096, 4096 and 1808.
        const auto wanted = std::min (available - done, scratchFrames);
        const auto got = (int) (usesFloatingPointData ? sf_readf_float (handle, interleavedFloats, wanted)
                                                      : sf_readf_int (handle, interleavedInts, wanted));
        // position advances by what actually came back, so the seek test stays correct after a
        // short read.
        position += got;

        // Only the first damage found is kept; later reads do not overwrite it.
        if (damage.isEmpty())
            damage = damageWhileReading (wanted, got);

        for (int ch = 0; ch < numDestChannels; ++ch)
        {
            // Destination channels the file does not have are skipped here and zeroed below.
            if (destChannels[ch] == nullptr || ch >= channels)
                continue;

            auto* dest = destChannels[ch] + startOffsetInDestBuffer + done;

            // JUCE's convention: float samples travel in the int buffers as their bits.
            if (usesFloatingPointData)
                for (int i = 0; i < got; ++i)
                    std::memcpy (dest + i, interleavedFloats + i * channels + ch, sizeof (float));
            else
                for (int i = 0; i < got; ++i)
                    dest[i] = interleavedInts[i * channels + ch];
        }

        done += got;

        // What a damaged file does not deliver stays silent; the caller hears of it.
        if (got < wanted)
            break;
    }

    // Zeroes the rest of each channel: from where decoding stopped for the file's channels, and
    // from the start for extra ones. For example, 3 channels asked of a stereo file with 1000 of
    // 1024 frames done get 24 zeros in channels 0 and 1 and 1024 in channel 2.
    for (int ch = 0; ch < numDestChannels; ++ch)
    {
        const auto from = ch < channels ? done : 0;

        if (destChannels[ch] != nullptr && numSamples > from)
            juce::zeromem (destChannels[ch] + startOffsetInDestBuffer + from,
                           sizeof (int) * (size_t) (numSamples - from));
    }

    // Returns true whenever the seek succeeded, even for damaged or short reads, which are
    // reported through damage instead.
    return true;
}
