/*
 * Keeps a set of toggle buttons in step with one choice parameter. A click turns the button's
 * index into a normalised value and sets it inside a change gesture. The parameter listener stores
 * the rounded choice in an atomic and triggers an update. handleAsyncUpdate then lights the
 * matching button on the message thread.
 */
#include "ParameterChoiceButtons.h"

namespace tesk
{
ParameterChoiceButtons::ParameterChoiceButtons (const juce::String& id, juce::AudioProcessorValueTreeState& state,
                                                const juce::StringArray& buttonTexts)
    : parameterID (id)
    , valueTreeState (state)
{
    setBufferedToImage (true);
    valueTreeState.addParameterListener (parameterID, this);

    for (int i = 0; i < buttonTexts.size(); ++i)
    {
        auto* button = buttons.add (new BetterTextButton());
        addAndMakeVisible (button);
        button->setButtonText (buttonTexts[i]);
        button->index = i;
        button->addListener (this);
        button->setClickingTogglesState (true);
    }

    // The raw value is the plain choice index, so rounding gives the button to light. An unknown
    // ID leaves the index at 0.
    if (const auto* value = valueTreeState.getRawParameterValue (parameterID))
        selectedIndex = juce::roundToInt (value->load());

    // Called directly so the buttons show the current choice before any change arrives.
    handleAsyncUpdate();
}

ParameterChoiceButtons::~ParameterChoiceButtons()
{
    valueTreeState.removeParameterListener (parameterID, this);
    buttons.clear();
    cancelPendingUpdate();
}

void ParameterChoiceButtons::setButtonTexts (const juce::StringArray& texts)
{
    for (int i = 0; i < buttons.size(); ++i)
    {
        auto* button = buttons[i];

        if (button->getButtonText() != texts[i])
        {
            button->setButtonText (texts[i]);
            button->repaint();
        }

        // Every call hides a caption editor left open, even when the caption did not change.
        button->editLabel.setVisible (false);
    }
}

void ParameterChoiceButtons::buttonClicked (juce::Button* clicked)
{
    auto* parameter = valueTreeState.getParameter (parameterID);
    const auto* button = dynamic_cast<BetterTextButton*> (clicked);

    if (parameter == nullptr || button == nullptr)
        return;

    // For a parameter ranging 0 to 2, index 1 converts to 0.5 and index 2 to 1.0. jlimit keeps
    // out-of-range indices within 0 to 1.
    const auto value = juce::jlimit (0.0f, 1.0f, parameter->convertTo0to1 ((float) button->index));

    // The lit button asks for the value the parameter already has: no gesture.
    if (value == parameter->getValue())
        return;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (value);
    parameter->endChangeGesture();
}

void ParameterChoiceButtons::parameterChanged (const juce::String&, float newValue)
{
    // Any thread: store and hand over; the buttons change on the message thread.
    selectedIndex = juce::roundToInt (newValue);
    updateTrigger.trigger();
}

void ParameterChoiceButtons::handleAsyncUpdate()
{
    const auto selected = selectedIndex.load();

    for (int i = 0; i < buttons.size(); ++i)
    {
        // The lit button stops toggling on click, so clicking it keeps it lit and buttonClicked
        // sees an unchanged value. The others toggle, so a click shows at once.
        buttons[i]->setToggleState (i == selected, juce::dontSendNotification);
        buttons[i]->setClickingTogglesState (i != selected);
    }
}

void ParameterChoiceButtons::resized()
{
    const auto n = buttons.size();

    if (n == 0)
        return;

    const auto horizontal = orientation == 2 || (orientation == 0 && getHeight() < getWidth());
    // Integer division leaves any spare pixels at the far end. For example, width 100 with 3
    // buttons and inset 0 gives step 33: the bounds are 0–33, 32–66 and 65–99.
    const auto step = (horizontal ? getWidth() : getHeight()) / n;

    // Every button after the first starts a pixel earlier so neighbouring borders
    // overlap in one line.
    for (int i = 0; i < n; ++i)
    {
        const auto overlap = i > 0 ? 1 : 0;
        const auto start = inset + i * step - overlap;
        const auto length = step + overlap - 2 * inset;

        if (horizontal)
            buttons[i]->setBounds (start, 0, length, getHeight());
        else
            buttons[i]->setBounds (0, start, getWidth(), length);
    }
}

void ParameterChoiceButtons::colourChanged()
{
    // Only explicitly set colours are passed on, so the buttons otherwise keep the look-and-feel's
    // colours.
    for (auto* button : buttons)
        copyAllExplicitColoursTo (*button);
}
} // namespace tesk
