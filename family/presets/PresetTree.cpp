/*
 * Shows a library tree's folder nodes in a TreeView and reports the selected folder node to
 * PresetTree::onFolderSelected. Preset nodes never become items. Each item builds its child items
 * only while it is open. showLibrary keeps one root item across libraries, points it at the new
 * tree, opens it and selects the first top-level folder.
 */
#include "PresetTree.h"

#include "family/lookandfeel/ThemeColourIds.h"

#include <TeskBinary.h>

namespace kolbrith
{
namespace
{
// Any child that is not of type "preset" counts as a folder.
bool hasFolderChildren (const juce::ValueTree& node)
{
    for (const auto& child : node)
        if (! child.hasType ("preset"))
            return true;

    return false;
}
} // namespace

PresetTreeItem::PresetTreeItem (juce::ValueTree folderNode, PresetTree* owner)
    : node (std::move (folderNode))
    , tree (owner)
    , hasSubfolders (hasFolderChildren (node))
{
    // The factory folder node starts open; every other item starts closed because of the view's
    // default openness.
    if (node.hasType ("f_factory"))
        setOpen (true);
}

void PresetTreeItem::setNode (juce::ValueTree folderNode)
{
    node = std::move (folderNode);
    // The subfolder flag is recomputed before the children are rebuilt, so it matches the new
    // node.
    hasSubfolders = hasFolderChildren (node);
    rebuildSubItems();
}

void PresetTreeItem::rebuildSubItems()
{
    clearSubItems();

    // A closed item keeps no children; itemOpennessChanged builds them when the item opens.
    if (! isOpen())
        return;

    for (const auto& child : node)
        if (! child.hasType ("preset"))
            addSubItem (new PresetTreeItem (child, tree));
}

void PresetTreeItem::itemOpennessChanged (bool isNowOpen)
{
    // Built when opened, dropped when closed: a large library costs nothing until seen.
    if (isNowOpen)
        rebuildSubItems();
    else
        clearSubItems();
}

void PresetTreeItem::itemSelectionChanged (bool isNowSelected)
{
    // Only a selection, not a deselection, is reported, and only when the item has an owner.
    if (isNowSelected && tree != nullptr)
        tree->onFolderSelected (node);
}

void PresetTreeItem::paintItem (juce::Graphics& g, int width, int height)
{
    // The label is folder_name, falling back to name; an item with neither paints nothing, not
    // even its icon.
    auto text = node["folder_name"].toString();

    if (text.isEmpty())
        text = node["name"].toString();

    if (text.isEmpty())
        return;

    const auto* owner = getOwnerView();
    const auto colour = owner != nullptr
                            ? owner->findColour (highlightedTextColourId)
                            : juce::LookAndFeel::getDefaultLookAndFeel().findColour (highlightedTextColourId);
    g.setColour (colour);
    // The text starts after a square of the row's height plus 4 pixels, where the icon goes.
    g.drawText (text, height + 4, 0, juce::jmax (0, width - height - 4), height, juce::Justification::centredLeft,
                true);

    if (const auto* icon = tree != nullptr ? tree->getFolderIcon() : nullptr)
    {
        // The icon is drawn 5 pixels in from the top and left, with a side of the height minus 10,
        // never below 0.
        const auto side = (float) juce::jmax (0, height - 10);
        icon->drawWithin (g, { 5.0f, 5.0f, side, side }, juce::RectanglePlacement::centred, 1.0f);
    }
}

//==============================================================================
PresetTree::PresetTree()
    : folderIcon (juce::Drawable::createFromImageData (TeskBinary::folder_svg, (size_t) TeskBinary::folder_svgSize))
{
    // Icon data that cannot be parsed leaves folderIcon null, and items then draw no icon.
    if (folderIcon != nullptr)
        folderIcon->replaceColour (juce::Colours::black, juce::Colours::white);

    treeView.setDefaultOpenness (false);
    treeView.setMultiSelectEnabled (false);
    treeView.setRootItemVisible (false);
    addAndMakeVisible (treeView);
}

PresetTree::~PresetTree()
{
    // Detaches the root item so the view no longer refers to it when members are destroyed.
    treeView.setRootItem (nullptr);
}

void PresetTree::showLibrary (juce::ValueTree library)
{
    libraryTree = std::move (library);

    // The existing root item is reused and rebuilt from the new tree.
    if (rootItem != nullptr)
        rootItem->setNode (libraryTree);
    else
        rootItem = std::make_unique<PresetTreeItem> (libraryTree, this);

    treeView.setRootItem (rootItem.get());
    rootItem->setOpen (true);

    // Selecting the first folder with notification makes onFolderSelected report it at once.
    if (rootItem->getNumSubItems() > 0)
        rootItem->getSubItem (0)->setSelected (true, true);

    // Open/close buttons only where there is something to open.
    if (rootItem->getNumSubItems() > 1)
    {
        auto hasSubfolders
            = [this] (int i) { return static_cast<PresetTreeItem*> (rootItem->getSubItem (i))->getHasSubfolders(); };
        treeView.setOpenCloseButtonsVisible (hasSubfolders (0) || hasSubfolders (1));
    }
}

void PresetTree::resized()
{
    treeView.setBounds (getLocalBounds());
}
} // namespace kolbrith
