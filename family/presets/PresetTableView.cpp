/*
 * Shows presets in a three-column table and a single preset's details. setTree flattens a folder
 * node depth-first into rows of Preset records. The table's model callbacks then read those rows
 * by row number, and a plain click reports the preset's library index, not its row, through
 * onPresetClicked. PresetDisplay keeps one Preset and paints its fields as fixed lines of text.
 */
#include "PresetTableView.h"

#include "PresetManager.h"
#include "family/lookandfeel/ThemeColourIds.h"

namespace kolbrith
{
namespace
{
// Column ids used by the header and by getCellText; none of them is 0.
enum ColumnIds
{
    nameColumn = 2,
    authorColumn = 3,
    categoriesColumn = 4
};

// Depth-first in child order: a "preset" node becomes a row, and any other node is treated as a
// folder and searched.
void addPresetsBelow (const juce::ValueTree& node, juce::Array<Preset>& rows)
{
    for (const auto& child : node)
    {
        if (child.hasType ("preset"))
            rows.add (PresetManager::presetFromNode (child));
        else
            addPresetsBelow (child, rows);
    }
}
} // namespace

PresetTableView::PresetTableView()
{
    auto& header = table.getHeader();
    header.addColumn ("Name", nameColumn, 200);
    header.addColumn ("Author", authorColumn, 100);
    header.addColumn ("Categories", categoriesColumn, 100);

    table.setModel (this);
    table.setWantsKeyboardFocus (false);
    addAndMakeVisible (table);
}

PresetTableView::~PresetTableView()
{
    table.setModel (nullptr);
}

void PresetTableView::setTree (juce::ValueTree folder)
{
    // Rows are rebuilt from nothing on each call; updateContent then asks getNumRows again.
    rows.clearQuick();
    addPresetsBelow (folder, rows);
    table.updateContent();
    table.repaint();
}

// Linear scan for the first row with this preset index. When none matches, no row is left
// selected.
void PresetTableView::selectPresetRow (int presetIndex)
{
    for (int row = 0; row < rows.size(); ++row)
    {
        if (rows.getReference (row).index == presetIndex)
        {
            table.selectRow (row, true, true);
            return;
        }
    }

    table.deselectAllRows();
}

int PresetTableView::getNumRows()
{
    return rows.size();
}

void PresetTableView::paintRowBackground (juce::Graphics& g, int, int, int, bool rowIsSelected)
{
    if (rowIsSelected)
        g.fillAll (findColour (primaryColourId));
}

juce::String PresetTableView::getCellText (const Preset& preset, int columnId)
{
    switch (columnId)
    {
        case nameColumn: return preset.name;
        case authorColumn: return preset.author;
        case categoriesColumn: return preset.categories.joinIntoString (", ");
        default: return {};
    }
}

void PresetTableView::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool)
{
    // A row number outside the current rows draws nothing.
    if (! juce::isPositiveAndBelow (rowNumber, rows.size()))
        return;

    g.setColour (findColour (highlightedTextColourId));
    // Text is inset 4 pixels from the left and clipped to the cell.
    g.drawText (getCellText (rows.getReference (rowNumber), columnId), 4, 0, juce::jmax (0, width - 4), height,
                juce::Justification::centredLeft, true);
}

void PresetTableView::revealPreset (const Preset& preset)
{
    if (preset.path.isNotEmpty())
        juce::File (preset.path).revealToUser();
}

void PresetTableView::cellClicked (int rowNumber, int, const juce::MouseEvent& event)
{
    if (! juce::isPositiveAndBelow (rowNumber, rows.size()))
        return;

    // A copy, so the menu's lambda keeps its own record while the menu is shown asynchronously.
    const auto preset = rows.getReference (rowNumber);

    if (event.mods.isPopupMenu())
    {
        juce::PopupMenu menu;
        menu.addItem ("Reveal location", [preset] { revealPreset (preset); });
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition());
        return;
    }

    // Reports the library index, which loadPreset takes, not the row number.
    onPresetClicked (preset.index);
}

void PresetTableView::resized()
{
    table.setBounds (getLocalBounds());

    // At 399 pixels or narrower, the name and author columns shrink to 140 and 70. A wider width
    // sets nothing, so those columns keep whatever widths they last had.
    if (getWidth() <= 399)
    {
        table.getHeader().setColumnWidth (nameColumn, 140);
        table.getHeader().setColumnWidth (authorColumn, 70);
    }
}

//==============================================================================
void PresetDisplay::setPreset (const Preset& newPreset)
{
    preset = newPreset;
    repaint();
}

void PresetDisplay::paint (juce::Graphics& g)
{
    // A preset with an empty name paints nothing, not even the background.
    if (preset.name.isEmpty())
        return;

    g.fillAll (findColour (backgroundColourId));

    const auto line = [&g, this] (int colourId, const juce::String& text, int baseline)
    {
        g.setColour (findColour (colourId));
        g.drawSingleLineText (text, 10, baseline);
    };

    // Fixed baselines: name at 20, author at 35, the categories heading and list at 65 and 80, the
    // description heading at 110.
    line (primaryColourId, preset.name, 20);
    line (highlightedTextColourId, "by " + preset.author, 35);
    line (textColourId, "Categories", 65);
    line (highlightedTextColourId, preset.categories.joinIntoString (", "), 80);
    line (textColourId, "Description", 110);

    if (preset.description.isNotEmpty())
    {
        g.setColour (findColour (highlightedTextColourId));
        // The description wraps within the width less 10 pixels on each side, starting at baseline
        // 125.
        g.drawMultiLineText (preset.description, 10, 125, getWidth() - 20, juce::Justification::left);
    }
}
} // namespace kolbrith
