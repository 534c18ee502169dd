/*
 * Tests the look-and-feel for the filter-type buttons. It checks the shapes createShapes builds
 * for each code at fixed fractions of the button size, that only seven exact codes draw anything,
 * that drawing stays within a two-pixel margin, and the colours for the normal, toggled and
 * disabled states. ButtonFixture loads the Default theme and puts a TextButton in a parent. It
 * draws only drawButtonText into a fully transparent image, so any pixel with alpha above zero
 * counts as drawn.
 */
#include "plugin/editor/FilterButtonsLAndF.h"
#include "family/lookandfeel/ThemeColourIds.h"
#include "tests/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace orvotest;

namespace
{
// Splits a path into one point list per sub-path, keeping only start and line-to points. Curve and
// close elements are skipped.
std::vector<std::vector<juce::Point<float>>> subPaths (const juce::Path& path)
{
    std::vector<std::vector<juce::Point<float>>> result;

    for (juce::Path::Iterator it (path); it.next();)
    {
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
            result.emplace_back();

        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            result.back().emplace_back (it.x1, it.y1);
    }

    return result;
}

// The size check returns from this helper only. The 0.01 tolerance allows for thirds of the
// 20-pixel span: 5 + 20/3 ≈ 11.67 and 5 + 40/3 ≈ 18.33.
void expectPoints (const std::vector<juce::Point<float>>& actual, std::vector<juce::Point<float>> expected)
{
    ASSERT_EQ (actual.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR (actual[i].x, expected[i].x, 0.01f) << "point " << i;
        EXPECT_NEAR (actual[i].y, expected[i].y, 0.01f) << "point " << i;
    }
}

/** Only what drawButtonText draws, on a transparent 30 × 20 image. */
struct ButtonFixture : ::testing::Test
{
    ButtonFixture()
    {
        const LogCapture quiet;
        look.loadTheme ("Default");
        parent.addAndMakeVisible (button);
        parent.setSize (100, 100);
        button.setSize (30, 20);
        button.setLookAndFeel (&look);
    }

    ~ButtonFixture() override { button.setLookAndFeel (nullptr); }

    juce::Image draw (const juce::String& code)
    {
        button.setButtonText (code);
        juce::Image image (juce::Image::ARGB, 30, 20, true);
        juce::Graphics g (image);
        look.drawButtonText (g, button, false, false);
        return image;
    }

    // Counts the pixels inside the area whose alpha is above zero.
    static int countDrawn (const juce::Image& image, juce::Rectangle<int> area)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

        return count;
    }

    FilterButtonsLAndF look;
    juce::Component parent;
    juce::TextButton button;
};
} // namespace

TEST (FilterButtonsLAndFTest, ShapesEndWhereTheFractionsOfA30By20ButtonPutThem)
{
    // On a 30 × 20 button the shapes span x from 5 to 25 and y from 5 to 15. A high-pass, for
    // example, rises from (5, 15) to the top at one third and runs flat to 25.
    const auto hp = FilterButtonsLAndF::createShapes ("HP", 30, 20);
    ASSERT_EQ (subPaths (hp.main).size(), 1u);
    expectPoints (subPaths (hp.main)[0], { { 5, 15 }, { 11.67f, 5 }, { 25, 5 } });
    EXPECT_TRUE (hp.secondary.isEmpty());

    const auto notch = subPaths (FilterButtonsLAndF::createShapes ("N", 30, 20).main);
    ASSERT_EQ (notch.size(), 2u);
    expectPoints (notch[0], { { 5, 5 }, { 11.67f, 5 }, { 13, 15 } });
    expectPoints (notch[1], { { 17, 15 }, { 18.33f, 5 }, { 25, 5 } });

    const auto bandPass = subPaths (FilterButtonsLAndF::createShapes ("BP", 30, 20).main);
    ASSERT_EQ (bandPass.size(), 1u);
    expectPoints (bandPass[0], { { 10, 15 }, { 13, 5 }, { 17, 5 }, { 20, 15 } });

    const auto shelf = FilterButtonsLAndF::createShapes ("LS", 30, 20);
    expectPoints (subPaths (shelf.main)[0], { { 5, 5 }, { 11.67f, 5 }, { 18.33f, 10 }, { 25, 10 } });
    expectPoints (subPaths (shelf.secondary)[0], { { 5, 15 }, { 11.67f, 15 }, { 18.33f, 10 }, { 25, 10 } });

    const auto peak = FilterButtonsLAndF::createShapes ("P", 30, 20);
    expectPoints (subPaths (peak.main)[0], { { 5, 10 }, { 11.67f, 10 }, { 15, 5 }, { 18.33f, 10 }, { 25, 10 } });
    expectPoints (subPaths (peak.secondary)[0], { { 5, 10 }, { 11.67f, 10 }, { 15, 15 }, { 18.33f, 10 }, { 25, 10 } });
}

TEST_F (ButtonFixture, OnlyTheSevenExactCodesDrawAShape)
{
    for (const auto* code : { "HP", "LS", "BP", "P", "N", "HS", "LP" })
        EXPECT_GT (countDrawn (draw (code), { 0, 0, 30, 20 }), 20) << code;

    // Matching is exact: lower case, a trailing space, an empty string or a full word all draw
    // nothing.
    for (const auto* text : { "hp", "p", "HP ", "", "Peak" })
        EXPECT_EQ (countDrawn (draw (text), { 0, 0, 30, 20 }), 0) << "'" << text << "'";
}

TEST_F (ButtonFixture, NothingIsDrawnInTheTwoPixelMargin)
{
    // Wide shapes that would reach the edges of a small button.
    button.setSize (14, 12);

    for (const auto* code : { "HP", "LS", "BP", "P", "N", "HS", "LP" })
    {
        button.setButtonText (code);
        juce::Image image (juce::Image::ARGB, 14, 12, true);
        {
            juce::Graphics g (image);
            look.drawButtonText (g, button, false, false);
        }

        // The inner rectangle leaves two pixels on each side of the 14 × 12 button. If the count
        // for the whole image equals the inner count, nothing was drawn in the margin.
        const auto inside = countDrawn (image, { 2, 2, 10, 8 });
        EXPECT_GT (inside, 0) << code;
        EXPECT_EQ (countDrawn (image, { 0, 0, 14, 12 }), inside) << code;
    }
}

TEST_F (ButtonFixture, ToggleBrightensTheBoostAndDisabledGreysBoth)
{
    const auto text = look.findColour (kolbrith::textColourId);
    const auto disabled = look.findColour (kolbrith::disabledTextColourId);

    // "HS": the boost runs along the top at the right, the cut along the bottom.
    const auto boostAt = [] (const juce::Image& image) { return image.getPixelAt (23, 5); };
    const auto cutAt = [] (const juce::Image& image) { return image.getPixelAt (23, 14); };

    auto image = draw ("HS");
    // Alpha is forced to 1 so that antialiased coverage does not affect the colour comparison.
    // Normally the boost uses the text colour and the cut uses it darkened by 0.4. When toggled,
    // the boost brightens by 0.4 and the cut returns to the text colour.
    EXPECT_EQ (boostAt (image).withAlpha (1.0f), text);
    EXPECT_EQ (cutAt (image).withAlpha (1.0f), text.darker (0.4f));

    button.setToggleState (true, juce::dontSendNotification);
    image = draw ("HS");
    EXPECT_EQ (boostAt (image).withAlpha (1.0f), text.brighter (0.4f));
    EXPECT_EQ (cutAt (image).withAlpha (1.0f), text);

    // Disabling the parent disables the button too, so both curves are drawn in the disabled
    // colour.
    parent.setEnabled (false);
    image = draw ("HS");
    EXPECT_EQ (boostAt (image).withAlpha (1.0f), disabled);
    EXPECT_EQ (cutAt (image).withAlpha (1.0f), disabled);
}
