#include "KolbrithLookAndFeel.h"

#include "ThemeColourIds.h"

#include <KolbrithBinary.h>

namespace kolbrith
{
namespace
{
const juce::Colour missingColoursSection (0xffffff00);
const juce::Colour missingKey (0xff008000);
const juce::Colour missingVariablesSection (0xffff0000);
const juce::Colour missingVariable (0xff0000ff);
const juce::Colour invalidColour (0xffffa500);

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
    if (auto* dynamicObject = object.getDynamicObject())
        for (const auto& property : dynamicObject->getProperties())
            if (property.name.toString() == name)
                return &property.value;

    return nullptr;
}
} // namespace

const std::vector<KolbrithLookAndFeel::ThemeKey>& KolbrithLookAndFeel::getThemeKeys()
{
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

void KolbrithLookAndFeel::loadThemeText (const juce::String& name, const juce::String& json)
{
    currentThemeName = name;

    juce::var parsed;
    theme = juce::JSON::parse (json, parsed).wasOk() ? parsed : juce::var();

    for (const auto& [colourId, key] : getThemeKeys())
        setColour (colourId, getThemeColour (key));

    setColour (toastErrorColourId, findColour (warningColourId));
    setColour (toastSuccessColourId, findColour (primaryColourId));
    setColour (toastInfoColourId, findColour (panelColourId));
    setColour (toastTextColourId, juce::Colours::white);

    const auto transparent = juce::Colours::transparentBlack;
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

    for (const int id :
         { (int) juce::Label::backgroundWhenEditingColourId, (int) juce::Label::outlineWhenEditingColourId,
           (int) juce::Slider::textBoxBackgroundColourId })
        setColour (id, transparent);
}

juce::Colour KolbrithLookAndFeel::getThemeColour (const juce::String& key) const
{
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

            current = value;
        }
    }

    if (! found)
    {
        juce::Logger::writeToLog ("Unable to find the  colour '" + key + "' section in theme file");
        return missingKey;
    }

    if (! expression.startsWith ("$"))
        return parseThemeColour (expression);

    juce::String reference = expression, modifier, amount;

    if (expression.containsChar (' '))
    {
        const auto words = juce::StringArray::fromTokens (expression, " ", "");
        reference = words[0];
        modifier = words[1];
        amount = words[2];
    }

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
        colour = parseThemeColour (variable->toString());
    }
    else
    {
        juce::Logger::writeToLog ("Unable to find variable '" + variableName + "' in theme file");
        colour = missingVariable;
    }

    const auto factor = amount.isEmpty() ? 0.4f : amount.getFloatValue();

    if (modifier == "brighter")
        colour = colour.brighter (factor);
    else if (modifier == "darker")
        colour = colour.darker (factor);

    return colour;
}

juce::Colour KolbrithLookAndFeel::parseThemeColour (const juce::String& text)
{
    if (text.length() == 6 && text.toLowerCase().containsOnly ("0123456789abcdef"))
        return juce::Colour::fromString ("#FF" + text);

    juce::Logger::writeToLog ("The colour '" + text + "' appears to be invalid");
    return invalidColour;
}
} // namespace kolbrith
