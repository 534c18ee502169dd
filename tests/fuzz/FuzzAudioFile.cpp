#include "FuzzSupport.h"
#include "tools/render/AudioFileReader.h"

#include <unistd.h>

// An input file as orvo-render and the Python package open it: identified, handed to
// libsndfile, read to its end (up to a second's worth of blocks) or its first damage.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    orvofuzz::setUpOnce();
    static const auto file = juce::File::createTempFile ("orvo-fuzz-audio");

    if (! file.replaceWithData (data, size) && size > 0)
        return 0;

    juce::String error;
    const auto reader = AudioFileReader::open (file, "input", error);

    if (reader == nullptr)
        return 0;

    juce::AudioBuffer<float> block ((int) reader->numChannels, 512);

    // Reading stops where the renderer stops: at the first damage the reader reports.
    for (juce::int64 position = 0;
         position < std::min<juce::int64> (reader->lengthInSamples, 48000) && reader->getDamage().isEmpty();
         position += 512)
        reader->read (&block, 0, 512, position, true, true);

    return 0;
}
