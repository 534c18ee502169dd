/*
 * Checks the generated resource modules of two namespaces: the theme files are embedded at fixed
 * byte counts and are found by their variable names, unknown names give a null pointer and size 0,
 * and each SVG icon and the embedded typeface load through JUCE. Each test reads the static arrays
 * directly and compares them with what the lookup functions return.
 */
#include <KolbrithBinary.h>
#include <TeskBinary.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstring>

TEST (ResourceModulesTest, ThemesAreEmbeddedWithTheirExactSizes)
{
    // Each row keeps the pointer and size the header declares, so the lookup is checked to return
    // that very pointer and not just equal bytes.
    const struct
    {
        const char* name;
        const char* data;
        int size, expectedSize;
        const char* file;
    } themes[] = {
        { "Default_json", KolbrithBinary::Default_json, KolbrithBinary::Default_jsonSize, 1553, "Default.json" },
        { "Light_json", KolbrithBinary::Light_json, KolbrithBinary::Light_jsonSize, 1389, "Light.json" },
        { "Neon_json", KolbrithBinary::Neon_json, KolbrithBinary::Neon_jsonSize, 1341, "Neon.json" },
    };

    for (const auto& theme : themes)
    {
        // The declared size must equal a hard-coded byte count, so any edit to a theme file must
        // also update this table.
        EXPECT_EQ (theme.size, theme.expectedSize) << theme.name;

        // Starting at -1 means a lookup that never wrote the size fails the comparison instead of
        // passing by chance.
        int size = -1;
        EXPECT_EQ (KolbrithBinary::getNamedResource (theme.name, size), theme.data) << theme.name;
        EXPECT_EQ (size, theme.expectedSize) << theme.name;
        // The original name swaps the variable's underscore back to a dot, e.g. "Default_json"
        // gives "Default.json".
        EXPECT_STREQ (KolbrithBinary::getNamedResourceOriginalFilename (theme.name), theme.file);
    }

    // Default.json alone ends with a line break.
    EXPECT_EQ (KolbrithBinary::Default_json[KolbrithBinary::Default_jsonSize - 1], '\n');
    // Index size - 1 is the last byte, so Neon ends at its closing brace with no line break after
    // it.
    EXPECT_EQ (KolbrithBinary::Neon_json[KolbrithBinary::Neon_jsonSize - 1], '}');
}

TEST (ResourceModulesTest, LookupIsByVariableNameOnly)
{
    // The original filename, the empty string, a lower-case variant and a name without its suffix
    // must all miss, which shows the match is exact on the variable name.
    for (const char* name : { "Neon.json", "", "neon_json", "cog" })
    {
        int size = -1;
        EXPECT_EQ (KolbrithBinary::getNamedResource (name, size), nullptr) << name;
        // A miss also writes 0 into the size, overwriting the -1.
        EXPECT_EQ (size, 0) << name;
        EXPECT_EQ (KolbrithBinary::getNamedResourceOriginalFilename (name), nullptr) << name;
    }

    int size = -1;
    // A null name behaves like any other miss.
    EXPECT_EQ (KolbrithBinary::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);

    // ASSERT rather than EXPECT, so the indexing below is never reached with a wrong-sized list.
    ASSERT_EQ (KolbrithBinary::namedResourceListSize, 10);
    EXPECT_STREQ (KolbrithBinary::namedResourceList[0], "chevronleft_svg");
    // The variable name drops the hyphen and turns the dot into an underscore.
    EXPECT_STREQ (KolbrithBinary::originalFilenames[0], "chevron-left.svg");
}

// Every icon parses as a drawing with something in it, in a view box 512 units high
// and 320 to 512 wide, and has no colour of its own (it draws black).
TEST (ResourceModulesTest, IconsAreDrawableAndTheTypefaceLoads)
{
    // The names are only for failure messages; the last three icons come from the second module.
    const std::pair<const char*, std::pair<const char*, int>> icons[] = {
        { "chevronleft_svg", { KolbrithBinary::chevronleft_svg, KolbrithBinary::chevronleft_svgSize } },
        { "chevronright_svg", { KolbrithBinary::chevronright_svg, KolbrithBinary::chevronright_svgSize } },
        { "cog_svg", { KolbrithBinary::cog_svg, KolbrithBinary::cog_svgSize } },
        { "poweroff_svg", { KolbrithBinary::poweroff_svg, KolbrithBinary::poweroff_svgSize } },
        { "question_svg", { KolbrithBinary::question_svg, KolbrithBinary::question_svgSize } },
        { "save_svg", { KolbrithBinary::save_svg, KolbrithBinary::save_svgSize } },
        { "syncalt_svg", { KolbrithBinary::syncalt_svg, KolbrithBinary::syncalt_svgSize } },
        { "check_svg", { TeskBinary::check_svg, TeskBinary::check_svgSize } },
        { "tablelist_svg", { TeskBinary::tablelist_svg, TeskBinary::tablelist_svgSize } },
        { "folder_svg", { TeskBinary::folder_svg, TeskBinary::folder_svgSize } },
    };

    for (const auto& [name, resource] : icons)
    {
        // Loading must succeed and give a non-empty outline, so an SVG that parses but draws
        // nothing fails.
        const auto drawable = juce::Drawable::createFromImageData (resource.first, (size_t) resource.second);
        ASSERT_NE (drawable, nullptr) << name;
        EXPECT_FALSE (drawable->getOutlineAsPath().isEmpty()) << name;

        const auto svg = juce::parseXML (juce::String::fromUTF8 (resource.first, resource.second));
        ASSERT_NE (svg, nullptr) << name;
        // Tokens are split on spaces only, so index 2 is the width and index 3 the height; a
        // comma-separated view box would fail here.
        const auto viewBox = juce::StringArray::fromTokens (svg->getStringAttribute ("viewBox"), " ", "");
        EXPECT_EQ (viewBox[3], "512") << name;
        EXPECT_TRUE (viewBox[2].getIntValue() >= 320 && viewBox[2].getIntValue() <= 512) << name;
        // The search covers the whole serialised document, so a '#' anywhere fails, not only in a
        // fill or stroke.
        EXPECT_FALSE (svg->toString().containsAnyOf ("#")) << name << ": no colours of its own";
    }

    // The typeface is built from memory, and its family and style names are checked.
    const auto typeface = juce::Typeface::createSystemTypefaceFor (TeskBinary::NunitoSemiBold_ttf,
                                                                   (size_t) TeskBinary::NunitoSemiBold_ttfSize);
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Nunito");
    EXPECT_EQ (typeface->getStyle(), "SemiBold");
}
