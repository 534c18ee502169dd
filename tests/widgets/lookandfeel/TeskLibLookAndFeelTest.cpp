/*
 * Widgets and look-and-feel drawing methods are rendered into images, and single pixels are
 * compared with colours read back through laf.colour. Each test builds its own GUI initialiser and
 * InstalledLookAndFeel, so every test starts from a fresh theme. The snapshot and pixel helpers
 * come from the orvotest support code.
 */
#include "family/lookandfeel/KolbrithLookAndFeel.h"
#include "family/lookandfeel/ThemeColourIds.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/lookandfeel/TeskColourIds.h"
#include "widgets/panels/Panel.h"

#include <gtest/gtest.h>

// The library's drawing, probed pixel by pixel where the geometry and colours are fixed.
// Themes come from the product look and feel, which is what fills the colour table.

using namespace orvotest;

// Row 42 is the separator's row. With a name, columns 20 to 179 take the text colour, while
// columns 19 and 180 and rows 41 and 43 stay panel colour. The line is therefore one pixel high
// and inset 20 pixels from each side of the 200-pixel panel.
TEST (TeskLibLookAndFeelTest, PanelSeparatorFollowsTheNameAndTheEnabledState)
{
    // Declared first, so it is destroyed after the look and feel and the panel that use it.
    const juce::ScopedJuceInitialiser_GUI gui;
    InstalledLookAndFeel laf;
    tesk::Panel panel;
    panel.setSize (200, 100);

    auto image = snapshot (panel);
    EXPECT_EQ (pixel (image, 100, 42), laf.colour (kolbrith::panelColourId)) << "no name, no separator";
    // Column 0 is the background colour and column 1 the panel colour, so the frame is exactly one
    // pixel wide.
    EXPECT_EQ (pixel (image, 0, 50), laf.colour (kolbrith::backgroundColourId)) << "the 1-pixel frame";
    EXPECT_EQ (pixel (image, 1, 50), laf.colour (kolbrith::panelColourId));

    panel.setName ("Filter");
    image = snapshot (panel);

    for (const auto x : { 20, 100, 179 })
        EXPECT_EQ (pixel (image, x, 42), laf.colour (kolbrith::textColourId)) << "x " << x;

    EXPECT_EQ (pixel (image, 19, 42), laf.colour (kolbrith::panelColourId));
    EXPECT_EQ (pixel (image, 180, 42), laf.colour (kolbrith::panelColourId));
    EXPECT_EQ (pixel (image, 100, 41), laf.colour (kolbrith::panelColourId));
    EXPECT_EQ (pixel (image, 100, 43), laf.colour (kolbrith::panelColourId));

    // Disabling keeps the separator but switches it to the disabled text colour.
    panel.setEnabled (false);
    EXPECT_EQ (pixel (snapshot (panel), 100, 42), laf.colour (kolbrith::disabledTextColourId));

    // An empty name removes the separator again, even while the panel is disabled.
    panel.setName ({});
    EXPECT_EQ (pixel (snapshot (panel), 100, 42), laf.colour (kolbrith::panelColourId)) << "renamed to nothing";
}

TEST (TeskLibLookAndFeelTest, ButtonBackgroundsFollowToggleHighlightAndEnabledState)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    InstalledLookAndFeel laf;
    auto& lookAndFeel = laf.lookAndFeel;

    // Each case pairs a button state with its expected fill. Highlighting brightens the on or off
    // fill by 0.1, and a disabled button gets the disabled element colour whatever its on and
    // highlighted flags are.
    const struct
    {
        bool enabled, on, highlighted;
        juce::Colour fill;
    } cases[] = {
        { true, false, false, juce::Colour (laf.colour (kolbrith::elementColourId)) },
        { true, true, false, juce::Colour (laf.colour (kolbrith::primaryColourId)) },
        { true, true, true, juce::Colour (laf.colour (kolbrith::primaryColourId)).brighter (0.1f) },
        { true, false, true, juce::Colour (laf.colour (kolbrith::elementColourId)).brighter (0.1f) },
        { false, true, true, juce::Colour (laf.colour (kolbrith::disabledElementColourId)) },
    };

    for (const auto& c : cases)
    {
        juce::TextButton button ("Text");
        button.setSize (60, 24);
        button.setEnabled (c.enabled);
        // The image is cleared to transparent, so any pixel the drawing misses would read as zero.
        juce::Image image (juce::Image::ARGB, 60, 24, true);
        juce::Graphics g (image);
        lookAndFeel.drawGenericComponentBackground (g, button, button.getLocalBounds().toFloat(), c.enabled, c.on,
                                                    c.highlighted);

        // Point (5, 12) lies inside the fill, and point (30, 0) lies on the top edge, where the
        // outline is.
        EXPECT_EQ (pixel (image, 5, 12), c.fill.getARGB()) << c.enabled << c.on << c.highlighted;
        EXPECT_EQ (pixel (image, 30, 0),
                   laf.colour (c.enabled ? kolbrith::elementBorderColourId : kolbrith::disabledElementBorderColourId))
            << "outline";
    }
}

// A default label gets height 16, and an explicit 12 comes back as 19.2, which is 1.6 times as
// large. makeFont turns a size of 0 into 0.1.
TEST (TeskLibLookAndFeelTest, FontsMeasuresAndTheEmbeddedFace)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    InstalledLookAndFeel laf;
    auto& lookAndFeel = laf.lookAndFeel;

    juce::Label defaultLabel, smallLabel;
    smallLabel.setFont (juce::Font (12.0f));
    EXPECT_FLOAT_EQ (lookAndFeel.getLabelFont (defaultLabel).getHeight(), 16.0f);
    EXPECT_FLOAT_EQ (lookAndFeel.getLabelFont (smallLabel).getHeight(), 19.2f);
    EXPECT_FLOAT_EQ (tesk::TeskLibLookAndFeel::makeFont (0.0f).getHeight(), 0.1f);

    int width = 0, height = 0;
    // For a standard item height of 30, the ideal item is 50 wide and 15 high, whatever the text.
    lookAndFeel.getIdealPopupMenuItemSize ("anything", true, 30, width, height);
    EXPECT_EQ (width, 50);
    EXPECT_EQ (height, 15);

    // Whatever a component asks for, the text is Nunito SemiBold.
    const juce::Font bold ("Some Other Family", 20.0f, juce::Font::bold);
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (bold)->getName(), "Nunito");
    // After the lookup, the font's own typeface pointer also names Nunito.
    EXPECT_EQ (bold.getTypefacePtr()->getName(), "Nunito");

    // The tick for a 10-unit box must fit within 10 by 10, with 0.01 of slack, and be centred
    // within half a unit of x 5.
    const auto tick = lookAndFeel.getTickShape (10.0f).getBounds();
    EXPECT_LE (tick.getWidth(), 10.01f);
    EXPECT_LE (tick.getHeight(), 10.01f);
    EXPECT_NEAR (tick.getCentreX(), 5.0f, 0.5f);
}

TEST (TeskLibLookAndFeelTest, DisabledTextAndNarrowScrollBars)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    InstalledLookAndFeel laf;

    juce::Component parent;
    parent.setSize (80, 30);
    juce::TextButton button ("MMMM");
    button.setBounds (0, 0, 80, 30);
    button.setToggleState (true, juce::dontSendNotification);
    parent.addAndMakeVisible (button);
    // Disabling the parent disables the button it holds, so the toggled-on button must draw as
    // disabled.
    parent.setEnabled (false);

    const auto image = snapshot (parent);
    int disabledText = 0, otherText = 0;

    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x)
        {
            const auto argb = pixel (image, x, y);
            // Every pixel of the snapshot is counted. More than 10 must carry the disabled text
            // colour, and none may carry the normal or highlighted text colour.
            disabledText += argb == laf.colour (tesk::ColourIds::disabledTextColourId) ? 1 : 0;
            otherText += argb == laf.colour (tesk::ColourIds::highlightedTextColourId)
                                 || argb == laf.colour (tesk::ColourIds::textColourId)
                             ? 1
                             : 0;
        }

    EXPECT_GT (disabledText, 10) << "toggled on, but disabled: the disabled text colour";
    EXPECT_EQ (otherText, 0);
    // Near the top, mid-width, the button's body shows the disabled element colour.
    EXPECT_EQ (pixel (image, 40, 2), laf.colour (tesk::ColourIds::disabledElementColourId));

    // Two pixels wide: the inset leaves nothing to draw.
    juce::ScrollBar scrollBar (true);
    juce::Image narrow (juce::Image::ARGB, 2, 50, true);
    juce::Graphics g (narrow);
    laf.lookAndFeel.drawScrollbar (g, scrollBar, 0, 0, 2, 50, true, 10, 20, false, false);

    // Every pixel of column 0 must stay fully transparent. ASSERT stops at the first pixel that
    // does not.
    for (int y = 0; y < 50; ++y)
        ASSERT_EQ (pixel (narrow, 0, y), 0u) << y;
}
