#include "TooltipPanel.h"

namespace tesk
{
TooltipPanel::TooltipPanel()
{
    addAndMakeVisible (tooltipLabel);
    startTimer (33);
}

TooltipPanel::~TooltipPanel()
{
    stopTimer();
}

void TooltipPanel::layoutContent()
{
    tooltipLabel.setBounds (8, 0, getWidth() - 16, getHeight());
}

void TooltipPanel::timerCallback()
{
    showTooltipOf (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse());
}

void TooltipPanel::showTooltipOf (juce::Component* underMouse)
{
    // Outside every window of ours the last text stays.
    if (underMouse == nullptr)
        return;

    // Only the component directly under the mouse counts, not its parents.
    auto* client = dynamic_cast<juce::SettableTooltipClient*> (underMouse);
    tooltipLabel.setText (client != nullptr ? client->getTooltip() : juce::String(), juce::dontSendNotification);
}
} // namespace tesk
