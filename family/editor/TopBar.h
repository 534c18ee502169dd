#pragma once

#include "family/presets/PresetManager.h"
#include "widgets/buttons/IconButton.h"
#include "widgets/panels/Panel.h"

namespace kolbrith
{
class KolbrithEditor;
class KolbrithProcessor;
class SavePresetModal;
class SettingsModal;
class ToastManager;

/**
    The strip across the top of every editor: the product name, the preset selector
    with the browser, previous, next and save buttons, the manual, update and settings
    buttons and the bypass switch. The selector and arrows follow every preset change,
    whoever made it.
*/
class TopBar :
    public juce::Component,
    public juce::Button::Listener,
    public juce::ComboBox::Listener,
    public juce::ChangeListener,
    public PresetManager::Listener,
    public juce::Thread,
    public juce::ChangeBroadcaster,
    public juce::Timer
{
public:
    TopBar (KolbrithProcessor& processor, ToastManager& toasts, SavePresetModal& savePresetModal,
            SettingsModal& settingsModal, KolbrithEditor& editor);
    ~TopBar() override;

    void comboBoxChanged (juce::ComboBox* box) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void presetSaved (const Preset& current) override;
    void presetLibraryChanged() override;
    void presetLoaded (const Preset& current) override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback() override;
    void run() override;

    void lookAndFeelChanged() override;
    void resized() override;

    /** Opens the manual, or says where it should have been. */
    void openManual();

    /** The product's page: the maker's site, the product name up to its first blank and
        the version. */
    static juce::String getProductPageAddress();

    tesk::Panel background;
    juce::Label pluginNameLabel;
    juce::ComboBox presetSelector;
    tesk::IconButton browserButton, previousButton, nextButton, saveButton, updateButton, manualButton, settingsButton,
        bypassButton;

    bool updateAvailable = false;

private:
    void refreshPresetControls();

    KolbrithProcessor& processor;
    ToastManager& toastManager;
    SavePresetModal& savePresetModal;
    SettingsModal& settingsModal;
    KolbrithEditor& editor;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopBar)
};
} // namespace kolbrith
