/*
 * Opens a test dialog whose panel fills a fixed rectangle, then sends it left clicks inside and
 * just outside that rectangle, with outside closing switched on and off. It also paints the dialog
 * to check the dimmed backdrop and the panel's title.
 */
#include "family/editor/ModalWindow.h"
#include "tests/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace orvotest;

namespace
{
struct Dialog : kolbrith::ModalWindow
{
    Dialog()
    {
        setTitle ("Settings");
        setSize (600, 630);
    }

    void resized() override
    {
        // The panel spans x 150 to 449 and y 200 to 399, so (449, 399) is its last inside pixel
        // and x 450 is already outside.
        contentRectangle = { 150, 200, 300, 200 };
        panel.setBounds (contentRectangle);
    }

    using kolbrith::ModalWindow::panel;
};
} // namespace

TEST (ModalWindowTest, OutsideClicksCloseOnlyWhenAllowedAndTheWindowDims)
{
    const juce::ScopedJuceInitialiser_GUI gui;

    for (const auto closes : { true, false })
    {
        Dialog dialog;
        dialog.closeOnOutsideClick = closes;
        dialog.setVisible (true);

        for (const juce::Point<float> inside : { juce::Point<float> { 150, 200 }, { 449, 399 }, { 300, 300 } })
        {
            dialog.mouseDown (mouseEventAt (dialog, inside, juce::ModifierKeys::leftButtonModifier));
            EXPECT_TRUE (dialog.isVisible()) << inside.toString();
        }

        dialog.mouseDown (mouseEventAt (dialog, { 450, 300 }, juce::ModifierKeys::leftButtonModifier));
        EXPECT_EQ (dialog.isVisible(), ! closes) << "right edge is outside";
    }

    Dialog dialog;
    EXPECT_EQ (dialog.panel.getName(), "Settings");
    juce::Image image (juce::Image::ARGB, 600, 630, true);
    juce::Graphics g (image);
    dialog.paint (g);
    // (10, 10) lies far outside the panel, so it shows only the dimming fill.
    EXPECT_EQ (pixel (image, 10, 10), 0xbb000000u);
}
