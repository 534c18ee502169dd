#pragma once

#include "family/lookandfeel/KolbrithLookAndFeel.h"

/**
    The look of the filter-type buttons: instead of its code ("HP", "LS", "BP", "P",
    "N", "HS", "LP") each button shows a small drawing of the filter's response shape.
    Shelves and the peak show the boost as the main shape and the cut as a second one.
*/
class FilterButtonsLAndF : public kolbrith::KolbrithLookAndFeel
{
public:
    FilterButtonsLAndF() = default;

    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    struct Shapes
    {
        juce::Path main, secondary;
    };

    /** The two shapes for a code on a button of the given size; both empty for any
        other text (codes are compared exactly). */
    static Shapes createShapes (const juce::String& code, int width, int height);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterButtonsLAndF)
};
