/*
 * Builds the editor's top strip and routes its buttons and preset selector to the preset manager,
 * the editor's preset browser, the save and settings dialogs and the toast manager. Every preset
 * event, whether it comes from this bar or from elsewhere, ends in refreshPresetControls, which
 * rebuilds the selector's menu and enables the arrows from the current index. The bypass button is
 * bound to the "enable" parameter through a ButtonAttachment, not through buttonClicked. The bar
 * is also a timer and a thread: five seconds after construction the timer fires once and starts
 * run on a worker thread. A result from that thread comes back as the bar's own change message,
 * which enables the update button.
 */
#include "TopBar.h"

#include "KolbrithEditor.h"
#include "family/lookandfeel/ThemeColourIds.h"
#include "family/processor/KolbrithPaths.h"
#include "family/processor/KolbrithProcessor.h"

#include <KolbrithBinary.h>
#include <TeskBinary.h>

namespace kolbrith
{
TopBar::TopBar (KolbrithProcessor& p, ToastManager& toasts, SavePresetModal& saveModal, SettingsModal& settings,
                KolbrithEditor& owner)
    : juce::Thread ("updatechecker")
    , browserButton (TeskBinary::tablelist_svg, (size_t) TeskBinary::tablelist_svgSize)
    , previousButton (KolbrithBinary::chevronleft_svg, (size_t) KolbrithBinary::chevronleft_svgSize)
    , nextButton (KolbrithBinary::chevronright_svg, (size_t) KolbrithBinary::chevronright_svgSize)
    , saveButton (KolbrithBinary::save_svg, (size_t) KolbrithBinary::save_svgSize)
    , updateButton (KolbrithBinary::syncalt_svg, (size_t) KolbrithBinary::syncalt_svgSize)
    , manualButton (KolbrithBinary::question_svg, (size_t) KolbrithBinary::question_svgSize)
    , settingsButton (KolbrithBinary::cog_svg, (size_t) KolbrithBinary::cog_svgSize)
    , bypassButton (KolbrithBinary::poweroff_svg, (size_t) KolbrithBinary::poweroff_svgSize)
    , processor (p)
    , toastManager (toasts)
    , savePresetModal (saveModal)
    , settingsModal (settings)
    , editor (owner)
{
    setWantsKeyboardFocus (false);

    addAndMakeVisible (background);
    addAndMakeVisible (pluginNameLabel);

    presetSelector.setTextWhenNothingSelected (PresetManager::initialPatchName);
    presetSelector.addListener (this);
    presetSelector.setWantsKeyboardFocus (false);
    presetSelector.setTooltip ("Select a preset");
    addAndMakeVisible (presetSelector);

    const std::pair<tesk::IconButton*, const char*> buttons[] = {
        { &browserButton, "Open the preset browser" },
        { &previousButton, "Previous preset" },
        { &nextButton, "Next preset" },
        { &saveButton, "Save the current state as a preset" },
        { &updateButton, "Check for updates" },
        { &manualButton, "Open the user manual" },
        { &settingsButton, "Open the plugin settings" },
        { &bypassButton, "Bypass the processing" },
    };

    for (const auto& [button, tooltip] : buttons)
    {
        button->setTooltip (tooltip);
        addAndMakeVisible (button);

        // The bypass button is driven by the attachment below, so it gets no listener, and
        // buttonClicked has no branch for it.
        if (button != &bypassButton)
            button->addListener (this);
    }

    // The button stays disabled until changeListenerCallback sees updateAvailable set.
    updateButton.setEnabled (false);

    // Lit while the processing runs, dark while bypassed.
    bypassButton.setClickingTogglesState (true);
    bypassAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameters,
                                                                                               "enable", bypassButton);

    // The raw parameter is a float. Rounding turns it into on or off, and any non-zero value
    // lights the button.
    if (const auto* enable = processor.parameters.getRawParameterValue ("enable"))
        bypassButton.setToggleState (juce::roundToInt (enable->load()) != 0, juce::dontSendNotification);

    processor.presetManager.addListener (this);
    refreshPresetControls();
    // The bar listens to its own broadcasts. A change message sent from the worker thread is
    // therefore delivered on the message thread, where the button can be touched.
    addChangeListener (this);

    pluginNameLabel.setText (KolbrithPaths::getProductName(), juce::dontSendNotification);
    pluginNameLabel.setFont (juce::Font (16.0f, juce::Font::plain));
    pluginNameLabel.setJustificationType (juce::Justification::centredLeft);

    // This is a single delay, not a repeating tick, because timerCallback stops the timer before
    // starting the thread.
    startTimer (5000);
}

TopBar::~TopBar()
{
    processor.presetManager.removeListener (this);
    // The timer is stopped before the thread so it cannot start the thread again. stopThread waits
    // up to 200 ms for run to return.
    stopTimer();
    stopThread (200);
    removeChangeListener (this);
    bypassAttachment.reset();
}

void TopBar::refreshPresetControls()
{
    const auto& presets = processor.presetManager;
    const auto current = presets.getCurrentPreset().index;
    const auto count = presets.getNumPresets();

    // With 3 presets, index 0 disables previous and index 2 disables next, so the arrows never ask
    // for an index outside 0 to count - 1.
    previousButton.setEnabled (current > 0);
    nextButton.setEnabled (current < count - 1);

    *presetSelector.getRootMenu() = presets.getPresetMenu();
    // Selector ids are the index + 1, because id 0 means nothing selected: preset 0 shows as id 1.
    // dontSendNotification keeps comboBoxChanged from loading the preset again.
    presetSelector.setSelectedId (current + 1, juce::dontSendNotification);
}

void TopBar::comboBoxChanged (juce::ComboBox*)
{
    // Reverses the index + 1 mapping used when the selector was filled.
    processor.presetManager.loadPreset (presetSelector.getSelectedId() - 1);
    refreshPresetControls();
}

void TopBar::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Only the bar's own broadcasts matter here. They carry the worker thread's updateAvailable
    // onto the message thread.
    if (source == this)
        updateButton.setEnabled (updateAvailable);
}

void TopBar::presetSaved (const Preset&)
{
    refreshPresetControls();
}

void TopBar::presetLibraryChanged()
{
    refreshPresetControls();
}

void TopBar::presetLoaded (const Preset&)
{
    refreshPresetControls();
}

void TopBar::buttonClicked (juce::Button* button)
{
    auto& browser = editor.getPresetBrowser();

    // Any button other than the browser button and the two arrows closes an open browser. The
    // arrows can therefore step through presets while the browser stays open.
    if (button != &browserButton && button != &previousButton && button != &nextButton && browser.isVisible())
    {
        browser.setVisible (false);
        browserButton.setToggleState (false, juce::dontSendNotification);
    }

    // The index is read before any load, so next and previous step from the preset that was
    // showing when the button was pressed.
    const auto current = processor.presetManager.getCurrentPreset().index;

    if (button == &saveButton)
    {
        savePresetModal.setVisible (true);
        savePresetModal.toFront (true);
        refreshPresetControls();
    }
    else if (button == &browserButton)
    {
        browser.setVisible (! browser.isVisible());
        browserButton.setToggleState (browser.isVisible(), juce::dontSendNotification);
    }
    else if (button == &nextButton)
    {
        processor.presetManager.loadPreset (current + 1);
        refreshPresetControls();
    }
    else if (button == &previousButton)
    {
        processor.presetManager.loadPreset (current - 1);
        refreshPresetControls();
    }
    else if (button == &settingsButton)
    {
        settingsModal.setVisible (true);
        // The settings dialog is brought to the front without taking keyboard focus, unlike the
        // save dialog above.
        settingsModal.toFront (false);
    }
    else if (button == &manualButton)
    {
        openManual();
    }
    else if (button == &updateButton)
    {
        juce::URL (getProductPageAddress()).launchInDefaultBrowser();
    }
}

void TopBar::openManual()
{
    const auto manual = KolbrithPaths::getManualFile();

    // When the manual file exists, it is opened with the system's handler for it. Otherwise two
    // toasts give the error and then the path where the manual was expected.
    if (manual.existsAsFile())
    {
        manual.startAsProcess();
        return;
    }

    toastManager.addToast ("Sorry, we can't find the manual. Please reinstall the plugin.", ToastLevel::error, true);
    toastManager.addToast (manual.getFullPathName(), ToastLevel::info, true);
}

juce::String TopBar::getProductPageAddress()
{
    // A product name such as "Foo Bar" gives "Foo", so the address is the company website, then
    // "/Foo?pluginversion=", then the version string.
    const auto product = KolbrithPaths::getProductName().upToFirstOccurrenceOf (" ", false, false);
    return KolbrithPaths::getCompanyWebsite() + "/" + juce::URL::addEscapeChars (product, false)
           + "?pluginversion=" + KolbrithPaths::getVersionString();
}

void TopBar::timerCallback()
{
    // Stopping first makes this callback run only once, so the thread is started at most once.
    stopTimer();
    startThread();
}

void TopBar::run()
{
    // No update service yet: a check would set updateAvailable and sendChangeMessage().
}

void TopBar::lookAndFeelChanged()
{
    auto& laf = getLookAndFeel();
    // A theme that gives no plug-in name colour leaves the label white.
    pluginNameLabel.setColour (juce::Label::textColourId, laf.isColourSpecified (pluginNameColourId)
                                                              ? laf.findColour (pluginNameColourId)
                                                              : juce::Colours::white);
}

void TopBar::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    background.setBounds (0, 0, width, height);
    // toBack keeps the panel behind the label and buttons, whatever order they were added in.
    background.toBack();
    pluginNameLabel.setBounds (20, 0, 136, height);

    juce::FlexBox row;
    row.flexDirection = juce::FlexBox::Direction::row;
    row.flexWrap = juce::FlexBox::Wrap::noWrap;
    row.alignContent = juce::FlexBox::AlignContent::center;
    row.alignItems = juce::FlexBox::AlignItems::center;
    row.justifyContent = juce::FlexBox::JustifyContent::center;

    const auto item = [] (juce::Component& c, float itemWidth, float left, float right) {
        // FlexItem margins run top, right, bottom, left, so left goes last and right goes second.
        return juce::FlexItem (c).withWidth (itemWidth).withHeight (20.0f).withMargin ({ 0.0f, right, 0.0f, left });
    };

    row.items.add (item (browserButton, 25, 0, 5));
    // Below 700 pixels of width, the selector shrinks from 183 to 150 pixels so the centred row
    // still fits.
    row.items.add (item (presetSelector, width < 700 ? 150.0f : 183.0f, 0, 11));
    row.items.add (item (previousButton, 25, 0, 1));
    row.items.add (item (nextButton, 25, 0, 1));
    row.items.add (item (saveButton, 25, 0, 12));
    row.items.add (item (manualButton, 25, 0, 1));
    row.items.add (item (updateButton, 25, 0, 1));
    row.items.add (item (settingsButton, 25, 11, 0));
    row.performLayout (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height));

    // This runs after performLayout, so nextButton.getY() already holds the row's vertical
    // position. The bypass button sits 40 pixels from the right edge, outside the centred row.
    bypassButton.setBounds (width - 40, nextButton.getY(), 25, 20);
}
} // namespace kolbrith
