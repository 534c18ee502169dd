#include "tools/evaluate/PresetEvaluation.h"
#include "tests/TestLibrary.h"

#include <gtest/gtest.h>

// Every factory preset does what its name says, on material made at run time that no
// one tuned against, at a peak of -3, -12 and -24 dBFS.

/** Test names and failures show the preset, not the bytes of its intent. */
void PrintTo (const PresetIntent& intent, std::ostream* out)
{
    *out << intent.preset;
}

namespace
{
/** The source tree's factory library, in a private configuration. */
struct SourceLibrary
{
    SourceLibrary() { ::setenv ("ORVO_FACTORY_PRESET_DIR", ORVO_FACTORY_PRESETS_SOURCE, 1); }
    ~SourceLibrary() { ::setenv ("ORVO_FACTORY_PRESET_DIR", library.factory.getFullPathName().toRawUTF8(), 1); }

    orvotest::TestLibrary library;
};

class PresetIntentTest : public ::testing::TestWithParam<PresetIntent>
{
};

std::string nameOf (const ::testing::TestParamInfo<PresetIntent>& info)
{
    return info.param.preset.retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz").toStdString();
}
} // namespace

TEST_P (PresetIntentTest, MeetsItsTargetsOnMaterialMadeForIt)
{
    SourceLibrary library;
    const auto& intent = GetParam();

    TestMaterial material;
    ASSERT_TRUE (TestMaterial::create (intent.material, material).wasOk()) << "espeak-ng is needed for speech";

    PresetEvaluation::Outcome outcome;
    const auto evaluated = PresetEvaluation::evaluate (intent, material, outcome);
    ASSERT_TRUE (evaluated.wasOk()) << evaluated.getErrorMessage();

    EXPECT_TRUE (outcome.missed.isEmpty()) << outcome.missed.joinIntoString ("\n");
}

INSTANTIATE_TEST_SUITE_P (FactoryPresets, PresetIntentTest, ::testing::ValuesIn (PresetIntent::factoryIntents()),
                          nameOf);

TEST (PresetEvaluationTest, EveryFactoryPresetHasOneIntent)
{
    juce::StringArray files, intents;

    for (const auto& file :
         juce::File (ORVO_FACTORY_PRESETS_SOURCE).findChildFiles (juce::File::findFiles, true, "*.vpre"))
        files.add (file.getFileNameWithoutExtension());

    for (const auto& intent : PresetIntent::factoryIntents())
        intents.add (intent.preset);

    files.sort (false);
    intents.sort (false);
    EXPECT_EQ (intents.joinIntoString (", "), files.joinIntoString (", "));
}

TEST (PresetEvaluationTest, FiguresReadAPlainGainChangeAsThatChangeInEveryBand)
{
    // A stereo mix through -6 dB: every figure, low bands, mid and side included, reads
    // -6 dB, and the preset's output trim comes off.
    TestMaterial material;
    ASSERT_TRUE (TestMaterial::create (TestMaterial::Kind::mix, material).wasOk());
    auto quieter = material.audio;
    quieter.applyGain (0.5f);

    for (const auto& intent : PresetIntent::factoryIntents())
    {
        if (intent.material != TestMaterial::Kind::mix)
            continue;

        SCOPED_TRACE (intent.preset);
        const auto figures = PresetEvaluation::figuresOf (intent, material, quieter, -6.0);
        EXPECT_NEAR (figures.action, 20.0 * std::log10 (0.5) + 6.0, 0.01);
        EXPECT_NEAR (figures.rest, 20.0 * std::log10 (0.5) + 6.0, 0.01);
        ASSERT_TRUE (figures.collateral.has_value());
        EXPECT_NEAR (*figures.collateral, 20.0 * std::log10 (0.5) + 6.0, 0.01);
    }
}
