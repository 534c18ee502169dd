/*
 * Checks the preset browser, which shows the processor's preset manager as a folder tree, a table
 * of preset rows and a display panel for the chosen preset. The fixture fills a private test
 * library first and builds the processor and browser only afterwards, because the manager's list
 * comes from the library as it is when the processor is made. Each test then drives the browser
 * through visibility changes, tree selection, table clicks and resizing. It reads back the table's
 * rows, the selected row, the display's preset and component bounds.
 */
#include "family/presets/PresetBrowser.h"
#include "family/lookandfeel/ThemeColourIds.h"
#include "plugin/DynamicEqAudioProcessor.h"
#include "tests/TestLibrary.h"
#include "tests/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace orvotest;

namespace
{
struct BrowserFixture : ::testing::Test
{
    // Call this only after the test has added its presets; a preset added later is not seen until
    // loadPresets() rescans.
    void makeBrowser()
    {
        processor = std::make_unique<DynamicEqAudioProcessor>();
        // The browser keeps a pointer to the processor's manager, so the processor must outlive
        // it.
        browser = std::make_unique<kolbrith::PresetBrowser> (&processor->presetManager);
        browser->setSize (600, 400);
    }

    // Frees the browser explicitly before any member is torn down, so it never outlives the
    // manager it points into.
    ~BrowserFixture() override { browser.reset(); }

    kolbrith::PresetManager& manager() { return processor->presetManager; }

    // Linear search by name that returns the first match, so the built-in "Initial Patch" wins
    // over a user file with the same name; it returns -1 when no preset has that name.
    int indexOf (const juce::String& name)
    {
        for (int i = 0; i < manager().getNumPresets(); ++i)
            if (manager().getPresetByIndex (i).name == name)
                return i;

        return -1;
    }

    // Reads the table's row model rather than drawn cells, so the order checked is the order of
    // the data handed to the table.
    juce::StringArray rowNames() const
    {
        juce::StringArray names;

        for (const auto& preset : browser->table.getRows())
            names.add (preset.name);

        return names;
    }

    // Returns -1 when no row is selected.
    int selectedRow() const { return browser->table.table.getSelectedRow(); }

    // Installed for the fixture's whole life so that painted colours can be compared with this
    // look and feel's colour ids.
    InstalledLookAndFeel lookAndFeel;
    TestLibrary library;
    std::unique_ptr<DynamicEqAudioProcessor> processor;
    std::unique_ptr<kolbrith::PresetBrowser> browser;
};
} // namespace

TEST_F (BrowserFixture, OpensOnTheFactoryFolderWithItsSubfoldersAndTheCurrentRow)
{
    library.addPreset (true, "Vocals/De-ess.vpre");
    library.addPreset (true, "Bass/Warm.vpre", R"(<orvo author="Ana" categories="Bass,Tools"/>)");
    library.addPreset (true, "Alpha.vpre");
    library.addPreset (false, "Mine.vpre");
    makeBrowser();
    manager().loadPreset (indexOf ("Warm"));

    browser->setVisible (true);

    // Top-level presets come before subfolders (Alpha, then Bass/Warm, then Vocals/De-ess), after
    // the built-in patch at row 0. Warm, the current preset, is therefore row 2.
    EXPECT_EQ (rowNames(), juce::StringArray ({ "Initial Patch", "Alpha", "Warm", "De-ess" }));
    EXPECT_EQ (selectedRow(), 2);
    EXPECT_EQ (browser->display.getPreset().name, "Warm");
    // Column 4 joins the categories attribute "Bass,Tools" with a comma and a space.
    EXPECT_EQ (kolbrith::PresetTableView::getCellText (browser->table.getRows()[2], 4), "Bass, Tools");
    EXPECT_TRUE (browser->tree.treeView.areOpenCloseButtonsVisible());

    auto* root = browser->tree.getRootItem();
    ASSERT_NE (root, nullptr);
    // One child for the factory folder and one for the user folder.
    ASSERT_EQ (root->getNumSubItems(), 2);
    EXPECT_TRUE (root->getSubItem (0)->isSelected());

    // The user folder, whose only preset is not current: listed, nothing selected.
    root->getSubItem (1)->setSelected (true, true);
    EXPECT_EQ (rowNames(), juce::StringArray ({ "Mine" }));
    EXPECT_EQ (selectedRow(), -1);

    // Shown again, the view starts over from the library as it is now.
    library.addPreset (true, "Beta.vpre");
    // Rescans the library so that Beta gets an index; hiding and showing the browser then rebuilds
    // the tree and rows and reselects the factory folder.
    manager().loadPresets();
    browser->setVisible (false);
    browser->setVisible (true);
    EXPECT_TRUE (root->getSubItem (0)->isSelected());
    EXPECT_TRUE (rowNames().contains ("Beta"));
}

TEST_F (BrowserFixture, AnEmptyUserFolderGivesAnEmptyTableAndNoOpenButtons)
{
    library.addPreset (true, "Alpha.vpre");
    makeBrowser();
    browser->setVisible (true);

    // With only a top-level factory preset and an empty user folder, no tree item has children to
    // open.
    EXPECT_FALSE (browser->tree.treeView.areOpenCloseButtonsVisible()) << "no subfolders anywhere";
    // The user folder still has a tree item even when it is empty.
    browser->tree.getRootItem()->getSubItem (1)->setSelected (true, true);
    EXPECT_EQ (browser->table.getRows().size(), 0);
    EXPECT_EQ (selectedRow(), -1);
}

TEST_F (BrowserFixture, AClickLoadsThePresetAndTheDisplayFollows)
{
    library.addPreset (true, "Alpha.vpre", R"(<orvo description="Bright"><PARAM id="gain" value="5"/></orvo>)");
    library.addPreset (true, "Beta.vpre");
    makeBrowser();
    browser->setVisible (true);
    ASSERT_EQ (rowNames(), juce::StringArray ({ "Initial Patch", "Alpha", "Beta" }));

    // Row 1 is Alpha and column 2 is a normal cell. A left click loads that preset and drives the
    // parameter, the display and the selection.
    browser->table.cellClicked (1, 2, mouseEventAt (*browser, { 200, 30 }, juce::ModifierKeys::leftButtonModifier));

    EXPECT_EQ (manager().getCurrentPreset().name, "Alpha");
    EXPECT_FLOAT_EQ (processor->parameters.getRawParameterValue ("gain")->load(), 5.0f);
    EXPECT_EQ (browser->display.getPreset().description, "Bright");
    EXPECT_EQ (selectedRow(), 1);
}

TEST_F (BrowserFixture, SideColumnsNarrowBelow700AndTheTableBelow400)
{
    // Built without makeBrowser so that the first size the browser ever gets is the one under
    // test.
    processor = std::make_unique<DynamicEqAudioProcessor>();
    browser = std::make_unique<kolbrith::PresetBrowser> (&processor->presetManager);

    // At width 699 the tree is 130 wide, the display is 140 wide and the table gets the rest
    // (145..549, so 404 wide), with 5-pixel gaps between them.
    browser->setSize (699, 300);
    EXPECT_EQ (browser->tree.getBounds(), juce::Rectangle<int> (10, 10, 130, 280));
    EXPECT_EQ (browser->display.getBounds(), juce::Rectangle<int> (554, 5, 140, 290));
    EXPECT_EQ (browser->table.getBounds(), juce::Rectangle<int> (145, 0, 404, 300));
    EXPECT_EQ (browser->table.table.getHeader().getColumnWidth (2), 200);

    // From width 700 the side columns widen to 180 and 190. The table shrinks to 305, and its
    // column 2 narrows from 200 to 140.
    browser->setSize (700, 300);
    EXPECT_EQ (browser->tree.getBounds(), juce::Rectangle<int> (10, 10, 180, 280));
    EXPECT_EQ (browser->display.getBounds(), juce::Rectangle<int> (505, 5, 190, 290));
    EXPECT_EQ (browser->table.getBounds(), juce::Rectangle<int> (195, 0, 305, 300));
    EXPECT_EQ (browser->table.table.getHeader().getColumnWidth (2), 140);
    EXPECT_EQ (browser->table.table.getHeader().getColumnWidth (3), 70);
}

TEST_F (BrowserFixture, TheDisplayDrawsNothingForAPresetWithoutAName)
{
    // A default-constructed display has a preset with an empty name, so nothing is painted and the
    // corner pixel stays transparent.
    kolbrith::PresetDisplay display;
    display.setSize (190, 300);
    auto image = snapshot (display);
    EXPECT_EQ (image.getPixelAt (5, 5).getAlpha(), 0);

    kolbrith::Preset preset;
    preset.name = "Warm";
    display.setPreset (preset);
    image = snapshot (display);
    // Once the preset has a name, the display fills its background with the look and feel's
    // background colour.
    EXPECT_EQ (pixel (image, 5, 5), lookAndFeel.colour (kolbrith::backgroundColourId));
}
