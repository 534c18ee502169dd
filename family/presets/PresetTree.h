#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kolbrith
{
class PresetTree;

/** One folder of the library in the browser's tree; presets never appear in it. */
class PresetTreeItem : public juce::TreeViewItem
{
public:
    PresetTreeItem (juce::ValueTree folderNode, PresetTree* owner);

    /** Points the item at another node and builds its sub-items again. */
    void setNode (juce::ValueTree folderNode);

    const juce::ValueTree& getNode() const noexcept { return node; }
    bool getHasSubfolders() const noexcept { return hasSubfolders; }

    bool mightContainSubItems() override { return hasSubfolders; }
    void itemOpennessChanged (bool isNowOpen) override;
    void itemSelectionChanged (bool isNowSelected) override;
    void paintItem (juce::Graphics& g, int width, int height) override;

private:
    void rebuildSubItems();

    juce::ValueTree node;
    PresetTree* tree;
    bool hasSubfolders = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetTreeItem)
};

/** The browser's folder column: a tree view of the library's folders. */
class PresetTree : public juce::Component
{
public:
    PresetTree();
    ~PresetTree() override;

    /** Shows the library tree: the root item is made or pointed at it, opened, and the
        factory folder selected. */
    void showLibrary (juce::ValueTree library);

    void resized() override;

    std::function<void (juce::ValueTree)> onFolderSelected = [] (juce::ValueTree) {};

    juce::TreeView treeView;
    PresetTreeItem* getRootItem() const noexcept { return rootItem.get(); }

    /** The folder outline every item draws, in white. */
    const juce::Drawable* getFolderIcon() const noexcept { return folderIcon.get(); }

private:
    std::unique_ptr<juce::Drawable> folderIcon;
    juce::ValueTree libraryTree;
    std::unique_ptr<PresetTreeItem> rootItem;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetTree)
};
} // namespace kolbrith
