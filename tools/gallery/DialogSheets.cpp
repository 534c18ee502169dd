#include "GallerySheet.h"
#include "family/editor/SettingsModal.h"
#include "family/presets/PresetBrowser.h"
#include "family/presets/SavePresetModal.h"
#include "plugin/DynamicEqAudioProcessor.h"

namespace gallery
{
namespace
{
/** Something of the editor behind a dialog, so the dimming shows. */
struct EditorStandIn : Sheet
{
    explicit EditorStandIn (juce::LookAndFeel& laf)
        : Sheet (laf)
    {
        // The panel starts 10 pixels in at each side and 40 from the top, which leaves 30 pixels
        // below it (630 - 40 - 560).
        setSize (600, 630);
        panel.setName ("Filter");
        panel.setBounds (10, 40, 580, 560);
        addAndMakeVisible (panel);
    }

    tesk::Panel panel;
};

void renderSettings (DynamicEqAudioProcessor& processor, juce::LookAndFeel& lookAndFeel, const SaveFunction& save)
{
    EditorStandIn editor (lookAndFeel);
    kolbrith::SettingsModal dialog (&processor.settingsFile, &processor.toastManager);
    dialog.setBounds (editor.getLocalBounds());
    editor.addAndMakeVisible (dialog);
    save (editor, "settings-dialog");
}

void renderSavePreset (DynamicEqAudioProcessor& processor, juce::LookAndFeel& lookAndFeel, const SaveFunction& save)
{
    EditorStandIn editor (lookAndFeel);
    kolbrith::SavePresetModal dialog (&processor.presetManager, &processor.toastManager);
    dialog.setBounds (editor.getLocalBounds());
    // Filling the fields before this line would have no effect, because opening the dialog clears
    // them.
    editor.addAndMakeVisible (dialog); // opening clears the fields, so fill them after

    dialog.nameField.setText ("Gentle Sibilance Tamer");
    dialog.descriptionField.setText ("Takes the edge off sibilance without dulling the voice.");
    dialog.categoriesField.setText ("Vocal,Tools");
    dialog.authorField.setText ("Ana Ruiz");
    save (editor, "save-preset-dialog");
}

void renderBrowser (DynamicEqAudioProcessor& processor, juce::LookAndFeel& lookAndFeel, const SaveFunction& save)
{
    Sheet editor (lookAndFeel);
    editor.setSize (600, 562); // the editor's area between top bar and tooltip panel

    auto& presets = processor.presetManager;

    // A factory preset current, so that its row is selected and its description shown.
    for (int i = 0; i < presets.getNumPresets(); ++i)
        if (presets.getPresetByIndex (i).name == "Vocal De-esser")
            presets.loadPreset (i);

    kolbrith::PresetBrowser browser (&presets);
    browser.setBounds (editor.getLocalBounds());
    // The browser is added hidden and shown only afterwards, so whatever it does on becoming
    // visible happens once its parent and bounds are already set.
    editor.addChildComponent (browser);
    browser.setVisible (true);
    save (editor, "preset-browser");
}
} // namespace

void renderDialogs (kolbrith::KolbrithLookAndFeel& lookAndFeel, const SaveFunction& save)
{
    // One processor serves all three renders; its settings file and preset manager stay alive
    // until every picture is saved.
    DynamicEqAudioProcessor processor;
    renderSettings (processor, lookAndFeel, save);
    renderSavePreset (processor, lookAndFeel, save);
    renderBrowser (processor, lookAndFeel, save);
}
} // namespace gallery
