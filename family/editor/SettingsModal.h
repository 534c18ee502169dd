#pragma once

#include "FileListener.h"
#include "ModalWindow.h"
#include "Settings.h"

namespace kolbrith
{
class ToastManager;

/**
    The settings dialog: the interface scale and the log file. A choice is written to
    the shared settings file at once; the file's watcher brings changes made by other
    instances (or by hand) back into the selectors and on to the editor.

    The theme selector is built and kept in step with the file but not shown: the
    theme is changed by editing the settings file.
*/
class SettingsModal :
    public ModalWindow,
    public juce::Button::Listener,
    public juce::ChangeBroadcaster,
    public juce::ComboBox::Listener,
    public juce::ChangeListener
{
public:
    SettingsModal (juce::PropertiesFile* settings, ToastManager* toasts);
    ~SettingsModal() override;

    void resized() override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button*) override {}

    juce::Label versionLabel;
    juce::ComboBox scaleSelector;
    juce::Label scaleCaption;
    juce::ComboBox themeSelector;
    juce::Label themeCaption;
    juce::TextButton logButton { "Show Log File" };
    const juce::StringArray themeNames { "Default", "Light" };

protected:
    /** Whether a file or folder can be written; a seam for tests, which run as any user. */
    virtual bool hasWriteAccess (const juce::File& file) const { return file.hasWriteAccess(); }

private:
    /** Shows what the file holds, without telling anyone. */
    void selectFromSettings();

    FileListener settingsWatcher;
    juce::PropertiesFile* settingsFile;
    [[maybe_unused]] ToastManager* toastManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsModal)
};
} // namespace kolbrith
