#include "family/lookandfeel/KolbrithLookAndFeel.h"
#include "family/processor/KolbrithPaths.h"
#include "family/processor/SafeParsing.h"
#include "plugin/DynamicEqAudioProcessor.h"
#include "tests/LogCapture.h"
#include "tests/TestLibrary.h"

#include <gtest/gtest.h>

using namespace orvotest;

namespace
{
/** XML that only nests: a few hundred kilobytes that overflow a recursive parser's stack. */
juce::String deeplyNestedXml (int depth = 200000)
{
    std::string text = "<orvo version=\"1.5.4\">";

    for (int i = 0; i < depth; ++i)
        text += "<a>";

    for (int i = 0; i < depth; ++i)
        text += "</a>";

    return juce::String (text + "</orvo>");
}

std::vector<float> parameterValues (DynamicEqAudioProcessor& processor)
{
    std::vector<float> values;

    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());

    return values;
}
} // namespace

TEST (HostileInputTest, NestingIsMeasuredAndMalformedXmlRefusedInOnePass)
{
    using kolbrith::SafeParsing;

    const std::pair<const char*, bool> xml[] = {
        { R"(<?xml version="1.0"?><orvo version="1.5.4"><PARAM id="gain" value="1"/></orvo>)", false },
        { "<a><b><c/></b></a>", false },
        { "<a><!-- <b><b><b><b> --></a>", false },
        { "<a><![CDATA[<b><b><b><b>]]></a>", false },
        { R"(<a x="<b><b><b>" y='>'><b/></a>)", false },
        { "<a><b><c><d></d></c></b></a>", true },
        { "<a><b><c><d/></c></b></a>", false }, // a self-closing element opens no level
        { "<a><a><a><a><a>", true },
    };

    for (const auto& [text, tooDeep] : xml)
        EXPECT_EQ (SafeParsing::xmlNestsTooDeeply (text, 3), tooDeep) << text;

    using Check = SafeParsing::XmlCheck;
    const std::pair<const char*, Check> checked[] = {
        { R"(<?xml version="1.0"?><!-- ok --><orvo a="1" b='2'><P id="x"/>text &amp; more</orvo>)", Check::wellFormed },
        { "<P><V v<P<?x?>/", Check::malformed }, // JUCE's parser loops forever on this
        { R"(<a><?x?></a>)", Check::malformed },
        { R"(<a b="1"c="2"/>)", Check::malformed },
        { R"(<a b=1/>)", Check::malformed },
        { "<a></b>", Check::malformed },
        { "<a/><b/>", Check::malformed },
        { "<a/>trailing", Check::malformed },
        { "<!DOCTYPE a><a/>", Check::malformed },
        { "<a></a><!-->", Check::malformed }, // a comment that never ends, though the text ends in "-->"
        { "<?><a/>", Check::malformed },
        { "", Check::malformed },
    };

    for (const auto& [text, expected] : checked)
        EXPECT_EQ (SafeParsing::checkXml (text), expected) << text;

    EXPECT_TRUE (SafeParsing::xmlNestsTooDeeply (deeplyNestedXml()));
    EXPECT_EQ (SafeParsing::parseXml (deeplyNestedXml()), nullptr);
    EXPECT_NE (SafeParsing::parseXml ("<orvo><PARAM id=\"q\" value=\"2\"/></orvo>"), nullptr);

    EXPECT_FALSE (SafeParsing::jsonNestsTooDeeply (R"({"a": {"b": "[[[[[[{{{{"}})", 3));
    EXPECT_FALSE (SafeParsing::jsonNestsTooDeeply (R"({"a": "\"[[[[[["})", 3));
    EXPECT_TRUE (SafeParsing::jsonNestsTooDeeply ("[[[[", 3));
    EXPECT_TRUE (SafeParsing::jsonNestsTooDeeply (juce::String::repeatedString ("[", 100000)));
}

// Each of these overflowed the stack of JUCE's parsers, taking the host down.
TEST (HostileInputTest, DeeplyNestedDocumentsAreRefusedWhereverTheyComeFrom)
{
    TestLibrary library;
    library.addPreset (true, "Fine.vpre", R"(<orvo version="1.5.4" author="Ana"><PARAM id="gain" value="4"/></orvo>)");
    library.addPreset (false, "Nested.vpre", deeplyNestedXml());

    // The settings file too: JUCE parses it the moment the processor opens it.
    const auto settings = kolbrith::KolbrithPaths::getSettingsFile();
    settings.getParentDirectory().createDirectory();
    settings.replaceWithText (deeplyNestedXml());

    DynamicEqAudioProcessor processor;

    const auto setAside = settings.getSiblingFile ("settings.settings.unreadable");
    EXPECT_TRUE (setAside.existsAsFile()) << "kept, not deleted";
    EXPECT_FALSE (settings.existsAsFile());
    EXPECT_EQ (processor.settingsFile.getValue ("scale"), "");

    // Listed by its name, but loading it changes nothing.
    ASSERT_EQ (processor.presetManager.getNumPresets(), 3);
    const auto before = parameterValues (processor);
    processor.presetManager.loadPreset (2);
    EXPECT_EQ (parameterValues (processor), before);

    // A host's state block.
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("placeholder"), block);
    const auto text = deeplyNestedXml();
    block.setSize (8);
    block.append (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.getNumBytesAsUTF8() + 1);
    block.copyFrom (&length, 4, 4);
    processor.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (parameterValues (processor), before);

    // A theme document.
    kolbrith::KolbrithLookAndFeel lookAndFeel;
    const LogCapture quiet;
    lookAndFeel.loadThemeText ("Hostile", juce::String::repeatedString ("[", 200000));
    EXPECT_EQ (lookAndFeel.getCurrentThemeName(), "Hostile");

    // The processor still works, and the well-formed preset still loads.
    processor.presetManager.loadPreset (1);
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("gain")->load(), 4.0f);

    EXPECT_TRUE (library.logFile.loadFileAsString().contains ("set aside as " + setAside.getFullPathName()));
}

TEST (HostileInputTest, OutOfRangeAndDuplicateValuesStayInsideTheParameterRanges)
{
    TestLibrary library;
    library.addPreset (true, "Odd.vpre",
                       R"(<orvo version="1.5.4">)"
                       R"(<PARAM id="type" value="-5"/><PARAM id="modtype" value="1e308"/>)"
                       R"(<PARAM id="gain" value="1e308"/><PARAM id="q" value="-1e308"/>)"
                       R"(<PARAM id="frequency" value="12 kHz"/><PARAM id="nosuch" value="3"/>)"
                       R"(<PARAM id="output" value="2"/><PARAM id="output" value="-4"/>)"
                       R"(<PARAM value="1"/><PARAM id="" value="1"/></orvo>)");
    library.addPreset (true, "Huge.vpre",
                       R"(<orvo version="1.5.4"><PARAM id="gain" value="-9"/>)"
                           + juce::String::repeatedString (R"(<PARAM id="nosuch" value="1"/>)", 200000) + "</orvo>");

    DynamicEqAudioProcessor processor;
    processor.presetManager.loadPreset (2); // Odd

    for (auto* parameter : processor.getParameters())
    {
        const auto value = parameter->getValue();
        EXPECT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f) << parameter->getName (50);
    }

    const auto raw = [&processor] (const char* id) { return processor.parameters.getRawParameterValue (id)->load(); };
    EXPECT_FLOAT_EQ (raw ("type"), 0.0f);
    EXPECT_FLOAT_EQ (raw ("modtype"), 6.0f);
    EXPECT_FLOAT_EQ (raw ("gain"), 18.0f);
    EXPECT_FLOAT_EQ (raw ("q"), 0.1f);

    // More than a preset could ever be (about 6 MB): not read at all.
    const auto before = raw ("gain");
    processor.presetManager.loadPreset (1);
    EXPECT_FLOAT_EQ (raw ("gain"), before);
}

TEST (HostileInputTest, JunkInTheLibraryAndAnUnwritableLogChangeNothing)
{
    TestLibrary library;
    library.addPreset (true, "Good.vpre", R"(<orvo version="1.5.4"><PARAM id="gain" value="6"/></orvo>)");

    // Random bytes, an empty file, a folder named like a preset, a UTF-16 file.
    std::vector<char> noise (5000);
    juce::Random random (9);

    for (auto& byte : noise)
        byte = (char) random.nextInt (256);

    library.factory.getChildFile ("Noise.vpre").replaceWithData (noise.data(), noise.size());
    library.factory.getChildFile ("Empty.vpre").create();
    // Found by fuzzing: JUCE's parser never returns from this, and the scan reads every preset.
    library.factory.getChildFile ("Loop.vpre").replaceWithText ("<P><V v<P<?x?>/");
    library.factory.getChildFile ("Folder.vpre").createDirectory();
    library.factory.getChildFile ("Wide.vpre")
        .replaceWithText (R"(<orvo version="1.5.4"><PARAM id="gain" value="-6"/></orvo>)", true, true);

    // A folder where the log file should be: nothing can be logged, and nothing breaks.
    library.logFile.deleteFile();
    library.logFile.createDirectory();

    DynamicEqAudioProcessor processor;
    auto& presets = processor.presetManager;
    processor.toastManager.addToast ("A message nobody can log", 0, true);

    const auto before = parameterValues (processor);

    for (int i = 0; i < presets.getNumPresets(); ++i)
    {
        const auto preset = presets.getPresetByIndex (i);

        if (preset.name == "Good" || preset.name == "Wide")
            continue;

        presets.loadPreset (i);
        EXPECT_EQ (parameterValues (processor), before) << preset.name;
    }

    for (int i = 0; i < presets.getNumPresets(); ++i)
        if (presets.getPresetByIndex (i).name == "Good")
            presets.loadPreset (i);

    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("gain")->load(), 6.0f);
    EXPECT_TRUE (library.logFile.isDirectory());
}

// JUCE's strings assume valid UTF-8 and read past the end of anything else (found by
// fuzzing the state block, the settings file and orvo-render's arguments).
TEST (HostileInputTest, BytesThatAreNotTextAreRefusedBeforeTheyBecomeStrings)
{
    juce::String text;
    const char invalid[] = { '<', 'o', '>', (char) 0xff, (char) 0xc3, '<', '/', 'o', '>' };
    EXPECT_FALSE (kolbrith::SafeParsing::textFromBytes (invalid, sizeof (invalid), text));
    EXPECT_TRUE (text.isEmpty());

    const char truncated[] = { 'a', (char) 0xe2, (char) 0x82 }; // a euro sign cut short
    EXPECT_FALSE (kolbrith::SafeParsing::textFromBytes (truncated, sizeof (truncated), text));

    const char withBom[] = { (char) 0xef, (char) 0xbb, (char) 0xbf, 'h', (char) 0xc3, (char) 0xa9 };
    ASSERT_TRUE (kolbrith::SafeParsing::textFromBytes (withBom, sizeof (withBom), text));
    EXPECT_EQ (text, juce::String (juce::CharPointer_UTF8 ("h\xc3\xa9")));

    TestLibrary library;
    library.factory.getChildFile ("Bad.vpre").replaceWithData (invalid, sizeof (invalid));
    DynamicEqAudioProcessor processor;
    const auto before = parameterValues (processor);
    processor.presetManager.loadPresetFile (library.factory.getChildFile ("Bad.vpre"));
    EXPECT_EQ (parameterValues (processor), before);

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("orvo"), block);
    block.setSize (8);
    block.append (invalid, sizeof (invalid));
    processor.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (parameterValues (processor), before);

    // Valid text whose length field cuts a character in two: JUCE parses only as many
    // bytes as the field says (found by fuzzing the state block for ten minutes).
    const juce::String cutText (
        juce::CharPointer_UTF8 ("<orvo a=\"\xe2\x82\xac\"><PARAM id=\"gain\" value=\"5\"/></orvo>"));
    juce::MemoryBlock cut;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("orvo"), cut);
    cut.setSize (8);
    cut.append (cutText.toRawUTF8(), cutText.getNumBytesAsUTF8() + 1);
    static_cast<juce::uint32*> (cut.getData())[1] = 10; // "<orvo a="" and the euro sign's first byte
    processor.setStateInformation (cut.getData(), (int) cut.getSize());
    EXPECT_EQ (parameterValues (processor), before);
}
