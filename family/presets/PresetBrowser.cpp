/*
 * Keeps the three columns in step with the preset manager. It listens for loads, saves and library
 * changes, and on each one refreshes the description and selects the current preset's row. The
 * folder tree is rebuilt from the manager's tree only while the browser is visible, and again
 * every time it becomes visible, so a hidden browser does no tree work.
 */
#include "PresetBrowser.h"

#include "family/lookandfeel/ThemeColourIds.h"

namespace kolbrith
{
PresetBrowser::PresetBrowser (PresetManager* presets)
    : presetManager (presets)
{
    addAndMakeVisible (tree);
    addAndMakeVisible (table);
    addAndMakeVisible (display);

    tree.onFolderSelected = [this] (juce::ValueTree folder)
    {
        table.setTree (folder);
        selectCurrentRow();
    };

    table.onPresetClicked = [this] (int index)
    {
        presetManager->loadPreset (index);
        refreshDisplay();
    };

    // Registered here and removed in the destructor, so the manager never calls back into a
    // destroyed browser.
    presetManager->addListener (this);
}

PresetBrowser::~PresetBrowser()
{
    presetManager->removeListener (this);
}

void PresetBrowser::presetLoaded (const Preset&)
{
    refreshDisplay();
    selectCurrentRow();
}

void PresetBrowser::presetSaved (const Preset&)
{
    refreshDisplay();
    selectCurrentRow();
}

void PresetBrowser::presetLibraryChanged()
{
    // A hidden browser skips the rebuild, since visibilityChanged() rebuilds the tree when it is
    // shown again.
    if (isVisible())
        tree.showLibrary (presetManager->getPresetTree());

    refreshDisplay();
    selectCurrentRow();
}

void PresetBrowser::refreshDisplay()
{
    display.setPreset (presetManager->getCurrentPreset());
}

void PresetBrowser::selectCurrentRow()
{
    table.selectPresetRow (presetManager->getCurrentPreset().index);
}

void PresetBrowser::visibilityChanged()
{
    if (! isVisible())
        return;

    tree.showLibrary (presetManager->getPresetTree());
    refreshDisplay();
    selectCurrentRow();
}

void PresetBrowser::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();
    const auto side = getSideColumnWidth();

    // With a width of 800 the side columns are 200 wide: the tree sits at x 10 and is 180 wide,
    // the table at x 195 is 405 wide and ends at 600, and the display starts at x 605 and is 190
    // wide. The jmax calls keep sizes from going negative in a tiny component.
    tree.setBounds (10, 10, side - 20, juce::jmax (height - 20, 0));
    display.setBounds (width - side + 5, 5, side - 10, juce::jmax (height - 10, 0));
    table.setBounds (side - 5, 0, juce::jmax (width - 2 * side + 5, 0), height);
}

void PresetBrowser::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));
    g.setColour (findColour (panelColourId));
    // One-pixel dividers at the right edges of the tree and the table, so they follow whatever
    // resized() laid out.
    g.fillRect (tree.getRight(), 0, 1, getHeight());
    g.fillRect (table.getRight(), 0, 1, getHeight());
}
} // namespace kolbrith
