/*
 * Exercises the tesk button widgets against a live processor and the installed theme. A
 * ParameterChoiceButtons row bound to the "type" parameter must light the current choice, follow
 * changes from clicks and from a host thread, and wrap each real click in exactly one host
 * gesture. The same row lays out with shared borders, horizontally and vertically.
 * BetterTextButton reports a right click instead of pressing, and IconButton draws in theme
 * colours that change when its parent is disabled.
 */
#include "plugin/DynamicEqAudioProcessor.h"
#include "tests/MessagePump.h"
#include "tests/TestLibrary.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/buttons/BetterTextButton.h"
#include "widgets/buttons/IconButton.h"
#include "widgets/buttons/ParameterChoiceButtons.h"
#include "widgets/lookandfeel/TeskColourIds.h"

#include <TeskBinary.h>
#include <gtest/gtest.h>

using namespace orvotest;

namespace
{
/** Counts the gestures the processor reports to its host. */
struct GestureCounter : juce::AudioProcessorListener
{
    // Only gesture begin and end are counted; the other callbacks are required overrides and do
    // nothing.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begun; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ended; }

    int begun = 0, ended = 0;
};

// Returns the index of the lit button when exactly one is lit, -1 when none is, and -2 when two
// are, e.g. buttons 1 and 4 lit: lit becomes 1, then -2.
int litButton (const tesk::ParameterChoiceButtons& row)
{
    int lit = -1;

    for (int i = 0; i < row.getNumButtons(); ++i)
        if (row.getButton (i)->getToggleState())
            lit = lit < 0 ? i : -2;

    return lit;
}
} // namespace

TEST (ButtonsTest, ChoiceButtonsFollowTheParameterAndClickInsideAGesture)
{
    TestLibrary library;
    DynamicEqAudioProcessor processor;
    GestureCounter gestures;
    processor.addListener (&gestures);
    // Raw parameter pointer, captured by the host thread below.
    auto* type = processor.parameters.getParameter ("type");

    tesk::ParameterChoiceButtons row ("type", processor.parameters, processor.typeNames);
    ASSERT_EQ (row.getNumButtons(), 7);
    EXPECT_EQ (litButton (row), 3) << "Peak, the default";

    // Clicking the lit button changes nothing and tells the host nothing.
    row.getButton (3)->triggerClick();
    // Lets queued message-thread work run, so the row and the gesture count are settled before
    // they are checked.
    pumpMessages (50);
    EXPECT_EQ (gestures.begun, 0);
    EXPECT_EQ (litButton (row), 3);

    // Another button: one gesture around the change, and the row follows.
    row.getButton (6)->triggerClick();
    pumpMessages (50);
    EXPECT_EQ (gestures.begun, 1);
    EXPECT_EQ (gestures.ended, 1);
    // The raw value is the choice index (6), not the normalised 0..1 value.
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("type")->load(), 6.0f);
    EXPECT_EQ (litButton (row), 6);

    // Automation from a host thread: the row follows on the message thread, no gesture.
    std::thread host ([type] { type->setValueNotifyingHost (type->convertTo0to1 (1.0f)); });
    host.join();
    pumpMessages (50);
    EXPECT_EQ (litButton (row), 1);
    EXPECT_EQ (gestures.begun, 1);

    // Detached before the processor is destroyed at the end of the scope.
    processor.removeListener (&gestures);
}

TEST (ButtonsTest, ChoiceRowsShareBorders)
{
    TestLibrary library;
    DynamicEqAudioProcessor processor;
    tesk::ParameterChoiceButtons row ("type", processor.parameters, processor.typeNames);

    // Seven buttons across 224 pixels: from the second on, each starts one pixel before the
    // previous one ends (0+32 = 32 > 31) so neighbours share a border, and the last ends exactly
    // at 191 + 33 = 224.
    row.setSize (224, 20);
    const int expectedX[] = { 0, 31, 63, 95, 127, 159, 191 };

    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ (row.getButton (i)->getX(), expectedX[i]) << i;
        EXPECT_EQ (row.getButton (i)->getWidth(), i == 0 ? 32 : 33) << i;
    }

    // Vertical with a 2-pixel inset: the second button sits at y 11 with height 7 and keeps the
    // full 40-pixel width.
    row.orientation = 1;
    row.inset = 2;
    row.setSize (40, 70);
    EXPECT_EQ (row.getButton (1)->getBounds(), juce::Rectangle<int> (0, 11, 40, 7));
}

TEST (ButtonsTest, RightClickReportsInsteadOfPressing)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    tesk::BetterTextButton button;
    button.setSize (60, 20);
    button.setVisible (true);
    int reported = 0;
    button.onPopupMenuClick = [&reported] (tesk::BetterTextButton*) { ++reported; };

    // mouseDown is called directly; a right button goes to onPopupMenuClick and leaves the button
    // in its normal state.
    button.mouseDown (mouseEventAt (button, { 5, 5 }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (reported, 1);
    EXPECT_EQ (button.getState(), juce::Button::buttonNormal);

    button.mouseDown (mouseEventAt (button, { 5, 5 }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (reported, 1);
    EXPECT_EQ (button.getState(), juce::Button::buttonDown) << "a left click still presses it";
}

TEST (ButtonsTest, IconTakesTheThemeColourAndTheDisabledColourInADisabledParent)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    InstalledLookAndFeel laf;

    juce::Component parent;
    parent.setSize (40, 40);
    tesk::IconButton button (TeskBinary::check_svg, (size_t) TeskBinary::check_svgSize);
    button.setBounds (0, 0, 40, 40);
    button.setToggleState (true, juce::dontSendNotification);
    parent.addAndMakeVisible (button);

    // Counts exact ARGB matches only, so antialiased edge pixels never count; the checks use a
    // threshold of 20 rather than a precise area.
    const auto countPixels = [] (const juce::Image& image, juce::uint32 argb)
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += pixel (image, x, y) == argb ? 1 : 0;
        return n;
    };

    auto image = snapshot (parent);
    EXPECT_GT (countPixels (image, laf.colour (tesk::ColourIds::highlightedTextColourId)), 20)
        << "on: highlighted text";

    // Only the parent is disabled; the icon must still switch to the disabled colour, with no
    // highlighted pixels left.
    parent.setEnabled (false);
    image = snapshot (parent);
    EXPECT_GT (countPixels (image, laf.colour (tesk::ColourIds::disabledTextColourId)), 20);
    EXPECT_EQ (countPixels (image, laf.colour (tesk::ColourIds::highlightedTextColourId)), 0);
}
