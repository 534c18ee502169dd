/*
 * Draws the library's widgets for JUCE with one embedded typeface, reached through makeFont() and
 * getTypefaceForFont(), and colours looked up by theme identifiers. Buttons and combo boxes share
 * drawGenericComponentBackground(), whose corner radius comes from the cornerSize field. Menu
 * submenu markers, combo arrows and the corner grip are drawn with fillTriangle(). Most layout
 * numbers here are fixed pixel insets, and widths are clamped at zero so very small areas give
 * empty shapes rather than negative sizes.
 */
#include "TeskLibLookAndFeel.h"

#include "TeskColourIds.h"

#include <TeskBinary.h>

namespace tesk
{
namespace
{
// Shrinks a rectangle by one pixel on every side; e.g. (0, 0, 10, 3) becomes (1, 1, 8, 1), and
// anything 2 px or less across collapses to zero width or height.
juce::Rectangle<float> insetByOne (float x, float y, float w, float h)
{
    return { x + 1.0f, y + 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f) };
}
} // namespace

void TeskLibLookAndFeel::fillTriangle (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b,
                                       juce::Point<float> c)
{
    juce::Path triangle;
    triangle.addTriangle (a, b, c);
    g.fillPath (triangle);
}

// The height is size × 1.6, clamped to 0.1–10000, so makeFont (10.0f) gives a 16-unit font; the
// kerning factor is a fraction of that height, narrowing each glyph advance by 2.7 %.
juce::Font TeskLibLookAndFeel::makeFont (float size)
{
    // The name only keeps JUCE's font cache apart; getTypefaceForFont() ignores it.
    juce::Font font ("Tesk Interface", "Regular", juce::jlimit (0.1f, 10000.0f, size * 1.6f));
    return font.withExtraKerningFactor (-0.027f);
}

// The track is filled first and the thumb over it, both inset by a pixel with 4 px corners; the
// mouse-over and mouse-down flags are ignored, so the thumb never changes with hover.
void TeskLibLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollBar, int x, int y, int width,
                                        int height, bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                        bool, bool)
{
    g.setColour (scrollBar.findColour (juce::ScrollBar::trackColourId));
    g.fillRoundedRectangle (insetByOne ((float) x, (float) y, (float) width, (float) height), 4.0f);

    // The thumb spans the track across its thickness and runs along the scroll axis; e.g. a
    // vertical bar at x 0, width 8, with the thumb starting at 20 and 30 long gives (0, 20, 8,
    // 30), drawn as (1, 21, 6, 28).
    const auto thumb = isScrollbarVertical ? juce::Rectangle<int> (x, thumbStartPosition, width, thumbSize)
                                           : juce::Rectangle<int> (thumbStartPosition, y, thumbSize, height);
    g.setColour (scrollBar.findColour (juce::ScrollBar::thumbColourId));
    g.fillRoundedRectangle (
        insetByOne ((float) thumb.getX(), (float) thumb.getY(), (float) thumb.getWidth(), (float) thumb.getHeight()),
        4.0f);
}

juce::Typeface::Ptr TeskLibLookAndFeel::getTypefaceForFont (const juce::Font&)
{
    // JUCE caches typefaces per font, so this runs once per distinct font.
    return juce::Typeface::createSystemTypefaceFor (TeskBinary::NunitoSemiBold_ttf,
                                                    (size_t) TeskBinary::NunitoSemiBold_ttfSize);
}

// Parses the embedded SVG on every call and returns an empty path if that fails; otherwise the
// outline is scaled, keeping its proportions, and centred in a height × height square at the
// origin.
juce::Path TeskLibLookAndFeel::getTickShape (float height)
{
    const auto icon = juce::Drawable::createFromImageData (TeskBinary::check_svg, (size_t) TeskBinary::check_svgSize);

    if (icon == nullptr)
        return {};

    auto path = icon->getOutlineAsPath();
    path.applyTransform (juce::RectanglePlacement (juce::RectanglePlacement::centred)
                             .getTransformToFit (icon->getDrawableBounds(), { 0.0f, 0.0f, height, height }));
    return path;
}

// The passed background colour and the down flag are ignored; the toggle state chooses the accent
// fill.
void TeskLibLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool shouldDrawButtonAsHighlighted, bool)
{
    drawGenericComponentBackground (g, button, button.getLocalBounds().toFloat(), button.isEnabled(),
                                    button.getToggleState(), shouldDrawButtonAsHighlighted);
}

juce::Font TeskLibLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return makeFont (10.0f);
}

void TeskLibLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (getTextButtonFont (button, button.getHeight()));

    // Disabled takes precedence over the toggle state; the disabled colour is looked up on the
    // button, so a per-button override still applies.
    const auto colourId = ! button.isEnabled() ? (int) ColourIds::disabledTextColourId
                                               : (button.getToggleState() ? juce::TextButton::textColourOnId
                                                                          : juce::TextButton::textColourOffId);
    g.setColour (button.findColour (colourId));
    // With ellipses off, text that is too long for the button is not shortened with "...".
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, false);
}

void TeskLibLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& textEditor)
{
    // Disabled editors get no outline at all.
    if (! textEditor.isEnabled())
        return;

    // hasKeyboardFocus (true) also counts focus held by a child, and read-only editors never show
    // the focused colour.
    const auto focused = textEditor.hasKeyboardFocus (true) && ! textEditor.isReadOnly();
    g.setColour (
        textEditor.findColour (focused ? juce::TextEditor::focusedOutlineColourId : juce::TextEditor::outlineColourId));
    g.drawRect (0, 0, width, height, 1);
}

void TeskLibLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    // The colour comes from this look and feel rather than from the menu component.
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
}

void TeskLibLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                            bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                            const juce::String& text, const juce::String&, const juce::Drawable*,
                                            const juce::Colour*)
{
    // A separator is a 1 px line across the middle, inset 5 px from each side, in the text colour
    // at about 30 % alpha; e.g. an 11 px tall area puts it at y + 5.
    if (isSeparator)
    {
        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha ((juce::uint8) 0x4c));
        g.fillRect (area.getX() + 5, area.getY() + juce::roundToInt ((float) area.getHeight() * 0.5f - 0.5f),
                    juce::jmax (area.getWidth() - 10, 0), 1);
        return;
    }

    // Only active items show the highlight fill.
    if (isActive && isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (area);
    }

    // Inactive items use the plain text colour darkened, whether highlighted or not.
    const auto colour = ! isActive ? findColour (juce::PopupMenu::textColourId).darker (0.7f)
                                   : findColour (isHighlighted ? juce::PopupMenu::highlightedTextColourId
                                                               : juce::PopupMenu::textColourId);
    g.setColour (colour);
    g.setFont (getPopupMenuFont());
    // Text starts 18 px in, leaving room for the tick, and is fitted on one line.
    g.drawFittedText (text, area.getX() + 18, area.getY(), juce::jmax (area.getWidth() - 18, 0), area.getHeight(),
                      juce::Justification::centredLeft, 1);

    if (hasSubMenu)
    {
        const auto w = (float) area.getWidth();
        const auto half = (float) (area.getHeight() / 2);
        // A right-pointing arrow 6 px tall and 3 px wide, with its tip 12 px short of the area's
        // width and centred vertically.
        fillTriangle (g, { w - 15.0f, half - 3.0f }, { w - 15.0f, half + 3.0f }, { w - 12.0f, half });
    }

    if (isTicked)
    {
        // The tick keeps a 6 px margin and is about 1.3 times taller than wide; e.g. a 24 × 200
        // item gives tickHeight 12 and size 9, so target is (x + 6, y + 6, 9, 12).
        const auto tickHeight = juce::jmax (area.getHeight() - 12, 0);
        const auto size
            = juce::jmin (juce::roundToInt ((float) tickHeight / 1.3f), juce::jmax (area.getWidth() - 12, 0));
        const juce::Rectangle<float> target ((float) area.getX() + 6.0f, (float) area.getY() + 6.0f, (float) size,
                                             (float) tickHeight);
        const auto tick = getTickShape ((float) tickHeight);
        // The shape is rescaled into the target with its proportions kept.
        g.fillPath (tick, tick.getTransformToScaleToFit (target, true));
    }
}

juce::Font TeskLibLookAndFeel::getPopupMenuFont()
{
    return makeFont (10.0f);
}

void TeskLibLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                    int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    // Separators have a fixed 50 × 15 size.
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = 15;
        return;
    }

    auto font = getPopupMenuFont();

    // A standard height below 1 means none was given, so the height follows the font; e.g. a
    // 16-unit menu font gives roundToInt (22.4) = 22.
    if (standardMenuItemHeight < 1)
    {
        idealHeight = juce::roundToInt (font.getHeight() * 1.4f);
    }
    else
    {
        idealHeight = standardMenuItemHeight;

        // A given height wins, and the font shrinks so that it is at most height / 1.3; e.g. a
        // standard height of 13 limits the font to 10.
        if (font.getHeight() > (float) standardMenuItemHeight / 1.3f)
            font.setHeight ((float) standardMenuItemHeight / 1.3f);
    }

    // Twice the item height is added to the text width to leave room for the left text inset and
    // the submenu arrow.
    idealWidth = (int) std::ceil (font.getStringWidthFloat (text)) + 2 * idealHeight;
}

int TeskLibLookAndFeel::getPopupMenuBorderSize()
{
    return 5;
}

// All button geometry arguments are ignored; the background is drawn never on and never
// highlighted.
void TeskLibLookAndFeel::drawComboBox (juce::Graphics& g, int, int, bool, int, int, int, int, juce::ComboBox& box)
{
    drawGenericComponentBackground (g, box, box.getLocalBounds().toFloat(), box.isEnabled(), false, false);

    const auto w = (float) box.getWidth();
    const auto half = (float) (box.getHeight() / 2);
    g.setColour (findColour (box.isEnabled() ? ColourIds::textColourId : ColourIds::disabledTextColourId));
    // A downward arrow 6 px wide and 4 px tall, its tip 12 px short of the box's width.
    fillTriangle (g, { w - 15.0f, half - 2.0f }, { w - 9.0f, half - 2.0f }, { w - 12.0f, half + 2.0f });
}

juce::Font TeskLibLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    // Gives a 9.6-unit font after makeFont's scaling.
    return makeFont (6.0f);
}

void TeskLibLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The text area is inset 6 px on each side.
    label.setBounds (6, 0, box.getWidth() - 12, box.getHeight());

    const auto font = getComboBoxFont (box);

    // The font is assigned only when it differs, so an unchanged font is not set again on every
    // layout.
    if (label.getFont() != font)
        label.setFont (font);
}

void TeskLibLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // While editing, only the background is drawn; the editor shows the text.
    if (label.isBeingEdited())
        return;

    g.setFont (getLabelFont (label));
    g.setColour (
        label.findColour (label.isEnabled() ? juce::Label::textColourId : (int) ColourIds::disabledTextColourId));
    // With a zero border the text uses the whole label, shortened with an ellipsis when too long.
    g.drawText (label.getText(), getLabelBorderSize (label).subtractedFrom (label.getLocalBounds()),
                label.getJustificationType(), true);
}

juce::Font TeskLibLookAndFeel::getLabelFont (juce::Label& label)
{
    // JUCE's default label heights stand for "no size chosen".
    const auto height = label.getFont().getHeight();
    // Any other height h becomes h × 1.6; e.g. a 14 or 15 becomes 16, and the panel title's 19
    // becomes 30.4.
    return height == 15.0f || height == 14.0f ? makeFont (10.0f) : makeFont (height);
}

juce::BorderSize<int> TeskLibLookAndFeel::getLabelBorderSize (juce::Label&)
{
    return { 0, 0, 0, 0 };
}

void TeskLibLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    // Fixed colours rather than theme identifiers: white while hovered or dragged, grey otherwise.
    g.setColour (juce::Colour (isMouseOver || isMouseDragging ? 0xffffffff : 0xff888888));
    // The grip fills the corner's triangle from 40 % of the width and height to the bottom-right
    // pixel.
    fillTriangle (g, { (float) w * 0.4f, (float) h - 1.0f }, { (float) w - 1.0f, (float) h * 0.4f },
                  { (float) w - 1.0f, (float) h - 1.0f });
}

void TeskLibLookAndFeel::drawResizableFrame (juce::Graphics& g, int w, int h, const juce::BorderSize<int>&)
{
    // A 1 px frame in the element border colour; the border size argument is ignored.
    g.setColour (findColour (ColourIds::elementBorderColourId));
    g.drawRect (0, 0, w, h, 1);
}

void TeskLibLookAndFeel::drawPanelBackground (juce::Graphics& g, juce::Rectangle<int> area, juce::Component& component)
{
    // Filling everything with the outline colour, then an inner rectangle inset by one pixel with
    // the fill colour, leaves a 1 px outline; both colours are looked up on the component.
    g.fillAll (component.findColour (ColourIds::panelOutlineColourId));
    g.setColour (component.findColour (ColourIds::panelFillColourId));
    g.fillRect (area.getX() + 1, area.getY() + 1, juce::jmax (area.getWidth() - 2, 0),
                juce::jmax (area.getHeight() - 2, 0));
}

void TeskLibLookAndFeel::drawGenericComponentBackground (juce::Graphics& g, juce::Component& component,
                                                         juce::Rectangle<float> area, bool enabled, bool on,
                                                         bool highlighted, GenericBackgroundEmbossDirection)
{
    // The emboss direction is ignored.
    auto fill = component.findColour (ColourIds::disabledElementColourId);

    if (enabled)
    {
        fill = component.findColour (on ? ColourIds::primaryColourId : ColourIds::elementColourId);

        // Brightening applies only to enabled components.
        if (highlighted)
            fill = fill.brighter (0.1f);
    }

    // The half-pixel inset keeps the 1 px outline stroke inside the area with its edges on pixel
    // boundaries.
    const juce::Rectangle<float> shape (area.getX() + 0.5f, area.getY() + 0.5f,
                                        juce::jmax (area.getWidth() - 1.0f, 0.0f),
                                        juce::jmax (area.getHeight() - 1.0f, 0.0f));
    g.setColour (fill);
    g.fillRoundedRectangle (shape, cornerSize);
    g.setColour (
        component.findColour (enabled ? ColourIds::elementBorderColourId : ColourIds::disabledElementBorderColourId));
    g.drawRoundedRectangle (shape, cornerSize, 1.0f);
}
} // namespace tesk
