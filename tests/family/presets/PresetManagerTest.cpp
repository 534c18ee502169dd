/*
 * Checks the preset manager owned by the processor. It covers scanning the factory and user
 * folders into one numbered list, a popup menu and a folder tree, reading each file's attributes,
 * and loading a preset into the parameters. It also covers reporting errors as toasts and log
 * lines and bounding the scan. Each test fills a private test library before constructing the
 * processor, because the manager builds its list from the library as it stands then. Loading goes
 * through an index into that list, and a preset changed on disk after the scan is only found out
 * when it is loaded.
 */
#include "plugin/DynamicEqAudioProcessor.h"
#include "tests/TestLibrary.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using orvotest::TestLibrary;

namespace
{
// Collects names in index order, so the joined string also checks the numbering.
juce::StringArray presetNames (const kolbrith::PresetManager& manager)
{
    juce::StringArray names;

    for (int i = 0; i < manager.getNumPresets(); ++i)
        names.add (manager.getPresetByIndex (i).name);

    return names;
}

/** The menu as "id:text" items, sub-menus in brackets. */
juce::String describe (const juce::PopupMenu& menu)
{
    // Builds a flat string: a separator becomes "|", a sub-menu becomes its text followed by its
    // recursively described items in brackets, and a plain item becomes "id:text".
    juce::StringArray items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
            items.add ("|");
        else if (item.subMenu != nullptr)
            items.add (item.text + "[" + describe (*item.subMenu) + "]");
        else
            items.add (juce::String (item.itemID) + ":" + item.text);
    }

    return items.joinIntoString (" ");
}

// Reads the raw parameter value, in the parameter's own units such as -7.5 for gain, not the
// normalised 0..1 value.
float valueOf (DynamicEqAudioProcessor& processor, const char* id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

// The categories attribute has stray spaces and a repeated entry to show how the list is trimmed
// and ordered. The type value 4.0 selects the notch filter.
const char* const presetWithGain = R"(<?xml version="1.0" encoding="UTF-8"?>
<orvo version="1.5.4" author="Someone" description="Cuts" categories=" Bass , Lead,Bass">
  <PARAM id="gain" value="-7.5"/>
  <PARAM id="type" value="4.0"/>
</orvo>)";
} // namespace

TEST (PresetManagerTest, NumbersTheLibraryDepthFirstWithUpperCaseFirst)
{
    TestLibrary library;
    library.addPreset (true, "B.vpre");
    library.addPreset (true, "a.vpre");
    library.addPreset (true, "Sub/c.vpre");
    library.addPreset (false, "Zed.vpre");
    library.addPreset (false, "Initial Patch.vpre");
    // An empty folder nested two deep, which must leave no trace in the tree or menu.
    library.factory.getChildFile ("Empty/Deeper").createDirectory();

    DynamicEqAudioProcessor processor;
    auto& manager = processor.presetManager;

    // The built-in patch is always index 0. Factory files follow with upper case before lower (B
    // before a), then the factory subfolder (c), then user files. The user's own "Initial
    // Patch.vpre" is a separate entry at index 4.
    EXPECT_EQ (presetNames (manager).joinIntoString (","), "Initial Patch,B,a,c,Initial Patch,Zed");
    EXPECT_TRUE (manager.hasFactoryPresets());

    const auto c = manager.getPresetByIndex (3);
    EXPECT_EQ (c.index, 3);
    EXPECT_TRUE (c.factory);
    EXPECT_EQ (c.path, library.factory.getChildFile ("Sub/c.vpre").getFullPathName());
    EXPECT_FALSE (manager.getPresetByIndex (5).factory);

    // Before any load, the current preset is the built-in patch: it has no file path and fixed
    // author, description and category texts.
    const auto initial = manager.getCurrentPreset();
    EXPECT_EQ (initial.name, "Initial Patch");
    EXPECT_EQ (initial.index, 0);
    EXPECT_EQ (initial.author, "Kolbrith");
    EXPECT_EQ (initial.description, "A blank patch");
    EXPECT_EQ (initial.categories.joinIntoString (","), "Tools");
    EXPECT_TRUE (initial.path.isEmpty());

    // Factory presets at the top, user presets in a sub-menu; empty folders nowhere.
    EXPECT_EQ (describe (manager.getPresetMenu()), "1:Initial Patch 2:B 3:a Sub[4:c] | User[5:Initial Patch 6:Zed]");

    // Folder nodes are typed "f_" plus the folder's key, keep the original spelling in
    // folder_name, and "f_factory" precedes "f_user".
    const auto tree = manager.getPresetTree();
    EXPECT_EQ (tree.getType().toString(), "presets");
    EXPECT_EQ (tree.getChild (0).getType().toString(), "f_factory");
    EXPECT_EQ (tree.getChild (0)["folder_name"].toString(), "Factory");
    EXPECT_EQ (tree.getChild (1).getType().toString(), "f_user");
    EXPECT_FALSE (tree.getChild (0).getChildWithName ("f_empty").isValid());
}

TEST (PresetManagerTest, FoldersThatDifferInCaseAndSpacesMerge)
{
    TestLibrary library;
    library.addPreset (false, "My Set/one.vpre");
    library.addPreset (false, "my_set/two.vpre");

    DynamicEqAudioProcessor processor;
    // Child 1 of the tree root is the user folder.
    const auto user = processor.presetManager.getPresetTree().getChild (1);

    ASSERT_EQ (user.getNumChildren(), 1);
    // "My Set" and "my_set" give the same key, so both presets land in one folder node.
    EXPECT_EQ (user.getChild (0).getType().toString(), "f_my_set");
    EXPECT_EQ (user.getChild (0).getNumChildren(), 2);
    // Either spelling may be kept as the display name, since the order in which the two folders
    // are met is not fixed.
    EXPECT_TRUE (user.getChild (0)["folder_name"].toString() == "My Set"
                 || user.getChild (0)["folder_name"].toString() == "my_set");
}

TEST (PresetManagerTest, RecordsCarryTheFileAttributes)
{
    TestLibrary library;
    library.addPreset (true, "Cut.vpre", presetWithGain);
    library.addPreset (true, "Broken.vpre", "this is not XML");

    DynamicEqAudioProcessor processor;
    // Broken sorts before Cut, so with the built-in patch at 0, Broken is index 1 and Cut is index
    // 2.
    const auto cut = processor.presetManager.getPresetByIndex (2);

    EXPECT_EQ (cut.name, "Cut");
    EXPECT_EQ (cut.author, "Someone");
    EXPECT_EQ (cut.description, "Cuts");
    // Entries are trimmed and sorted but duplicates are kept: " Bass , Lead,Bass" gives Bass,
    // Bass, Lead.
    EXPECT_EQ (cut.categories.joinIntoString ("|"), "Bass|Bass|Lead");

    const auto broken = processor.presetManager.getPresetByIndex (1);
    EXPECT_EQ (broken.name, "Broken");
    EXPECT_TRUE (broken.author.isEmpty());
    // A file that does not parse still gets a record named after the file, but its tree node
    // carries no author property.
    EXPECT_FALSE (processor.presetManager.getPresetTree().getChild (0).getChild (1).hasProperty ("author"));
}

TEST (PresetManagerTest, LoadingAppliesThePresetAndKeepsParametersItLacks)
{
    struct Observer : kolbrith::PresetManager::Listener
    {
        void presetLoaded (const kolbrith::Preset& p) override { loaded.add (p.name); }
        juce::StringArray loaded;
    };

    TestLibrary library;
    const auto file = library.addPreset (true, "Cut.vpre", presetWithGain);
    const auto fileBefore = file.loadFileAsString();

    DynamicEqAudioProcessor processor;
    Observer observer;
    processor.presetManager.addListener (&observer);

    // Sets output to a normalised 0.9, a value the preset does not mention, and remembers it in
    // raw units.
    processor.parameters.getParameter ("output")->setValueNotifyingHost (0.9f);
    const auto output = valueOf (processor, "output");

    // Cut is the only factory file, so it is index 1.
    processor.presetManager.loadPreset (1);

    EXPECT_FLOAT_EQ (valueOf (processor, "gain"), -7.5f);
    EXPECT_FLOAT_EQ (valueOf (processor, "type"), 4.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "output"), output) << "missing from the preset: kept";
    // A type value of 4 must reach the processing band as a notch filter, not just sit in the
    // parameter tree.
    EXPECT_EQ (processor.displayBand.getType(), FilterType::notch) << "the engine follows";
    EXPECT_EQ (processor.presetManager.getCurrentPreset().name, "Cut");
    // The preset's author attribute is copied onto the processor's state tree.
    EXPECT_EQ (processor.parameters.state["author"].toString(), "Someone");
    EXPECT_EQ (observer.loaded.joinIntoString (","), "Cut");
    EXPECT_EQ (file.loadFileAsString(), fileBefore) << "loading never touches the file";

    // The initial patch brings the defaults back.
    processor.presetManager.loadPreset (0);
    EXPECT_FLOAT_EQ (valueOf (processor, "gain"), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "output"), 0.0f);
    EXPECT_EQ (observer.loaded.joinIntoString (","), "Cut,Initial Patch");

    // The observer is a local that dies before the processor, so it must be unregistered here.
    processor.presetManager.removeListener (&observer);
}

TEST (PresetManagerTest, IndicesOutsideTheListAndUnreadableFilesChangeNoParameter)
{
    TestLibrary library;
    library.addPreset (true, "Broken.vpre", "<orvo><PARAM id=\"gain\"");
    library.addPreset (true, "Cut.vpre", presetWithGain);

    DynamicEqAudioProcessor processor;
    auto& manager = processor.presetManager;
    // Broken is index 1 and Cut is index 2.
    manager.loadPreset (2);
    ASSERT_EQ (manager.getCurrentPreset().name, "Cut");

    // The number of presets is one past the last index. These out-of-range loads are ignored and,
    // as the toast count below shows, raise no toast.
    for (const auto index : { manager.getNumPresets(), -1, 1000 })
    {
        manager.loadPreset (index);
        EXPECT_EQ (manager.getCurrentPreset().name, "Cut") << index;
        EXPECT_FLOAT_EQ (valueOf (processor, "gain"), -7.5f) << index;
    }

    // The unreadable preset becomes current and the sound stays; a toast says why.
    manager.loadPreset (1);
    EXPECT_EQ (manager.getCurrentPreset().name, "Broken");
    EXPECT_FLOAT_EQ (valueOf (processor, "gain"), -7.5f);
    ASSERT_EQ (processor.toastManager.getNumToasts(), 1);
    EXPECT_EQ (processor.toastManager.getToast (0)->getMessage(),
               "ERROR: Couldn't load preset \"Broken\": not a preset file");
}

TEST (PresetManagerTest, DamagedValuesKeepTheCurrentSetting)
{
    TestLibrary library;
    // Infinite, NaN and negative-infinite values, and a 100000-digit number, for four parameters,
    // next to one valid output value.
    library.addPreset (true, "Damaged.vpre",
                       "<orvo version=\"1.5.4\"><PARAM id=\"gain\" value=\"1e999\"/><PARAM id=\"q\" value=\"nan\"/>"
                       "<PARAM id=\"frequency\" value=\"-1e999\"/><PARAM id=\"output\" value=\"-3\"/>"
                       "<PARAM id=\"release\" value=\""
                           + juce::String::repeatedString ("9", 100000) + "\"/></orvo>");

    auto processor = std::make_unique<DynamicEqAudioProcessor>();
    // Prepared at 48 kHz so that processBlock below runs the engine with whatever values the load
    // left.
    processor->prepareToPlay (48000.0, 512);
    processor->presetManager.loadPreset (1);

    // Each damaged entry is skipped, so gain, q and frequency keep their defaults of 0, 0.707 and
    // 5000.
    EXPECT_FLOAT_EQ (valueOf (*processor, "gain"), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (*processor, "q"), 0.707f);
    EXPECT_FLOAT_EQ (valueOf (*processor, "frequency"), 5000.0f);
    EXPECT_FLOAT_EQ (valueOf (*processor, "output"), -3.0f) << "the sound entries still apply";
    EXPECT_TRUE (std::isfinite (valueOf (*processor, "release")));

    // Three channels with a sine only on channel 0; the engine must keep that channel finite and
    // audible (peak above 0.1).
    juce::AudioBuffer<float> buffer (3, 256);
    for (int i = 0; i < 256; ++i)
        buffer.setSample (0, i, std::sin ((float) i * 0.1f));

    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);
    EXPECT_TRUE (std::isfinite (buffer.getMagnitude (0, 0, 256)));
    EXPECT_GT (buffer.getMagnitude (0, 0, 256), 0.1f);
}

TEST (PresetManagerTest, OldPresetsAreMigratedWhenLoaded)
{
    TestLibrary library;
    // A version 0.8.0 file whose root tag differs in case from current files.
    library.addPreset (true, "Old.vpre",
                       "<Orvo version=\"0.8.0\"><PARAM id=\"modminimum\" value=\"0.25\"/>"
                       "<PARAM id=\"enable\" value=\"0\"/><PARAM id=\"modpreview\" value=\"1\"/></Orvo>");

    DynamicEqAudioProcessor processor;
    processor.presetManager.loadPreset (1);

    // The migration scales the old value: 0.25 becomes 25.
    EXPECT_NEAR (valueOf (processor, "modminimum"), 25.0f, 1e-4f);
    // The old enable and modpreview values are both turned around: 0 becomes 1 and 1 becomes 0.
    EXPECT_EQ (valueOf (processor, "enable"), 1.0f);
    EXPECT_EQ (valueOf (processor, "modpreview"), 0.0f);
    // After migration the state carries the version the migration brings it to, not the file's
    // 0.8.0.
    EXPECT_EQ (processor.parameters.state["version"].toString(), "0.9.1");
}

TEST (PresetManagerTest, InvalidIndexRaisesOneLoggedErrorToast)
{
    TestLibrary library;
    library.addPreset (true, "One.vpre");

    DynamicEqAudioProcessor processor;
    // With one factory file the valid indices are 0 and 1, so index 7 yields an empty record as
    // well as an error.
    EXPECT_TRUE (processor.presetManager.getPresetByIndex (7).name.isEmpty());

    ASSERT_EQ (processor.toastManager.getNumToasts(), 1);
    EXPECT_EQ (processor.toastManager.getToast (0)->getMessage(), "ERROR: Invalid preset index: 7");

    const auto log = library.logFile.loadFileAsString();
    // The first and last occurrences coincide, so the error was logged exactly once, with a CR LF
    // line end.
    EXPECT_EQ (log.indexOf ("Invalid preset index: 7"), log.lastIndexOf ("Invalid preset index: 7"));
    EXPECT_TRUE (log.contains ("ERROR: Invalid preset index: 7\r\n"));
}

TEST (PresetManagerTest, MissingFactoryLibraryLeavesAnEmptyListAndAWaitingToast)
{
    TestLibrary library;
    // With no factory folder the manager does not add the built-in patch either, so the list is
    // empty.
    library.factory.deleteRecursively();

    DynamicEqAudioProcessor processor;
    auto& manager = processor.presetManager;

    EXPECT_FALSE (manager.hasFactoryPresets());
    EXPECT_EQ (manager.getNumPresets(), 0);
    EXPECT_TRUE (manager.getCurrentPreset().name.isEmpty());
    // Asking for index 0 of an empty list returns an empty record without the invalid-index error.
    EXPECT_TRUE (manager.getPresetByIndex (0).name.isEmpty());

    ASSERT_EQ (processor.toastManager.getNumToasts(), 1) << "index 0 of an empty library is no error";
    EXPECT_EQ (processor.toastManager.getToast (0)->getMessage(),
               "ERROR: No factory presets found! Please reinstall the plugin.");
    // The toast is queued but not shown until an editor exists.
    EXPECT_FALSE (processor.toastManager.isVisible()) << "it waits for an editor";

    const auto log = library.logFile.loadFileAsString();
    EXPECT_EQ (log.indexOf ("No factory presets found!"), log.lastIndexOf ("No factory presets found!"));
    EXPECT_TRUE (log.contains ("ERROR: No factory presets found! Please reinstall the plugin.\r\n"));

    // The host program list still reports one program, with an empty name, and selecting it must
    // not fail.
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_TRUE (processor.getProgramName (0).isEmpty());
    processor.setCurrentProgram (0);
}

TEST (PresetManagerTest, FactoryFolderWithPresetsRaisesNoToast)
{
    TestLibrary library;
    library.addPreset (true, "One.vpre");

    DynamicEqAudioProcessor processor;
    EXPECT_EQ (processor.toastManager.getNumToasts(), 0);

    const auto snapshot = processor.parameters.copyState();
    // A freshly built processor's state is stamped with version 1.5.4.
    EXPECT_EQ (snapshot["version"].toString(), "1.5.4");
}

TEST (PresetManagerTest, WithoutAFactoryFolderTheFirstUserPresetLoadsItself)
{
    TestLibrary library;
    library.factory.deleteRecursively();
    // The user file is the only preset, so it takes index 0 where the built-in patch would
    // otherwise be.
    library.addPreset (false, "Mine.vpre", presetWithGain);

    DynamicEqAudioProcessor processor;
    auto& manager = processor.presetManager;
    ASSERT_EQ (manager.getNumPresets(), 1);
    ASSERT_EQ (manager.getPresetByIndex (0).name, "Mine");

    manager.loadPreset (0);

    EXPECT_EQ (manager.getCurrentPreset().name, "Mine");
    // Index 0 loads the file, so gain comes from it rather than from defaults.
    EXPECT_FLOAT_EQ (valueOf (processor, "gain"), -7.5f) << "the preset, not the initial patch";
}

// Symbolic links may point back up the library; each real folder is scanned once, and
// only regular files are presets.
TEST (PresetManagerTest, LinksIntoCyclesAndOddEntriesDoNotMultiplyOrStallTheScan)
{
    TestLibrary library;
    library.addPreset (true, "Top.vpre");
    library.addPreset (true, "Sub/Deep.vpre");
    // The assertion inside the lambda only ends the lambda, not the test, if a link cannot be
    // made.
    const auto link
        = [] (const juce::File& target, const juce::File& at) { ASSERT_TRUE (target.createSymbolicLink (at, false)); };

    // Two links point back to the factory root and one points at its own folder. Each would repeat
    // presets or loop if followed blindly.
    link (library.factory, library.factory.getChildFile ("Sub/Back to top"));
    link (library.factory.getChildFile ("Sub"), library.factory.getChildFile ("Sub/Itself"));
    link (library.factory, library.factory.getChildFile ("Loop"));
    // A link to a regular file counts as a preset in its own right.
    link (library.factory.getChildFile ("Top.vpre"), library.factory.getChildFile ("Linked file.vpre"));
    // A folder whose name ends in .vpre is scanned as a folder, so only the file inside it becomes
    // a preset.
    library.factory.getChildFile ("Folder.vpre").createDirectory();
    library.factory.getChildFile ("Folder.vpre/Inside.vpre").replaceWithText ("<orvo version=\"1.5.4\"/>");
    // mkfifo is POSIX-only. It makes a named pipe with a preset extension, which the scan must
    // skip without opening.
    ASSERT_EQ (::mkfifo (library.factory.getChildFile ("Pipe.vpre").getFullPathName().toRawUTF8(), 0600), 0);

    DynamicEqAudioProcessor processor;

    // "Folder.vpre" sorts before "Sub", so Inside precedes Deep, and Top appears once despite the
    // loops.
    EXPECT_EQ (presetNames (processor.presetManager).joinIntoString (","), "Initial Patch,Linked file,Top,Inside,Deep");
}

TEST (PresetManagerTest, ScanOfAPathologicalLibraryIsBounded)
{
    TestLibrary library;
    auto folder = library.factory;

    // Forty folders, each nested inside the last and each holding one preset, so a full scan would
    // give 41 entries with the built-in patch.
    for (int depth = 0; depth < 40; ++depth)
    {
        folder = folder.getChildFile ("d");
        library.addPreset (true, folder.getRelativePathFrom (library.factory) + "/P" + juce::String (depth) + ".vpre");
    }

    DynamicEqAudioProcessor processor;
    const auto count = processor.presetManager.getNumPresets();

    EXPECT_GT (count, 8) << "ordinary nesting is scanned";
    // At least 9 and at most 40 entries: some nesting is scanned, but the scan stops short of the
    // bottom.
    EXPECT_LT (count, 41) << "but not without limit";
}

TEST (PresetManagerTest, UnreadablePresetsSayWhyAndChangeNothing)
{
    TestLibrary library;
    // 5 << 20 is 5242880 characters inside a comment, so the file parses as XML but exceeds the
    // size limit.
    const auto wellFormedButHuge = "<orvo version=\"1.5.4\"><!-- " + juce::String::repeatedString ("x", 5 << 20)
                                   + " --><PARAM id=\"gain\" value=\"-8\"/></orvo>";
    const auto huge = library.addPreset (true, "Huge.vpre", wellFormedButHuge);
    const auto gone = library.addPreset (true, "Gone.vpre", presetWithGain);
    const auto folder = library.addPreset (true, "Folder.vpre", presetWithGain);

    DynamicEqAudioProcessor processor;
    auto& manager = processor.presetManager;

    // The library was scanned while these were still presets.
    gone.deleteFile();
    folder.deleteFile();
    folder.createDirectory();

    const struct
    {
        juce::File file;
        juce::String reason;
    } cases[] = {
        { huge, "the file is 5.0 MB, over the 4.0 MB limit for a preset" },
        { gone, "no such file" },
        { folder, "it is a folder, not a preset file" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        const auto before = valueOf (processor, "gain");

        std::unique_ptr<juce::XmlElement> document;
        // readPresetFile reports the reason as its Result and leaves the document null;
        // loadPresetFile gives the same reason.
        EXPECT_EQ (kolbrith::PresetManager::readPresetFile (c.file, document).getErrorMessage(), c.reason);
        EXPECT_EQ (document, nullptr);
        EXPECT_EQ (manager.loadPresetFile (c.file).getErrorMessage(), c.reason);

        // From the browser or the host's program list: a toast says why.
        const auto numToasts = processor.toastManager.getNumToasts();
        // Finds the entry's index through the tree: the factory folder node, then the child whose
        // path matches the file.
        const auto index = manager.getPresetTree()
                               .getChildWithName ("f_factory")
                               .getChildWithProperty ("path", c.file.getFullPathName())["preset_index"];
        manager.loadPreset (index);

        ASSERT_EQ (processor.toastManager.getNumToasts(), numToasts + 1);
        EXPECT_EQ (processor.toastManager.getToast (numToasts)->getMessage(),
                   "ERROR: Couldn't load preset \"" + c.file.getFileNameWithoutExtension() + "\": " + c.reason);
        // A failed load leaves gain exactly where it was.
        EXPECT_EQ (valueOf (processor, "gain"), before);
    }
}
