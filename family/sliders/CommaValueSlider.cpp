/*
 * Accepts a comma as decimal separator in typed slider values.
 */
#include "CommaValueSlider.h"

namespace kolbrith
{
double CommaValueSlider::getValueFromText (const juce::String& text)
{
    return juce::Slider::getValueFromText (text.replaceCharacter (',', '.'));
}
} // namespace kolbrith
