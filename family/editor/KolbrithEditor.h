#pragma once

#include "SettingsModal.h"
#include "TopBar.h"
#include "family/lookandfeel/KolbrithLookAndFeel.h"
#include "family/presets/PresetBrowser.h"
#include "family/presets/SavePresetModal.h"
#include "widgets/panels/TooltipPanel.h"

namespace kolbrith
{
class KolbrithProcessor;

/**
    The family's editor: the top bar, the tooltip strip, the toasts, the save and
    settings dialogs and the preset browser, one look and feel shared by every open
    editor of the process, the theme and the interface scale from the settings file.
    A product's editor derives from it and lays out its own controls in the content
    area between top bar and tooltip strip.
*/
class KolbrithEditor : public juce::AudioProcessorEditor, public juce::ChangeListener, public PresetManager::Listener
{
public:
    explicit KolbrithEditor (KolbrithProcessor& processor);
    ~KolbrithEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The host's scale when positive; anything else (the editor's own −1 included)
        keeps the last one. The settings' scale multiplies it. */
    void setScaleFactor (float newScale) override;

    /** Change messages the editor does not handle itself. */
    virtual void otherChangeCallback (juce::ChangeBroadcaster*) {}

    /** Places the product's controls; called on every resize. */
    virtual void layoutContent() = 0;

    /** Paints over the editor's background. */
    virtual void paintContent (juce::Graphics&) {}

    void presetSaved (const Preset& current) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The scale the editor is drawn at: the settings' scale times the host's. */
    float getEditorScale() const noexcept { return editorScale; }

    PresetBrowser& getPresetBrowser() noexcept { return presetBrowser; }

    /** Owns the shared look and feel and makes it JUCE's default while it lives. */
    struct DLAF
    {
        DLAF();
        ~DLAF();

        KolbrithLookAndFeel lookAndFeel;

        JUCE_DECLARE_NON_COPYABLE (DLAF)
    };

    /** The holder every open editor shares; a new one when none is open. */
    static std::shared_ptr<DLAF> getSharedLookAndFeel();

    /** Whether any editor of the process holds the shared look and feel. */
    static bool isSharedLookAndFeelAlive();

protected:
    KolbrithProcessor& processor;
    juce::AudioProcessorValueTreeState& valueTreeState;
    std::shared_ptr<DLAF> lookAndFeel;
    SavePresetModal savePresetModal;
    SettingsModal settingsModal;
    ToastManager* toastManager;
    TopBar topBar;
    float hostScale = 1.0f;
    tesk::TooltipPanel tooltipPanel;
    PresetBrowser presetBrowser;

private:
    void applySettings();

    float editorScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KolbrithEditor)
};
} // namespace kolbrith
