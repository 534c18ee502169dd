/*
 * Loads built-in themes by name and themes from text, then checks which colours each key resolves
 * to and which log lines explain anything missing. Colour entries are six-digit hex or a
 * "$variable", optionally followed by a modifier and an amount. Dotted keys descend through the
 * colours section, and applyTheme picks the theme named in a settings file and notifies a
 * component.
 */
#include "family/lookandfeel/KolbrithLookAndFeel.h"
#include "family/lookandfeel/ThemeColourIds.h"
#include "tests/LogCapture.h"

#include <gtest/gtest.h>

using kolbrith::KolbrithLookAndFeel;
using orvotest::LogCapture;

namespace
{
juce::String missing (const char* key)
{
    // Matches the logged text character for character, including the double space.
    return juce::String ("Unable to find the  colour '") + key + "' section in theme file";
}

/** A theme with one variable and one entry, to try an expression against. */
juce::String themeWith (const juce::String& expression, bool withVariables = true)
{
    // Wraps one expression as the colour "probe", with or without a variables section defining
    // "background".
    return juce::String ("{ ") + (withVariables ? "\"variables\": { \"background\": \"171B1F\" }, " : "")
           + "\"colours\": { \"probe\": \"" + expression + "\" } }";
}
} // namespace

TEST (ThemeTest, BuiltInThemesLogExactlyTheirMissingKeys)
{
    // Each theme lists exactly the keys it lacks; Default must lack none.
    const std::pair<const char*, juce::StringArray> cases[] = {
        { "Default", {} },
        { "Light", { missing ("flock.predator"), missing ("pianoroll.blackrow"), missing ("pianoroll.whiterow") } },
        { "Neon",
          { missing ("theme.secondary"), missing ("theme.tertiary"), missing ("flock.predator"),
            missing ("pianoroll.blackrow"), missing ("pianoroll.whiterow") } },
    };

    for (const auto& [name, expected] : cases)
    {
        KolbrithLookAndFeel lookAndFeel;
        LogCapture log;
        lookAndFeel.loadTheme (name);

        // The joined log follows the theme name, so a failure shows every line that was actually
        // logged.
        EXPECT_EQ (log.lines, expected) << name << ":\n" << log.lines.joinIntoString ("\n");
        EXPECT_EQ (lookAndFeel.getCurrentThemeName(), name);
    }
}

TEST (ThemeTest, BuiltInThemesResolveVariablesModifiersAndTopLevelEntries)
{
    KolbrithLookAndFeel lookAndFeel;
    LogCapture log;
    const auto colour = [&lookAndFeel] (int id) { return lookAndFeel.findColour (id).getARGB(); };

    lookAndFeel.loadTheme ("Default");
    EXPECT_EQ (colour (kolbrith::backgroundColourId), 0xff171b1fu);
    // By the brighter formula below, 0x17 = 23 gives 255 − 232 / 1.08 ≈ 40.2 → 40 = 0x28, and
    // likewise 0x1b → 0x2b and 0x1f → 0x2f.
    EXPECT_EQ (colour (kolbrith::pianoRollWhiteRowColourId), 0xff282b2fu) << "$background brighter 0.08";
    EXPECT_EQ (colour (kolbrith::disabledElementColourId), 0xff282c30u);
    EXPECT_EQ (colour (kolbrith::primaryColourId), 0xff3470b7u);

    lookAndFeel.loadTheme ("Light");
    EXPECT_EQ (colour (kolbrith::pianoRollWhiteKeyColourId), 0xffffffffu) << "top-level \"whitekey\"";
    EXPECT_EQ (colour (kolbrith::pianoRollBlackKeyColourId), 0xff000000u);
    EXPECT_EQ (colour (kolbrith::flockPredatorColourId), 0xff008000u) << "missing: green";
    // Light draws the slider dot in the knob colour, which is why its linear thumbs show no
    // separate grip.
    EXPECT_EQ (colour (kolbrith::sliderDotColourId), colour (kolbrith::sliderKnobColourId));

    lookAndFeel.loadTheme ("Neon");
    EXPECT_EQ (colour (kolbrith::warningColourId), 0xffff2255u);
    EXPECT_EQ (colour (kolbrith::toastErrorColourId), 0xffff2255u);
    EXPECT_EQ (colour (kolbrith::toastTextColourId), 0xffffffffu);
    EXPECT_EQ (colour (juce::PopupMenu::backgroundColourId), 0xff1c1c1cu);
    EXPECT_EQ (colour (kolbrith::panelFillColourId), 0xff1c1c1cu);
    EXPECT_EQ (colour (kolbrith::graphGridColourId), 0xffccccccu);
}

TEST (ThemeTest, UnknownOrMiscasedNamesLoadNoTheme)
{
    // The lowercase "default" fails as well, so names match case-sensitively.
    for (const char* name : { "default", "Midnight", "" })
    {
        KolbrithLookAndFeel lookAndFeel;
        LogCapture log;
        lookAndFeel.loadTheme (name);

        // 27 messages are logged, all with the same text, which the next check shows once
        // duplicates are removed.
        EXPECT_EQ (log.lines.size(), 27) << name;
        log.lines.removeDuplicates (false);
        EXPECT_EQ (log.lines, juce::StringArray { "Unable to find the theme colours section in theme file" });

        // With no theme loaded, every theme key reads back as the same fallback value.
        for (const auto& themeKey : KolbrithLookAndFeel::getThemeKeys())
            EXPECT_EQ (lookAndFeel.findColour (themeKey.colourId).getARGB(), 0xffffff00u) << themeKey.key;

        EXPECT_EQ (lookAndFeel.findColour (juce::Label::textColourId).getARGB(), 0xffffff00u);
        EXPECT_EQ (lookAndFeel.findColour (kolbrith::toastTextColourId).getARGB(), 0xffffffffu);
        EXPECT_EQ (lookAndFeel.findColour (juce::Slider::textBoxBackgroundColourId).getARGB(), 0x00000000u);
        // The requested name is recorded even though nothing loaded.
        EXPECT_EQ (lookAndFeel.getCurrentThemeName(), name);
    }
}

TEST (ThemeTest, ExpressionsModifiersAndInvalidColours)
{
    const auto background = juce::Colour (0xff171b1f);
    const auto orange = juce::Colour (0xffffa500);

    // A bare modifier uses 0.4. A malformed amount, a doubled space or an unknown modifier leaves
    // the base colour with no log line, while a non-hex or wrongly sized literal gives orange and
    // a log line. A missing variable or variables section still applies its modifier to a default
    // base colour.
    const struct
    {
        juce::String expression;
        juce::Colour expected;
        juce::String logged;
        bool withVariables = true;
    } cases[] = {
        { "$background", background, {} },
        { "$background brighter", background.brighter (0.4f), {} },
        { "$background darker 0.5", background.darker (0.5f), {} },
        { "$background brighter abc", background, {} },
        { "$background  brighter 0.5", background, {} },
        { "$background sideways 0.5", background, {} },
        { "abcdef", juce::Colour (0xffabcdef), {} },
        { "ABCDEF", juce::Colour (0xffabcdef), {} },
        { "171B1F brighter 0.2", orange, "The colour '171B1F brighter 0.2' appears to be invalid" },
        { "#171B1F", orange, "The colour '#171B1F' appears to be invalid" },
        { "171B1", orange, "The colour '171B1' appears to be invalid" },
        { "FF171B1F", orange, "The colour 'FF171B1F' appears to be invalid" },
        { "", orange, "The colour '' appears to be invalid" },
        { "$nothing darker", juce::Colour (0xff0000ff).darker (0.4f),
          "Unable to find variable 'nothing' in theme file" },
        { "$background brighter", juce::Colour (0xffff0000).brighter (0.4f),
          "Unable to find the theme variables section in theme file", false },
    };

    for (const auto& c : cases)
    {
        KolbrithLookAndFeel lookAndFeel;
        lookAndFeel.loadThemeText ("Test", themeWith (c.expression, c.withVariables));

        // Capturing starts after loading, so only what getThemeColour logs is compared.
        LogCapture log;
        EXPECT_EQ (lookAndFeel.getThemeColour ("probe").getARGB(), c.expected.getARGB()) << c.expression;
        EXPECT_EQ (log.lines.joinIntoString ("\n"), c.logged) << c.expression;
    }

    // JUCE's brighter: each channel 255 − (255 − c) / (1 + amount), truncated.
    EXPECT_EQ (background.brighter (0.08f).getARGB(), 0xff282b2fu);
}

TEST (ThemeTest, KeyPartsDescendSkipOrStopAtAString)
{
    KolbrithLookAndFeel lookAndFeel;
    lookAndFeel.loadTheme ("Light");
    LogCapture log;

    // "whitekey" is a string at the top level, so descent stops there and ignores "anything".
    EXPECT_EQ (lookAndFeel.getThemeColour ("whitekey.anything").getARGB(), 0xffffffffu);
    // Unknown or empty key parts are skipped, and descent continues with the parts after them.
    EXPECT_EQ (lookAndFeel.getThemeColour ("nowhere.text.text").getARGB(), 0xff3b3b3bu);
    EXPECT_EQ (lookAndFeel.getThemeColour ("text..text").getARGB(), 0xff3b3b3bu);
    // A key that ends on a group rather than a string logs a missing-colour line and gives the
    // fallback.
    EXPECT_EQ (lookAndFeel.getThemeColour ("text").getARGB(), 0xff008000u) << "a group, not a colour";
    EXPECT_EQ (log.lines, juce::StringArray { missing ("text") });
}

TEST (ThemeTest, ApplyingTheSettingsThemeRepaintsTheEditor)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const juce::TemporaryFile file (".settings");
    juce::PropertiesFile settings (file.getFile(), juce::PropertiesFile::Options());

    struct Editor : juce::Component
    {
        void lookAndFeelChanged() override { ++changes; }
        int changes = 0;
    };

    KolbrithLookAndFeel lookAndFeel;
    Editor editor;
    editor.setLookAndFeel (&lookAndFeel);
    // setLookAndFeel has already notified the editor, so only the changes after this point are
    // counted.
    const auto changesBefore = editor.changes;
    LogCapture log;

    lookAndFeel.applyTheme (editor, settings);
    EXPECT_EQ (lookAndFeel.getCurrentThemeName(), "Default") << "no key: the default theme";

    settings.setValue ("theme", "Neon");
    lookAndFeel.applyTheme (editor, settings);
    EXPECT_EQ (lookAndFeel.getCurrentThemeName(), "Neon");
    EXPECT_EQ (lookAndFeel.findColour (kolbrith::primaryColourId).getARGB(), 0xff7d3ddcu);
    // Each of the two applyTheme calls notified the editor once.
    EXPECT_EQ (editor.changes - changesBefore, 2);

    editor.setLookAndFeel (nullptr);
}
