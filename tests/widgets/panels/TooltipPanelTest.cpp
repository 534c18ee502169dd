/*
 * Checks the tooltip panel's label layout and how showTooltipOf picks its text.
 */
#include "widgets/panels/TooltipPanel.h"

#include <gtest/gtest.h>

TEST (TooltipPanelTest, ShowsTheTooltipOfTheComponentDirectlyUnderTheMouse)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    tesk::TooltipPanel panel;
    panel.setSize (400, 30);
    // The label is inset 8 pixels on both sides: 400 − 16 = 384.
    EXPECT_EQ (panel.getTooltipLabel().getBounds(), juce::Rectangle<int> (8, 0, 384, 30));

    juce::TextButton knob;
    knob.setTooltip ("Frequency of the band");
    juce::Component background;
    background.addAndMakeVisible (knob);

    panel.showTooltipOf (&knob);
    EXPECT_EQ (panel.getTooltipLabel().getText(), "Frequency of the band");

    panel.showTooltipOf (nullptr);
    EXPECT_EQ (panel.getTooltipLabel().getText(), "Frequency of the band") << "outside: the last text stays";

    // A plain Component is no tooltip client, so the text is cleared.
    panel.showTooltipOf (&background);
    EXPECT_EQ (panel.getTooltipLabel().getText(), "") << "no tooltip client: empty";
}
