/*
 * Builds the settings dialog over a shared juce::PropertiesFile and keeps the dialog and the file
 * in step in both directions. A selector change goes through comboBoxChanged, which writes its key
 * and saves the file at once. A change to the file on disk reaches changeListenerCallback, which
 * reloads the file and reselects both selectors without notification, so nothing is written back.
 * It then rebroadcasts on the properties file. The scale and theme selectors share one listener,
 * so comboBoxChanged tells them apart by pointer.
 */
#include "SettingsModal.h"

#include "family/processor/KolbrithPaths.h"

namespace kolbrith
{
SettingsModal::SettingsModal (juce::PropertiesFile* settings, ToastManager* toasts)
    : settingsWatcher (settings->getFile())
    , settingsFile (settings)
    , toastManager (toasts)
{
    setTitle ("Settings");

    versionLabel.setText ("v" + KolbrithPaths::getVersionString(), juce::dontSendNotification);
    versionLabel.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (versionLabel);

    // Each scale choice's id becomes its combo box id, so Settings::getScaleId and getScaleForId
    // translate between the stored scale and the selection.
    for (const auto& choice : Settings::scaleChoices)
        scaleSelector.addItem (choice.name, choice.id);

    addAndMakeVisible (scaleSelector);
    scaleSelector.addListener (this);

    scaleCaption.setText ("GUI Scale", juce::dontSendNotification);
    scaleCaption.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (scaleCaption);

    addAndMakeVisible (logButton);
    logButton.onClick = [] { KolbrithPaths::getLogFile().revealToUser(); };

    // Ids start at 1 because a ComboBox id of 0 means nothing is selected, so id n stands for
    // themeNames[n - 1].
    themeSelector.addItem (themeNames[0], 1);
    themeSelector.addItem (themeNames[1], 2);
    themeSelector.addListener (this);
    themeCaption.setText ("Theme", juce::dontSendNotification);

    // The file is read before the watcher is registered, so the dialog opens showing the stored
    // values.
    selectFromSettings();
    settingsWatcher.addChangeListener (this);
}

SettingsModal::~SettingsModal()
{
    settingsWatcher.removeChangeListener (this);
    themeSelector.removeListener (this);
    scaleSelector.removeListener (this);
}

void SettingsModal::selectFromSettings()
{
    // A file without the scale key reads as 1.0. dontSendNotification keeps comboBoxChanged from
    // writing the value straight back.
    scaleSelector.setSelectedId (Settings::getScaleId (settingsFile->getDoubleValue (Settings::scaleKey, 1.0)),
                                 juce::dontSendNotification);

    const auto themeIndex = themeNames.indexOf (Settings::getThemeName (*settingsFile));
    // A stored theme name that is not in themeNames gives index -1 and so id 0, which leaves the
    // theme selector showing nothing.
    themeSelector.setSelectedId (themeIndex >= 0 ? themeIndex + 1 : 0, juce::dontSendNotification);
}

void SettingsModal::resized()
{
    const auto width = 2 * margin + 340;
    const auto height = 2 * margin + titleHeight + 55;

    // Centred when the window is too short for the panel to start 100 pixels down.
    if (2 * margin + titleHeight + 155 >= getHeight())
        contentRectangle = { getWidth() / 2 - width / 2, getHeight() / 2 - height / 2, width, height };
    else
        contentRectangle = { getWidth() / 2 - 170, 100, width, height };

    panel.setBounds (contentRectangle);

    const auto x = contentRectangle.getX() + margin;
    const auto y = contentRectangle.getY() + margin;
    versionLabel.setBounds (x, y - 4, juce::jmax (contentRectangle.getWidth() - 2 * margin, 0), 20);
    scaleCaption.setBounds (x, y + 50, 150, 20);
    scaleSelector.setBounds (x + 190, y + 50, 150, 20);
    logButton.setBounds (x + 95, y + 90, 150, 20);
}

void SettingsModal::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &scaleSelector)
        settingsFile->setValue (Settings::scaleKey, Settings::getScaleForId (scaleSelector.getSelectedId()));
    else if (box == &themeSelector)
        settingsFile->setValue (Settings::themeKey, themeNames[themeSelector.getSelectedId() - 1]);

    // The file is saved on every change. The write-access check goes through the virtual
    // hasWriteAccess, so a subclass can decide it.
    Settings::saveNow (*settingsFile, [this] (const juce::File& f) { return hasWriteAccess (f); });
}

void SettingsModal::changeListenerCallback (juce::ChangeBroadcaster*)
{
    Settings::reloadIfSafe (*settingsFile);
    selectFromSettings();
    // Rebroadcasting on the properties file passes the reloaded values on to whatever listens to
    // that file.
    settingsFile->sendChangeMessage();
}
} // namespace kolbrith
