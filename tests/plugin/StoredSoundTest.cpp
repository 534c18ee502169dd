/*
 * Loads a host state block and a preset saved before the threshold stage existed into a processor
 * whose stage was switched on first. It then checks that every threshold parameter is back at its
 * default and that the render matches a stored fingerprint. The test runs once per loaded file on
 * each loop build the machine can run, and it puts the original build back at the end.
 */
#include "StoredSoundFixtures.h"

#include <map>

// A host state block and a preset file written by the build before the threshold stage,
// with the fingerprints of their renders on both builds of the sample loop as that
// build made them. Loaded into an instance whose stage is on, they turn it off and sound
// exactly as they did.

using namespace orvotest;

namespace
{
juce::File fixture (const char* name)
{
    return juce::File (ORVO_TEST_FIXTURES).getChildFile (name);
}

// Keeps only lines of exactly three space-separated words, keyed by the first two (for example
// "state avx2"), with the third parsed as an unsigned 64-bit number.
std::map<juce::String, std::uint64_t> storedHashes()
{
    std::map<juce::String, std::uint64_t> hashes;

    for (const auto& line : juce::StringArray::fromLines (fixture ("stored-sound-hashes.txt").loadFileAsString()))
    {
        const auto words = juce::StringArray::fromTokens (line, " ", "");

        if (words.size() == 3)
            hashes[words[0] + " " + words[1]] = std::stoull (words[2].toStdString());
    }

    return hashes;
}

void turnStageOn (DynamicEqAudioProcessor& processor)
{
    for (const auto& [id, value] : { std::pair<const char*, float> { "thresholdmode", 2.0f },
                                     { "threshold", -40.0f },
                                     { "range", 3.0f },
                                     { "knee", 0.0f },
                                     { "detection", 1.0f } })
        setParameter (processor, id, value);
}

void load (DynamicEqAudioProcessor& processor, const juce::String& what)
{
    if (what == "state")
    {
        juce::MemoryBlock data;
        // ASSERT_TRUE ends only this helper when it fails; the test then carries on with the
        // processor as it was.
        ASSERT_TRUE (fixture ("state-before-threshold.bin").loadFileAsData (data));
        processor.setStateInformation (data.getData(), (int) data.getSize());
    }
    else
    {
        ASSERT_TRUE (processor.presetManager.loadPresetFile (fixture ("preset-before-threshold.vpre")).wasOk());
    }
}
} // namespace

TEST (StoredSoundTest, StatesAndPresetsFromBeforeTheStageTurnItOffAndSoundAsTheyDid)
{
    const auto hashes = storedHashes();
    // Two kinds of file times two builds make the four keys that the test looks up.
    ASSERT_EQ (hashes.size(), 4u);

    const auto original = ModulatedLoop::getPath();

    for (const auto path : { ModulatedLoop::Path::baseline, ModulatedLoop::Path::avx2 })
    {
        // setPath refuses the AVX2 build on a processor without AVX2 and FMA, so that pass is
        // skipped rather than failed.
        if (! ModulatedLoop::setPath (path))
        {
            std::cout << "This processor has no AVX2 and FMA: only the baseline build is compared\n";
            continue;
        }

        const juce::String pathName (path == ModulatedLoop::Path::avx2 ? "avx2" : "baseline");

        for (const juce::String what : { "state", "preset" })
        {
            SCOPED_TRACE ((what + " on " + pathName).toStdString());

            auto processor = makeProcessor();
            // The stage goes on before the load, so the checks below show that the load itself
            // switched it back off.
            turnStageOn (*processor);
            load (*processor, what);

            // Every parameter from thresholdMode up to count must be back at its default value.
            for (auto parameter = (int) OrvoParameter::thresholdMode; parameter < (int) OrvoParameter::count;
                 ++parameter)
            {
                const auto& info = OrvoParameterInfo::get ((OrvoParameter) parameter);
                EXPECT_EQ (processor->parameters.getRawParameterValue (info.id)->load(), info.defaultValue) << info.id;
            }

            EXPECT_EQ (storedsound::render (*processor), hashes.at (what + " " + pathName));
        }
    }

    ModulatedLoop::setPath (original);
}
