/*
 * Loads a colour theme from embedded JSON and draws the plug-in's sliders, tree-view arrows and
 * combo-box menus with it. loadThemeText parses the JSON and resolves each entry of getThemeKeys
 * through getThemeColour into a custom colour id. It then copies those colours into JUCE's stock
 * colour ids, so later findColour calls on any component see the theme. getThemeColour looks each
 * dotted key up in the "colours" section and follows a "$name" reference into "variables", with an
 * optional brighter or darker modifier. For each kind of failure it logs and returns a fixed
 * colour instead of failing. The drawing methods use fixed pixel geometry around the knob centre
 * constants and take colours from the slider, so colours set on a single component win over the
 * theme.
 */
#include "KolbrithLookAndFeel.h"

#include "ThemeColourIds.h"
#include "family/editor/KolbrithEditor.h"
#include "family/processor/SafeParsing.h"

#include <KolbrithBinary.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace kolbrith
{
namespace
{
// These are fixed colours returned when a theme lookup fails, one for each kind of failure. A
// broken theme therefore shows on screen, as well as in the log, which step went wrong.
const juce::Colour missingColoursSection (0xffffff00);
const juce::Colour missingKey (0xff008000);
const juce::Colour missingVariablesSection (0xffff0000);
const juce::Colour missingVariable (0xff0000ff);
const juce::Colour invalidColour (0xffffa500);

// Only three names have embedded JSON. Any other name returns no text, so loadThemeText ends with
// an empty theme, and every key gets the missing colours section colour.
juce::String themeText (const juce::String& name)
{
    if (name == "Default")
        return juce::String::fromUTF8 (KolbrithBinary::Default_json, KolbrithBinary::Default_jsonSize);
    if (name == "Light")
        return juce::String::fromUTF8 (KolbrithBinary::Light_json, KolbrithBinary::Light_jsonSize);
    if (name == "Neon")
        return juce::String::fromUTF8 (KolbrithBinary::Neon_json, KolbrithBinary::Neon_jsonSize);

    return {};
}

/** A property by its exact name; never builds an Identifier, which an empty name would break. */
const juce::var* findProperty (const juce::var& object, const juce::String& name)
{
    // Only a JSON object has a dynamic object. Strings, numbers, arrays and void give nullptr, so
    // a lookup into them finds nothing.
    if (auto* dynamicObject = object.getDynamicObject())
        for (const auto& property : dynamicObject->getProperties())
            if (property.name.toString() == name)
                return &property.value;

    return nullptr;
}
bool isVelocitySlider (juce::Slider& slider)
{
    // Sliders opt in through a component property, and a slider without the property reads as
    // false.
    return (bool) slider.getProperties().getWithDefault ("tesk_velocity_slider", false);
}

void strokeArc (juce::Graphics& g, float startAngle, float endAngle, float thickness)
{
    juce::Path arc;
    // The arc has radius 27 around the knob centre, just outside the 44-pixel ring. JUCE measures
    // the angles clockwise from twelve o'clock, the same convention drawRotarySlider uses for the
    // dot.
    arc.addCentredArc (KolbrithLookAndFeel::knobCentreX, KolbrithLookAndFeel::knobCentreY, 27.0f, 27.0f, 0.0f,
                       startAngle, endAngle, true);
    g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

const std::vector<KolbrithLookAndFeel::ThemeKey>& KolbrithLookAndFeel::getThemeKeys()
{
    // Each custom colour id is paired with its dotted path inside the theme's colours section.
    // Built once and returned by reference, so every load walks the same list in the same order.
    static const std::vector<ThemeKey> keys {
        { backgroundColourId, "background.background" },
        { panelColourId, "background.panel" },
        { elementColourId, "elements.element" },
        { elementBorderColourId, "elements.elementborder" },
        { disabledElementColourId, "elements.disabledelement" },
        { disabledElementBorderColourId, "elements.disabledelementborder" },
        { textColourId, "text.text" },
        { highlightedTextColourId, "text.highlightedtext" },
        { disabledTextColourId, "text.disabledtext" },
        { pluginNameColourId, "text.pluginname" },
        { sliderKnobColourId, "slider.knob" },
        { sliderRingColourId, "slider.ring" },
        { sliderDotColourId, "slider.dot" },
        { sliderTrackColourId, "slider.track" },
        { sliderTrackBackgroundColourId, "slider.trackbackground" },
        { primaryColourId, "theme.primary" },
        { secondaryColourId, "theme.secondary" },
        { tertiaryColourId, "theme.tertiary" },
        { warningColourId, "theme.warning" },
        { correlationInPhaseColourId, "correlationmeter.inphase" },
        { correlationOutOfPhaseColourId, "correlationmeter.outofphase" },
        { correlationMiddleColourId, "correlationmeter.middle" },
        { flockPredatorColourId, "flock.predator" },
        { pianoRollBlackRowColourId, "pianoroll.blackrow" },
        { pianoRollWhiteRowColourId, "pianoroll.whiterow" },
        { pianoRollBlackKeyColourId, "pianoroll.blackkey" },
        { pianoRollWhiteKeyColourId, "pianoroll.whitekey" },
    };

    return keys;
}

void KolbrithLookAndFeel::loadTheme (const juce::String& name)
{
    loadThemeText (name, themeText (name));
}

void KolbrithLookAndFeel::applyTheme (juce::Component& editor, const juce::PropertiesFile& settings)
{
    // A settings file without a "theme" key loads "Default". sendLookAndFeelChange then lets the
    // editor's components re-read their colours, for example in their lookAndFeelChanged.
    loadTheme (settings.getValue ("theme", "Default"));
    editor.sendLookAndFeelChange();
}

void KolbrithLookAndFeel::loadThemeText (const juce::String& name, const juce::String& json)
{
    // The name is kept even when the text below fails to parse.
    currentThemeName = name;

    juce::var parsed;
    // Refused before JUCE's recursive parser sees it: a document that only nests.
    const auto readable = ! SafeParsing::jsonNestsTooDeeply (json) && juce::JSON::parse (json, parsed).wasOk();
    // A document that fails either check leaves theme void. Every key below then falls back to the
    // missing colours section colour, so the editor still gets a full set of colours.
    theme = readable ? parsed : juce::var();

    // The theme colours are set first, because the toast and derived colours below read them back
    // with findColour.
    for (const auto& [colourId, key] : getThemeKeys())
        setColour (colourId, getThemeColour (key));

    // Toasts reuse theme colours: errors take the warning colour, successes the primary colour and
    // info the panel colour, with white text whatever the theme.
    setColour (toastErrorColourId, findColour (warningColourId));
    setColour (toastSuccessColourId, findColour (primaryColourId));
    setColour (toastInfoColourId, findColour (panelColourId));
    setColour (toastTextColourId, juce::Colours::white);

    const auto transparent = juce::Colours::transparentBlack;
    // Each pair copies the theme colour on the right into the JUCE stock id on the left, so stock
    // widgets follow the theme without drawing code of their own.
    const std::initializer_list<std::pair<int, int>> derived {
        { juce::ResizableWindow::backgroundColourId, backgroundColourId },
        { juce::TextButton::buttonOnColourId, primaryColourId },
        { juce::TextButton::buttonColourId, elementColourId },
        { juce::TextButton::textColourOnId, highlightedTextColourId },
        { juce::TextButton::textColourOffId, textColourId },
        { juce::Label::textColourId, textColourId },
        { juce::Label::textWhenEditingColourId, textColourId },
        { juce::TextEditor::backgroundColourId, elementColourId },
        { juce::TextEditor::textColourId, textColourId },
        { juce::TextEditor::highlightColourId, primaryColourId },
        { juce::TextEditor::highlightedTextColourId, highlightedTextColourId },
        { juce::TextEditor::outlineColourId, elementBorderColourId },
        { juce::TextEditor::focusedOutlineColourId, elementBorderColourId },
        { juce::CaretComponent::caretColourId, textColourId },
        { juce::ComboBox::textColourId, textColourId },
        { juce::PopupMenu::backgroundColourId, elementColourId },
        { juce::PopupMenu::highlightedBackgroundColourId, backgroundColourId },
        { juce::PopupMenu::textColourId, textColourId },
        { juce::PopupMenu::highlightedTextColourId, highlightedTextColourId },
        { juce::PopupMenu::headerTextColourId, highlightedTextColourId },
        { juce::Slider::trackColourId, elementBorderColourId },
        { juce::Slider::thumbColourId, elementColourId },
        { juce::Slider::textBoxOutlineColourId, elementBorderColourId },
        { juce::Slider::textBoxTextColourId, highlightedTextColourId },
        { juce::Slider::textBoxHighlightColourId, primaryColourId },
        { juce::ScrollBar::thumbColourId, primaryColourId },
        { juce::ScrollBar::trackColourId, elementBorderColourId },
        { juce::ListBox::backgroundColourId, backgroundColourId },
        { juce::ListBox::outlineColourId, textColourId },
        { juce::ListBox::textColourId, textColourId },
        { juce::TreeView::backgroundColourId, backgroundColourId },
        { juce::TreeView::selectedItemBackgroundColourId, primaryColourId },
        { juce::TableHeaderComponent::backgroundColourId, backgroundColourId },
        { juce::TableHeaderComponent::highlightColourId, backgroundColourId },
        { juce::TableHeaderComponent::textColourId, highlightedTextColourId },
        { juce::TableHeaderComponent::outlineColourId, backgroundColourId },
        { panelOutlineColourId, backgroundColourId },
        { panelFillColourId, panelColourId },
        { graphBackgroundColourId, backgroundColourId },
        { graphOutlineColourId, textColourId },
        { graphGridColourId, textColourId },
        { graphTextColourId, textColourId },
    };

    for (const auto& [target, source] : derived)
        setColour (target, findColour (source));

    // Editing labels and slider text boxes get no background or outline of their own, so the
    // surface behind them shows through.
    for (const int id :
         { (int) juce::Label::backgroundWhenEditingColourId, (int) juce::Label::outlineWhenEditingColourId,
           (int) juce::Slider::textBoxBackgroundColourId })
        setColour (id, transparent);
}

juce::Colour KolbrithLookAndFeel::getThemeColour (const juce::String& key) const
{
    // The colours section is looked up on every call, so an empty or unparsed theme gives this one
    // colour for every key.
    const auto* colourGroups = findProperty (theme, "colours");

    if (colourGroups == nullptr)
    {
        juce::Logger::writeToLog ("Unable to find the theme colours section in theme file");
        return missingColoursSection;
    }

    // Each part of the key descends one group; a part the current group lacks is
    // skipped, so "pianoroll.whitekey" also finds a "whitekey" at the top level.
    const auto* current = colourGroups;
    juce::String expression;
    bool found = false;

    // For "slider.knob", "slider" is found as an object and becomes current, and "knob" is then
    // found there as a string. If "slider" were missing, "knob" would be looked for in the colours
    // section itself.
    for (const auto& part : juce::StringArray::fromTokens (key, ".", ""))
    {
        if (const auto* value = findProperty (*current, part))
        {
            if (value->isString())
            {
                expression = value->toString();
                found = true;
                break;
            }

            // A found value that is not a string becomes the new group. A number or an array has
            // no properties, so the remaining parts then find nothing.
            current = value;
        }
    }

    if (! found)
    {
        juce::Logger::writeToLog ("Unable to find the  colour '" + key + "' section in theme file");
        return missingKey;
    }

    // Any expression not starting with "$" is taken as a literal six-digit colour.
    if (! expression.startsWith ("$"))
        return parseThemeColour (expression);

    juce::String reference = expression, modifier, amount;

    // "$accent brighter 0.2" splits into the reference "$accent", the modifier "brighter" and the
    // amount "0.2". With no space, the whole expression is the reference and no modifier applies.
    if (expression.containsChar (' '))
    {
        const auto words = juce::StringArray::fromTokens (expression, " ", "");
        reference = words[0];
        modifier = words[1];
        // A modifier with no amount, such as "$accent darker", leaves words[2] empty, because
        // StringArray gives an empty string past its end, and the 0.4 default below then applies.
        amount = words[2];
    }

    // Every "$" is removed, not just the leading one.
    const auto variableName = reference.removeCharacters ("$");
    const auto* variables = findProperty (theme, "variables");
    juce::Colour colour;

    if (variables == nullptr)
    {
        juce::Logger::writeToLog ("Unable to find the theme variables section in theme file");
        colour = missingVariablesSection;
    }
    else if (const auto* variable = findProperty (*variables, variableName))
    {
        // A variable's value is parsed like a literal colour, so it must itself be six hex digits
        // and cannot refer to another variable.
        colour = parseThemeColour (variable->toString());
    }
    else
    {
        juce::Logger::writeToLog ("Unable to find variable '" + variableName + "' in theme file");
        colour = missingVariable;
    }

    // An amount that is not a number reads as 0, and brighter or darker by 0 leaves the colour
    // unchanged.
    const auto factor = amount.isEmpty() ? 0.4f : amount.getFloatValue();

    // The modifier is also applied to the failure colours above, so a missing variable can show as
    // a lighter or darker version of its marker.
    if (modifier == "brighter")
        colour = colour.brighter (factor);
    else if (modifier == "darker")
        colour = colour.darker (factor);

    return colour;
}

juce::Colour KolbrithLookAndFeel::parseThemeColour (const juce::String& text)
{
    // "1a2B3c" passes the check in any letter case and becomes the opaque colour "#FF1a2B3c".
    // Values with a leading "#", with an alpha pair or of any other length are refused.
    if (text.length() == 6 && text.toLowerCase().containsOnly ("0123456789abcdef"))
        return juce::Colour::fromString ("#FF" + text);

    juce::Logger::writeToLog ("The colour '" + text + "' appears to be invalid");
    return invalidColour;
}

//==============================================================================
void KolbrithLookAndFeel::drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour,
                                                    bool isOpen, bool)
{
    juce::Path triangle;

    // An open node shows a triangle pointing down and a closed node one pointing right, both drawn
    // in a unit square.
    if (isOpen)
        triangle.addTriangle (0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 1.0f);
    else
        triangle.addTriangle (0.0f, 0.0f, 1.0f, 0.5f, 0.0f, 1.0f);

    // The triangle is fitted 2 pixels in from each side and into the middle half of the height,
    // with its proportions kept. jmax stops a tiny area from giving a negative size.
    const juce::Rectangle<float> target (area.getX() + 2.0f, area.getY() + area.getHeight() / 4.0f,
                                         juce::jmax (area.getWidth() - 4.0f, 0.0f),
                                         juce::jmax (area.getHeight() / 2.0f, 0.0f));
    g.setColour (findColour (highlightedTextColourId));
    g.fillPath (triangle, triangle.getTransformToScaleToFit (target, true));
}

int KolbrithLookAndFeel::getTreeViewIndentSize (juce::TreeView&)
{
    // A fixed 12-pixel indent per tree level, whatever the tree view asks for.
    return 12;
}

juce::PopupMenu::Options KolbrithLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // The menu opens inside the plug-in's editor, so a host that clips its windows
    // still shows it; without an editor, inside the top-level component.
    juce::Component* parent = box.findParentComponentOfClass<KolbrithEditor>();

    if (parent == nullptr)
        parent = box.getTopLevelComponent();

    // The menu is at least as wide as the box, spreads over up to 4 columns and uses the label's
    // height for each item, so the items line up with the box's text.
    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withMinimumWidth (box.getWidth())
        .withMaximumNumColumns (4)
        .withParentComponent (parent)
        .withStandardItemHeight (label.getHeight());
}

void KolbrithLookAndFeel::drawRotarySlider (juce::Graphics& g, int, int, int, int, float sliderPos,
                                            float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // Fixed geometry: the editor lays its knobs out around a knob centred at (30, 33).
    const auto enabled = slider.isEnabled();
    const auto hot = slider.isMouseOverOrDragging();
    const auto border = slider.findColour (enabled ? elementBorderColourId : disabledElementBorderColourId);

    auto ring = enabled ? slider.findColour (sliderRingColourId) : slider.findColour (disabledElementColourId);
    g.setColour (hot && enabled ? ring.brighter (0.1f) : ring);
    // The 44-pixel ring at (8, 11) and the 36-pixel knob at (12, 15) both centre on (30, 33), the
    // knob centre that the dot and the arcs use.
    g.fillEllipse (8.0f, 11.0f, 44.0f, 44.0f);
    g.setColour (border);
    g.drawEllipse (9.0f, 12.0f, 42.0f, 42.0f, 2.0f);

    if (enabled)
    {
        const auto knob = slider.findColour (sliderKnobColourId);
        g.setGradientFill (juce::ColourGradient (knob.brighter (0.15f), 0.0f, 12.0f, knob, 0.0f, 51.0f, false));
    }
    else
    {
        g.setColour (slider.findColour (disabledElementColourId));
    }

    g.fillEllipse (12.0f, 15.0f, 36.0f, 36.0f);
    g.setColour (border);
    g.drawEllipse (12.5f, 15.5f, 35.0f, 35.0f, 1.0f);

    // With start -2.5, end 2.5 and sliderPos 0.5, the angle is 0, so the dot points straight up.
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

    if (enabled)
    {
        // The dot sits 9.75 pixels from the centre, and 3.5 is half its 7-pixel size, turning its
        // centre into its top-left corner. At angle 0, dotX is knobCentreX - 3.5 and dotY is
        // knobCentreY - 13.25.
        const auto dotX = knobCentreX + 9.75f * std::sin (angle) - 3.5f;
        const auto dotY = knobCentreY - 9.75f * std::cos (angle) - 3.5f;
        g.setColour (slider.findColour (sliderDotColourId));
        g.fillEllipse (dotX, dotY, 7.0f, 7.0f);
        g.setColour (slider.findColour (elementBorderColourId));
        g.drawEllipse (dotX + 0.5f, dotY + 0.5f, 6.0f, 6.0f, 1.0f);
    }

    g.setColour (slider.findColour (sliderTrackBackgroundColourId));
    // The full-range background arc is 5 pixels wide, and the 3-pixel value arc is drawn over it,
    // so the background shows as a border around the value.
    strokeArc (g, rotaryStartAngle, rotaryEndAngle, 5.0f);

    if (enabled)
    {
        const auto track = slider.findColour (sliderTrackColourId);
        g.setColour (hot ? track.brighter (0.1f) : track);
        // The value arc and the dot are drawn only when the slider is enabled, so a disabled knob
        // shows just its grey body and the empty track.
        strokeArc (g, rotaryStartAngle, angle, 3.0f);
    }
}

void KolbrithLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                            float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                            juce::Slider& slider)
{
    using Style = juce::Slider::SliderStyle;

    if (isVelocitySlider (slider))
    {
        // A bar rising with the value, in a colour of its own.
        const auto colour = juce::Colour::fromString (
            slider.getProperties().getWithDefault ("tesk_velocity_slider_colour", "#ffff0000").toString());
        const auto proportion = (float) slider.valueToProportionOfLength (slider.getValue());
        g.setColour (colour);
        // With proportion 0.25 and height 100, 75 pixels are trimmed from the top and the bottom
        // 25 are filled.
        g.fillRect (juce::Rectangle<float> ((float) x, (float) y, (float) width, (float) height)
                        .withTrimmedTop ((float) height * (1.0f - proportion)));
        return;
    }

    const auto fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;
    juce::Rectangle<float> track;

    // The track is a 5-pixel strip centred across the slider, running its full length.
    if (style == Style::LinearHorizontal || style == Style::TwoValueHorizontal)
        track = { fx, fy + fh / 2.0f - 2.5f, fw, 5.0f };
    else if (style == Style::LinearVertical || style == Style::TwoValueVertical)
        track = { fx + fw / 2.0f - 2.5f, fy, 5.0f, fh };

    g.setColour (slider.findColour (sliderTrackBackgroundColourId));
    g.fillRoundedRectangle (track, 2.5f);

    const auto enabled = slider.isEnabled();

    if (enabled)
    {
        juce::Rectangle<float> value = track;

        // The two-value styles keep value equal to the whole track, so their track is fully
        // filled.
        if (style == Style::LinearHorizontal)
            value = { track.getX(), track.getY(), juce::jmax (sliderPos - fx, 0.0f), 5.0f };
        else if (style == Style::LinearVertical)
            value = { track.getX(), juce::jmin (sliderPos, fy + fh), 5.0f, juce::jmax (fy + fh - sliderPos, 0.0f) };

        g.setColour (slider.findColour (primaryColourId));
        g.fillRoundedRectangle (value, 2.5f);
    }

    g.setColour (slider.findColour (elementBorderColourId));
    g.drawRoundedRectangle (track.getX() + 0.5f, track.getY() + 0.5f, juce::jmax (track.getWidth() - 1.0f, 0.0f),
                            juce::jmax (track.getHeight() - 1.0f, 0.0f), 2.5f, 1.0f);

    // A disabled slider shows its track and outline but no thumb.
    if (! enabled)
        return;

    const auto thumbAt = [&] (float cx, float cy, int which) {
        drawSliderThumb (g, slider, juce::Rectangle<float> (17.0f, 17.0f).withCentre ({ cx, cy }), which);
    };

    if (style == Style::LinearHorizontal)
        thumbAt (sliderPos, fy + fh / 2.0f, 0);
    else if (style == Style::LinearVertical)
        thumbAt (fx + fw / 2.0f, sliderPos, 0);
    else if (style == Style::TwoValueHorizontal)
    {
        // which is -1 for the minimum thumb and 1 for the maximum. drawSliderThumb uses it to
        // choose which arrows to draw.
        thumbAt (minSliderPos, fy + fh / 2.0f, -1);
        thumbAt (maxSliderPos, fy + fh / 2.0f, 1);
    }
}

void KolbrithLookAndFeel::drawSliderThumb (juce::Graphics& g, juce::Slider& slider, juce::Rectangle<float> area,
                                           int which)
{
    const auto knob = slider.findColour (sliderKnobColourId);
    g.setColour (knob);
    g.fillEllipse (area);
    g.setColour (slider.findColour (elementBorderColourId));
    g.drawEllipse (area.getX() + 0.5f, area.getY() + 0.5f, juce::jmax (area.getWidth() - 1.0f, 0.0f),
                   juce::jmax (area.getHeight() - 1.0f, 0.0f), 1.0f);

    // A theme whose dot is the knob's colour shows no grip.
    const auto dot = slider.findColour (sliderDotColourId);

    // Comparing with the knob colour lets a theme hide the grip by giving the dot the knob's
    // colour.
    if (dot == knob)
        return;

    // The centre is truncated to whole pixels, so both triangles land on the same pixel grid.
    auto cx = (float) (int) area.getCentreX();
    const auto cy = (float) (int) area.getCentreY();
    // The minimum thumb's mark moves 2 pixels right and the maximum thumb's 2 pixels left, each
    // toward the other thumb.
    cx += which == -1 ? 2.0f : (which == 1 ? -2.0f : 0.0f);

    g.setColour (dot);

    // which -1 or 0 gets the left-pointing triangle and which 1 or 0 the right-pointing one, so a
    // single thumb shows both.
    if (which <= 0)
        fillTriangle (g, { cx - 1.0f, cy - 3.0f }, { cx - 1.0f, cy + 3.0f }, { cx - 4.0f, cy });

    if (which >= 0)
        fillTriangle (g, { cx + 1.0f, cy - 3.0f }, { cx + 1.0f, cy + 3.0f }, { cx + 4.0f, cy });
}

int KolbrithLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    // Radius 0 lets the velocity bar use the slider's full length, with no room kept for a thumb.
    if (isVelocitySlider (slider))
        return 0;

    // A horizontal slider 20 pixels tall gives radius 10. Radii are capped at 12, so a 40-pixel
    // slider gives 12.
    const auto half = slider.isHorizontal() ? slider.getHeight() / 2.0f : slider.getWidth() / 2.0f;
    return (int) juce::jmin (12.0f, half);
}

juce::Slider::SliderLayout KolbrithLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    using Style = juce::Slider::SliderStyle;

    const auto position = slider.getTextBoxPosition();
    const auto width = slider.getWidth(), height = slider.getHeight();
    const auto beside = position == juce::Slider::TextBoxLeft || position == juce::Slider::TextBoxRight;
    // Beside the slider, the box leaves at least 30 pixels: a 100-pixel-wide slider asking for 80
    // gets 70. jmax keeps the width from going negative.
    const auto boxWidth = juce::jmax (0, juce::jmin (slider.getTextBoxWidth(), beside ? width - 30 : width));
    constexpr int boxHeight = 15; // whatever the slider asked for
    const auto style = slider.getSliderStyle();
    const auto isBar = style == Style::LinearBar || style == Style::LinearBarVertical;

    juce::Slider::SliderLayout layout;

    if (position != juce::Slider::NoTextBox)
    {
        if (isBar)
        {
            layout.textBoxBounds = slider.getLocalBounds();
        }
        else
        {
            // Boxes to the left or right are flush with that edge, and boxes above or below are
            // centred horizontally.
            const auto boxX = position == juce::Slider::TextBoxLeft    ? 0
                              : position == juce::Slider::TextBoxRight ? width - boxWidth
                                                                       : (width - boxWidth) / 2;
            const auto boxY
                = beside ? (height - boxHeight) / 2 : (position == juce::Slider::TextBoxAbove ? 0 : height - boxHeight);
            layout.textBoxBounds = { boxX, boxY, boxWidth, boxHeight };
        }

        // Rotary vertical-drag sliders always get their box at y 80, whatever the position above
        // gave.
        if (style == Style::RotaryVerticalDrag)
            layout.textBoxBounds.setY (80);
    }

    if (isBar)
    {
        // Bar styles use the whole slider for both text and value, inset by 1 pixel, or by 0 when
        // a side is under 2 pixels.
        layout.sliderBounds = slider.getLocalBounds().reduced (juce::jmin (1, width / 2), juce::jmin (1, height / 2));
        return layout;
    }

    // The text box's strip is removed first, so the thumb trimming below applies only to what is
    // left for the track.
    auto bounds = slider.getLocalBounds();

    if (position == juce::Slider::TextBoxLeft)
        bounds.removeFromLeft (boxWidth);
    else if (position == juce::Slider::TextBoxRight)
        bounds.removeFromRight (boxWidth);
    else if (position == juce::Slider::TextBoxAbove)
        bounds.removeFromTop (juce::jmin (boxHeight, height));
    else if (position == juce::Slider::TextBoxBelow)
        bounds.removeFromBottom (juce::jmin (boxHeight, height));

    const auto thumb = getSliderThumbRadius (slider);

    // The thumb radius is trimmed from both ends of the track, capped at half the length so the
    // bounds never go negative. Rotary styles are neither horizontal nor vertical and keep the
    // full bounds.
    if (slider.isHorizontal())
        bounds = bounds.withTrimmedLeft (juce::jmin (thumb, bounds.getWidth() / 2))
                     .withTrimmedRight (juce::jmin (thumb, bounds.getWidth() / 2));
    else if (slider.isVertical())
        bounds = bounds.withTrimmedTop (juce::jmin (thumb, bounds.getHeight() / 2))
                     .withTrimmedBottom (juce::jmin (thumb, bounds.getHeight() / 2));

    layout.sliderBounds = bounds;
    return layout;
}
} // namespace kolbrith
