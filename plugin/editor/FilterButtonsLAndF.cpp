/*
 * Draws each filter-type button's response shape instead of its text. createShapes turns a code
 * and the button's size into up to two paths of straight lines, and drawButtonText strokes them in
 * colours chosen from the button's enabled and toggle state. The shapes stay 5 pixels inside each
 * edge and are placed on thirds or halves of the width, at the top, middle and bottom of the
 * height.
 */
#include "FilterButtonsLAndF.h"

#include "family/lookandfeel/ThemeColourIds.h"

FilterButtonsLAndF::Shapes FilterButtonsLAndF::createShapes (const juce::String& code, int width, int height)
{
    // a and b are the width and height left after the 5-pixel margin on each side. For example, a
    // 40x20 button gives a = 30 and b = 10, so x (0.5f) = 20, top = 5, mid = 10 and bottom = 15.
    const auto a = (float) (width - 10);
    const auto b = (float) (height - 10);
    const auto x = [a] (float fraction) { return 5.0f + fraction * a; };
    const auto top = 5.0f, mid = b / 2.0f + 5.0f, bottom = b + 5.0f;
    constexpr auto third = 1.0f / 3.0f, twoThirds = 2.0f / 3.0f;

    // Each row of points is one sub-path of straight lines.
    using Points = std::initializer_list<juce::Point<float>>;
    // Dereferences the first point without a check, so every list needs at least one point; each
    // call here passes three or more.
    const auto addLine = [] (juce::Path& path, Points points)
    {
        auto point = points.begin();
        path.startNewSubPath (*point);

        while (++point != points.end())
            path.lineTo (*point);
    };

    Shapes shapes;
    auto& main = shapes.main;
    auto& secondary = shapes.secondary;

    // The codes are compared exactly. Any other text leaves both paths empty, so drawButtonText
    // strokes nothing.
    if (code == "HP")
    {
        addLine (main, { { x (0), bottom }, { x (third), top }, { x (1), top } });
    }
    else if (code == "LP")
    {
        addLine (main, { { x (0), top }, { x (twoThirds), top }, { x (1), bottom } });
    }
    else if (code == "LS")
    {
        // Smaller y is higher on screen. The main shelf is raised on the left (the boost) and
        // meets its mirrored cut at the middle line.
        addLine (main, { { x (0), top }, { x (third), top }, { x (twoThirds), mid }, { x (1), mid } });
        addLine (secondary, { { x (0), bottom }, { x (third), bottom }, { x (twoThirds), mid }, { x (1), mid } });
    }
    else if (code == "HS")
    {
        addLine (main, { { x (0), mid }, { x (third), mid }, { x (twoThirds), top }, { x (1), top } });
        addLine (secondary, { { x (0), mid }, { x (third), mid }, { x (twoThirds), bottom }, { x (1), bottom } });
    }
    else if (code == "P")
    {
        addLine (main,
                 { { x (0), mid }, { x (third), mid }, { x (0.5f), top }, { x (twoThirds), mid }, { x (1), mid } });
        addLine (secondary,
                 { { x (0), mid }, { x (third), mid }, { x (0.5f), bottom }, { x (twoThirds), mid }, { x (1), mid } });
    }
    else if (code == "N")
    {
        // The flanks stay 4 pixels apart at the bottom whatever the size.
        addLine (main, { { x (0), top }, { x (third), top }, { x (0.5f) - 2.0f, bottom } });
        // The second flank starts its own sub-path, so the notch stays open at the bottom instead
        // of being joined across.
        addLine (main, { { x (0.5f) + 2.0f, bottom }, { x (twoThirds), top }, { x (1), top } });
    }
    else if (code == "BP")
    {
        // Only the middle half of the width is used, with a flat top 4 pixels wide.
        addLine (main,
                 { { x (0.25f), bottom }, { x (0.5f) - 2.0f, top }, { x (0.5f) + 2.0f, top }, { x (0.75f), bottom } });
    }

    return shapes;
}

void FilterButtonsLAndF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // Sized from the button, not from the clip: a partial repaint must draw the same shape.
    const auto width = button.getWidth();
    const auto height = button.getHeight();
    const auto shapes = createShapes (button.getButtonText(), width, height);

    juce::Graphics::ScopedSaveState saved (g);
    // Insets the clip 2 pixels from the button's edge; jmax keeps the clip size from going
    // negative on a button under 4 pixels wide.
    g.reduceClipRegion (2, 2, juce::jmax (0, width - 4), juce::jmax (0, height - 4));

    const auto text = button.findColour (kolbrith::textColourId);
    const auto disabled = button.findColour (kolbrith::disabledTextColourId);
    const auto enabled = button.isEnabled();
    const auto on = button.getToggleState();
    const juce::PathStrokeType stroke (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    // Only the shelves and the peak have a secondary path; an empty path has length zero. The
    // secondary path is drawn first so the main one lies over any segments they share.
    if (shapes.secondary.getLength() > 0.0f)
    {
        // While the button is on, the cut is drawn in plain text colour and the boost brighter;
        // while it is off, the cut is darker and the boost plain. Both use the disabled colour
        // when the button is disabled.
        g.setColour (enabled ? (on ? text : text.darker (0.4f)) : disabled);
        g.strokePath (shapes.secondary.createPathWithRoundedCorners (2.0f), stroke);
    }

    g.setColour (enabled ? (on ? text.brighter (0.4f) : text) : disabled);
    g.strokePath (shapes.main.createPathWithRoundedCorners (2.0f), stroke);
}
