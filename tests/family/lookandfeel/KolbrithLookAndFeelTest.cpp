/*
 * Renders sliders into images under the installed look-and-feel and compares chosen pixels with
 * theme colours. The tests check that knobs look the same at any size, that disabled knobs and
 * linear thumbs in two themes draw correctly, that slider layouts give fixed text boxes, and where
 * combo-box menus open.
 */
#include "family/lookandfeel/ThemeColourIds.h"
#include "plugin/DynamicEqAudioProcessor.h"
#include "tests/TestLibrary.h"
#include "tests/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace orvotest;

namespace
{
// Builds a rotary slider over 0 to 1 with no text box, so its whole area is the knob.
std::unique_ptr<juce::Slider> rotary (int width, int height, double value)
{
    auto slider = std::make_unique<juce::Slider> (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    slider->setRange (0.0, 1.0);
    slider->setValue (value, juce::dontSendNotification);
    slider->setSize (width, height);
    return slider;
}

// A two-value slider takes both ends; any other style takes only minimum as its value.
std::unique_ptr<juce::Slider> linear (juce::Slider::SliderStyle style, double minimum, double maximum)
{
    auto slider = std::make_unique<juce::Slider> (style, juce::Slider::NoTextBox);
    slider->setRange (0.0, 1.0);

    if (style == juce::Slider::TwoValueHorizontal)
        slider->setMinAndMaxValues (minimum, maximum, juce::dontSendNotification);
    else
        slider->setValue (minimum, juce::dontSendNotification);

    slider->setSize (200, 30);
    return slider;
}
} // namespace

TEST (KolbrithLookAndFeelTest, TheKnobIsTheSameWhateverTheSliderSize)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    InstalledLookAndFeel laf;

    auto small = rotary (60, 100, 1.0), large = rotary (160, 240, 1.0);
    const auto smallImage = snapshot (*small), largeImage = snapshot (*large);

    // Compares the top-left 60 by 66 pixels of both images; ASSERT stops at the first mismatch
    // instead of flooding the output.
    for (int y = 0; y < 66; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ (pixel (smallImage, x, y), pixel (largeImage, x, y)) << x << ", " << y;

    EXPECT_EQ (pixel (smallImage, 30, 6), laf.colour (kolbrith::sliderTrackColourId)) << "value arc at the top";
    EXPECT_EQ (pixel (smallImage, 36, 41), laf.colour (kolbrith::sliderDotColourId)) << "pointer dot at the end";
    // A value of 0 is a fully transparent pixel, so nothing is painted there.
    EXPECT_EQ (pixel (smallImage, 30, 60), 0u) << "nothing below the knob's arc gap";
}

TEST (KolbrithLookAndFeelTest, ADisabledKnobHasNoDotAndNoValueArc)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    InstalledLookAndFeel laf;

    auto slider = rotary (60, 100, 1.0);
    slider->setEnabled (false);
    const auto image = snapshot (*slider);

    EXPECT_EQ (pixel (image, 30, 6), laf.colour (kolbrith::sliderTrackBackgroundColourId)) << "track background stays";
    EXPECT_EQ (pixel (image, 36, 41), laf.colour (kolbrith::disabledElementColourId)) << "no dot";
}

TEST (KolbrithLookAndFeelTest, LinearSlidersFillTracksAndDrawThumbsWithGrips)
{
    const juce::ScopedJuceInitialiser_GUI gui;

    for (const auto* theme : { "Default", "Light" })
    {
        InstalledLookAndFeel laf (theme);
        // Only the Default theme draws a grip in its own dot colour; in Light the grip takes the
        // knob colour and blends into the thumb.
        const auto grip = juce::String (theme) == "Default";

        // At its minimum: no value fill, the thumb centred on the track's left end.
        auto atMinimum = linear (juce::Slider::LinearHorizontal, 0.0, 0.0);
        auto image = snapshot (*atMinimum);
        EXPECT_EQ (pixel (image, 100, 15), laf.colour (kolbrith::sliderTrackBackgroundColourId)) << theme;
        // The thumb centre sits at x 12, the thumb radius by which the layout test insets the
        // track, so x 10 falls inside it on the grip.
        EXPECT_EQ (pixel (image, 12, 15), laf.colour (kolbrith::sliderKnobColourId)) << theme;
        EXPECT_EQ (pixel (image, 10, 15),
                   laf.colour (grip ? kolbrith::sliderDotColourId : kolbrith::sliderKnobColourId))
            << theme << ": the grip";

        // Two values: the whole track in the accent colour, a thumb at each end.
        auto range = linear (juce::Slider::TwoValueHorizontal, 0.25, 0.75);
        image = snapshot (*range);
        // At 0.25 and 0.75 the values cover x 50 to 150 of 200, yet x 20 is filled too.
        EXPECT_EQ (pixel (image, 100, 15), laf.colour (kolbrith::primaryColourId)) << theme;
        EXPECT_EQ (pixel (image, 20, 15), laf.colour (kolbrith::primaryColourId))
            << theme << ": outside the values too";
    }
}

TEST (KolbrithLookAndFeelTest, LayoutGivesFifteenPixelTextBoxes)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    InstalledLookAndFeel laf;

    juce::Slider linearSlider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxBelow);
    linearSlider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 50, 30);
    linearSlider.setSize (200, 60);
    auto layout = laf.lookAndFeel.getSliderLayout (linearSlider);
    // A 30-pixel text box request still gets 15 pixels, centred: (200 − 50) / 2 = 75 and 60 − 15 =
    // 45.
    EXPECT_EQ (layout.textBoxBounds, juce::Rectangle<int> (75, 45, 50, 15));
    EXPECT_EQ (layout.sliderBounds, juce::Rectangle<int> (12, 0, 176, 45)) << "inset by the thumb radius";

    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow);
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 20);
    knob.setSize (60, 120);
    layout = laf.lookAndFeel.getSliderLayout (knob);
    // The knob keeps the full 60-pixel width; only the text box height is forced to 15.
    EXPECT_EQ (layout.textBoxBounds, juce::Rectangle<int> (0, 80, 60, 15));
    EXPECT_EQ (layout.sliderBounds, juce::Rectangle<int> (0, 0, 60, 105));
}

TEST (KolbrithLookAndFeelTest, ComboBoxMenusOpenInsideTheEditor)
{
    // The library keeps the processor away from the developer's own settings and presets.
    orvotest::TestLibrary library;
    InstalledLookAndFeel laf;
    DynamicEqAudioProcessor processor;
    juce::GenericAudioProcessorEditor editor (processor);

    juce::Component group;
    juce::ComboBox box;
    juce::Label label;
    box.setSize (120, 24);
    label.setSize (100, 18);
    group.addAndMakeVisible (box);
    editor.addAndMakeVisible (group);

    auto options = laf.lookAndFeel.getOptionsForComboBoxPopupMenu (box, label);
    // The box sits inside group, yet the menu opens in the editor above it. Its minimum width is
    // the box's 120 and its item height is the label's 18.
    EXPECT_EQ (options.getParentComponent(), &editor);
    EXPECT_EQ (options.getTargetComponent(), &box);
    EXPECT_EQ (options.getMinimumWidth(), 120);
    EXPECT_EQ (options.getMaximumNumColumns(), 4);
    EXPECT_EQ (options.getStandardItemHeight(), 18);

    // With no editor among its ancestors, the box's top-level component, group, hosts the menu.
    editor.removeChildComponent (&group);
    EXPECT_EQ (laf.lookAndFeel.getOptionsForComboBoxPopupMenu (box, label).getParentComponent(), &group)
        << "no editor: the top-level component";
}
