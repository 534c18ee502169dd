#pragma once

#include "Panel.h"

namespace tesk
{
/**
    A panel that shows, as one line of text, the tooltip of the component under the
    mouse; the editor's help strip. It polls every 33 ms for as long as it exists.
*/
class TooltipPanel : public Panel, private juce::Timer
{
public:
    TooltipPanel();
    ~TooltipPanel() override;

    void layoutContent() override;

    const juce::Label& getTooltipLabel() const noexcept { return tooltipLabel; }

    /** One poll, as the timer does it; for tests, which cannot move a real mouse. */
    void showTooltipOf (juce::Component* underMouse);

private:
    void timerCallback() override;

    juce::Label tooltipLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TooltipPanel)
};
} // namespace tesk
