#pragma once

#include "PresetManager.h"
#include "PresetTableView.h"
#include "PresetTree.h"

namespace kolbrith
{
/**
    The preset library in three columns: the folders, the presets of the selected
    folder (subfolders included) and the current preset's description. A click on a
    preset loads it. The view is rebuilt from the library each time it is shown.
*/
class PresetBrowser : public juce::Component, public PresetManager::Listener
{
public:
    explicit PresetBrowser (PresetManager* presets);
    ~PresetBrowser() override;

    void presetLoaded (const Preset& current) override;
    void presetSaved (const Preset& current) override;
    void presetLibraryChanged() override;

    void visibilityChanged() override;
    void resized() override;
    void paint (juce::Graphics& g) override;

    /** Width of each side column: narrower in a small editor. */
    int getSideColumnWidth() const noexcept { return getWidth() < 700 ? 150 : 200; }

    PresetTree tree;
    PresetTableView table;
    PresetDisplay display;

private:
    void refreshDisplay();
    void selectCurrentRow();

    PresetManager* presetManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowser)
};
} // namespace kolbrith
