/*
 * Checks that DynamicEqAudioProcessor instances share one scanned preset library instead of each
 * keeping its own copy. A later instance reuses the first scan until a preset folder changes. The
 * instance created after that change scans again, and the instances already open take that new
 * scan once messages are pumped. A save in one instance reaches every other instance. The
 * fixture's TestLibrary puts presets passed with true in the factory folder and presets passed
 * with false in the user folder, and LibraryWatcher counts which notifications each instance
 * sends.
 */
#include "plugin/DynamicEqAudioProcessor.h"
#include "tests/MessagePump.h"
#include "tests/TestLibrary.h"

#include <gtest/gtest.h>

using orvotest::TestLibrary;

namespace
{
// Listens to both a preset manager and a processor, so one watcher can count library notifications
// and host-facing program-list changes for the same instance.
struct LibraryWatcher : kolbrith::PresetManager::Listener, juce::AudioProcessorListener
{
    void presetSaved (const kolbrith::Preset&) override { ++saves; }
    void presetLibraryChanged() override { ++libraryChanges; }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // Only processor changes that set programChanged are counted, so the test can expect
        // exactly one program-list change and ignore other change notifications.
        programListChanges += details.programChanged ? 1 : 0;
    }

    int saves = 0, libraryChanges = 0, programListChanges = 0;
};

// Reads the names in index order, so comparing two results also checks that both instances sort
// presets the same way.
juce::StringArray presetNames (const kolbrith::PresetManager& manager)
{
    juce::StringArray names;

    for (int i = 0; i < manager.getNumPresets(); ++i)
        names.add (manager.getPresetByIndex (i).name);

    return names;
}

struct SharedPresetLibraryTest : ::testing::Test
{
    SharedPresetLibraryTest()
    {
        library.addPreset (true, "Vocals/De-ess.vpre");
        library.addPreset (false, "Drums/Kick.vpre");
        // Called before any processor exists, so the first instance scans a library that is
        // already complete.
        library.settle();
    }

    TestLibrary library;
};
} // namespace

TEST_F (SharedPresetLibraryTest, LaterInstancesTakeTheFirstScanUntilAFolderChanges)
{
    DynamicEqAudioProcessor first, second;

    EXPECT_EQ (first.presetManager.getPresetTree(), second.presetManager.getPresetTree())
        << "the second instance holds the first one's library, not a copy";

    // A preset dropped into a folder by hand: the next instance scans again and sees it,
    // and the instances already open take that scan too.
    library.addPreset (false, "Drums/Snare.vpre");
    // The expected order puts "Initial Patch" first, then the factory preset, then the user
    // presets sorted by name.
    DynamicEqAudioProcessor third;
    const juce::StringArray expected { "Initial Patch", "De-ess", "Kick", "Snare" };
    EXPECT_EQ (presetNames (third.presetManager), expected);

    // The instances opened earlier learn of the new scan through messages, so their checks come
    // after the pump.
    orvotest::pumpMessages (50);

    for (auto* processor : { &first, &second })
    {
        EXPECT_EQ (presetNames (processor->presetManager), expected);
        EXPECT_EQ (processor->presetManager.getPresetTree(), third.presetManager.getPresetTree());
    }
}

TEST_F (SharedPresetLibraryTest, ASaveReachesEveryInstanceWhichKeepsItsOwnPresetAndTellsItsHost)
{
    DynamicEqAudioProcessor saving, other;
    LibraryWatcher savingWatcher, otherWatcher;
    saving.presetManager.addListener (&savingWatcher);
    other.presetManager.addListener (&otherWatcher);
    other.addListener (&otherWatcher);

    const auto kick = library.userPresets.getChildFile ("Drums/Kick.vpre");
    ASSERT_TRUE (other.presetManager.loadPresetFile (kick).wasOk());
    // Index 2 here is "Initial Patch" (0), then "De-ess" (1), then "Kick" (2).
    ASSERT_EQ (other.presetManager.getCurrentPreset().index, 2);
    ASSERT_EQ (saving.presetManager.getCurrentPreset().index, 0);

    // Sorted before the kick, so the kick's number moves up by one.
    ASSERT_TRUE (saving.presetManager.savePresetFile (library.userPresets.getChildFile ("Drums/Hat.vpre"),
                                                      "<orvo version=\"1.5.4\"/>"));
    orvotest::pumpMessages (50);

    const juce::StringArray expected { "Initial Patch", "De-ess", "Hat", "Kick" };
    EXPECT_EQ (presetNames (saving.presetManager), expected);
    EXPECT_EQ (presetNames (other.presetManager), expected);
    EXPECT_EQ (saving.presetManager.getPresetTree(), other.presetManager.getPresetTree());

    EXPECT_EQ (saving.presetManager.getCurrentPreset().name, "Hat") << "the saved file becomes current where saved";
    EXPECT_EQ (other.presetManager.getCurrentPreset().name, "Kick");
    // Hat sorts before Kick, so Kick moves from number 2 to 3 and the program number follows it.
    EXPECT_EQ (other.getCurrentProgram(), 3) << "the same preset under its new number";

    // The saving instance reports a save and no library change; the other instance reports only a
    // library change, along with one program-list change to its host.
    EXPECT_EQ (savingWatcher.saves, 1);
    EXPECT_EQ (savingWatcher.libraryChanges, 0);
    EXPECT_EQ (otherWatcher.saves, 0);
    EXPECT_EQ (otherWatcher.libraryChanges, 1);
    EXPECT_EQ (otherWatcher.programListChanges, 1);

    // The watchers are declared after the processors and so are destroyed first, which is why they
    // must be removed here.
    other.removeListener (&otherWatcher);
    other.presetManager.removeListener (&otherWatcher);
    saving.presetManager.removeListener (&savingWatcher);
}

TEST (SharedPresetLibraryWithoutUserFolderTest, IsSharedUntilTheFolderAppears)
{
    TestLibrary library;
    library.addPreset (true, "De-ess.vpre");
    library.settle();
    // Only a factory preset exists, so the user folder has not been created yet.
    ASSERT_FALSE (library.userPresets.exists());

    DynamicEqAudioProcessor first, second;
    EXPECT_EQ (first.presetManager.getPresetTree(), second.presetManager.getPresetTree());

    library.addPreset (false, "Mine.vpre");
    DynamicEqAudioProcessor third;
    EXPECT_EQ (presetNames (third.presetManager), juce::StringArray ({ "Initial Patch", "De-ess", "Mine" }));
}
