#include "LogGraphBase.h"

namespace tesk
{
void LogGraphBase::resized()
{
    graphArea = { 20, 20, juce::jmax (0, getWidth() - 40), juce::jmax (0, getHeight() - 40) };
}

double LogGraphBase::getFrequencyDecades() const noexcept
{
    // A range that divides to less than 2 would leave no axis (or divide by zero).
    return std::log10 ((double) juce::jmax (2, maxFrequency / juce::jmax (1, minFrequency)));
}

double LogGraphBase::getXForFrequency (double frequency) const noexcept
{
    return std::log10 (frequency / minFrequency) * (graphArea.getWidth() / getFrequencyDecades()) + graphArea.getX();
}

double LogGraphBase::getYForDecibels (double level) const noexcept
{
    const auto height = (double) graphArea.getHeight();
    return (level - minDecibels) * -height / (maxDecibels - minDecibels) + height + graphArea.getY();
}
} // namespace tesk
