/*
 * Drives the settings dialog and the Settings helpers against real settings files in private
 * folders. A chosen scale must be written at once and reach a second PropertiesFile on the same
 * file through its own timers, which the tests drive by pumping messages. Save failures are
 * explained from whether the file and its folder exist and from a write-access predicate.
 * Unreadable values fall back to scale 1.0 and the default theme, a processor sets aside a corrupt
 * file, and the panel layout is checked in pixels.
 */
#include "family/editor/SettingsModal.h"
#include "family/editor/ToastManager.h"
#include "family/processor/KolbrithPaths.h"
#include "plugin/DynamicEqAudioProcessor.h"
#include "tests/MessagePump.h"
#include "tests/TestLibrary.h"
#include "tests/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace orvotest;

namespace
{
/** A settings file in a private folder, as one plug-in instance holds it. */
struct SettingsFixture : ::testing::Test
{
    juce::File folder = juce::File::createTempFile ("orvo-settings");
    juce::File file = folder.getChildFile ("Kolbrith/Orvo/settings.settings");

    SettingsFixture() { file.getParentDirectory().createDirectory(); }
    ~SettingsFixture() override { folder.deleteRecursively(); }

    // Each call reads the file afresh from disk, so a new instance shows what was really saved
    // rather than what another instance holds in memory.
    std::unique_ptr<juce::PropertiesFile> open() const
    {
        return std::make_unique<juce::PropertiesFile> (file, juce::PropertiesFile::Options());
    }

    InstalledLookAndFeel lookAndFeel;
    kolbrith::ToastManager toasts;
};

/** Counts the change messages of a settings file: what makes an editor re-apply it. */
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
    int changes = 0;
};

/** A dialog that answers write-access questions from a table, whoever runs the test. */
struct DialogWithAccess : kolbrith::SettingsModal
{
    using kolbrith::SettingsModal::SettingsModal;
    // Reports no write access only for paths listed in readOnly; with an empty list every path
    // counts as writable, whatever the real permissions.
    bool hasWriteAccess (const juce::File& f) const override { return ! readOnly.contains (f.getFullPathName()); }
    juce::StringArray readOnly;
};
} // namespace

TEST_F (SettingsFixture, AChosenScaleIsSavedAtOnceAndReachesAnotherInstanceWithinASecond)
{
    auto mine = open();
    auto theirs = open();
    kolbrith::SettingsModal dialog (mine.get(), &toasts);
    kolbrith::SettingsModal other (theirs.get(), &toasts);
    EXPECT_EQ (dialog.scaleSelector.getSelectedId(), 3) << "nothing stored yet: 1.0, \"Normal\"";
    EXPECT_EQ (dialog.themeSelector.getParentComponent(), nullptr) << "the theme selector is not shown";

    ChangeCounter otherEditor;
    theirs->addChangeListener (&otherEditor);
    pumpMessages (50); // let the file's own timers settle

    // Selector id 5 stands for scale 1.5, as the next two checks show.
    dialog.scaleSelector.setSelectedId (5, juce::sendNotificationSync); // "Bigger"
    EXPECT_EQ (open()->getValue ("scale"), "1.5") << "written at once";
    // Nothing left pending means the write succeeded in the same call, with no timer involved.
    EXPECT_FALSE (mine->needsToBeSaved());

    // 1300 ms gives the other instance's file-watching timers more than the one second the test
    // allows for the change to arrive.
    pumpMessages (1300);
    EXPECT_EQ (other.scaleSelector.getSelectedId(), 5);
    EXPECT_DOUBLE_EQ (theirs->getDoubleValue ("scale"), 1.5);
    EXPECT_GE (otherEditor.changes, 1) << "the other editor is told to re-apply";

    // A hand edit of the theme reaches the other instance too.
    const auto edited = open();
    // A third instance stands in for a hand edit: it writes the file directly, without going
    // through any dialog.
    edited->setValue ("theme", "Neon");
    edited->saveIfNeeded();
    otherEditor.changes = 0;
    pumpMessages (1300);
    EXPECT_EQ (kolbrith::Settings::getThemeName (*theirs), "Neon");
    EXPECT_GE (otherEditor.changes, 1);
    EXPECT_EQ (other.themeSelector.getSelectedId(), 0) << "not one of the selector's two themes";

    // otherEditor is declared after theirs and so is destroyed first; it is unregistered here so
    // theirs never keeps a pointer to it.
    theirs->removeChangeListener (&otherEditor);
}

TEST_F (SettingsFixture, SaveFailuresAreExplainedInTheLog)
{
    const auto parent = file.getParentDirectory();
    const auto grandparent = parent.getParentDirectory();

    struct Case
    {
        const char* what;
        bool fileExists, parentExists;
        juce::StringArray readOnly;
        juce::StringArray expected;
    };

    // Each case rebuilds the folder and file from its two flags, marks paths read-only through the
    // predicate, and lists the lines expected after the common heading.
    const Case cases[] = {
        { "read-only file",
          true,
          true,
          { file.getFullPathName() },
          { "   ...Settings file has no write access", "   ...Parent folder has write access" } },
        { "read-only folder",
          true,
          true,
          { parent.getFullPathName() },
          { "   ...Settings file has write access", "   ...Parent folder has no write access" } },
        { "missing folder that cannot be created",
          false,
          false,
          { grandparent.getFullPathName() },
          { "   ...Settings file doesn't exist",
            "   ...Parent folder doesn't exist, and cannot be created as we have no write access" } },
        { "missing folder that could be created", false, false, {}, { "   ...Settings file doesn't exist" } },
    };

    for (const auto& c : cases)
    {
        // Deleting the parent also removes the file inside it, so every case starts with neither
        // and builds only what its flags ask for.
        parent.deleteRecursively();

        if (c.parentExists)
            parent.createDirectory();

        if (c.fileExists)
            file.replaceWithText ("<?xml version=\"1.0\"?><PROPERTIES/>");

        auto expected = c.expected;
        expected.insert (0, "Unable to save the custom settings...");
        // The predicate works like DialogWithAccess: a path is writable unless the case lists it.
        const auto access = [&c] (const juce::File& f) { return ! c.readOnly.contains (f.getFullPathName()); };
        EXPECT_EQ (kolbrith::Settings::describeSaveFailure (file, access), expected) << c.what;
    }
}

TEST_F (SettingsFixture, AFailedSaveFromTheDialogLogsItsReasonsAndKeepsTheValue)
{
    // A folder where the file should be: no user, root included, can save there.
    file.createDirectory();
    // The settings path is now a folder, so the save cannot write the file whatever the
    // permissions say.
    auto settings = open();
    DialogWithAccess dialog (settings.get(), &toasts);

    const LogCapture log;
    dialog.scaleSelector.setSelectedId (2, juce::sendNotificationSync);

    // With a folder where the file should be, the file counts as missing, while the override still
    // reports the parent as writable.
    EXPECT_EQ (log.lines,
               juce::StringArray ({ "Unable to save the custom settings...", "   ...Settings file doesn't exist",
                                    "   ...Parent folder has write access" }));
    EXPECT_DOUBLE_EQ (settings->getDoubleValue ("scale"), 0.75) << "kept in memory";
    // The failed value stays pending, so the next change triggers another save attempt.
    EXPECT_TRUE (settings->needsToBeSaved()) << "tried again on the next change";
}

// JUCE saves through a temporary file renamed over the old one, so a read-only file
// alone does not stop a save; a read-only folder does.
TEST_F (SettingsFixture, AReadOnlySettingsFolderIsReportedWhenPermissionsApply)
{
    // Root ignores the folder's read-only flag, so the save would succeed and the log would be
    // empty.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";

    file.replaceWithText ("<?xml version=\"1.0\"?><PROPERTIES/>");
    const auto parent = file.getParentDirectory();
    parent.setReadOnly (true);
    auto settings = open();
    kolbrith::SettingsModal dialog (settings.get(), &toasts);

    const LogCapture log;
    // Id 4 is scale 1.25, as getScaleId shows further down.
    dialog.scaleSelector.setSelectedId (4, juce::sendNotificationSync);
    // Write access is restored before the checks, so the fixture's destructor can still delete the
    // folder.
    parent.setReadOnly (false);

    EXPECT_EQ (log.lines,
               juce::StringArray ({ "Unable to save the custom settings...", "   ...Settings file has write access",
                                    "   ...Parent folder has no write access" }));
}

TEST_F (SettingsFixture, UnusableSettingsGiveScaleOneAndTheDefaultTheme)
{
    struct Case
    {
        const char* what;
        juce::String content;
        bool logged;
    };

    // Only the scale values that are present but unusable are expected to leave a log line, one
    // each; content that is not a settings file logs nothing here.
    const Case cases[] = {
        { "not XML", "\x01\x02 this is not a settings file", false },
        { "no number", R"(<PROPERTIES><VALUE name="scale" val="big"/></PROPERTIES>)", true },
        { "negative", R"(<PROPERTIES><VALUE name="scale" val="-2"/></PROPERTIES>)", true },
        { "enormous", R"(<PROPERTIES><VALUE name="scale" val="1e9"/></PROPERTIES>)", true },
        { "zero", R"(<PROPERTIES><VALUE name="scale" val="0"/></PROPERTIES>)", true },
    };

    for (const auto& c : cases)
    {
        file.replaceWithText (c.content);
        const LogCapture log;
        const auto settings = open();

        EXPECT_DOUBLE_EQ (kolbrith::Settings::getScale (*settings), 1.0) << c.what;
        EXPECT_EQ (kolbrith::Settings::getThemeName (*settings), "Default") << c.what;
        EXPECT_EQ (log.lines.size(), c.logged ? 1 : 0) << c.what;
    }

    file.replaceWithText (R"(<PROPERTIES><VALUE name="scale" val="0.8"/></PROPERTIES>)");
    EXPECT_DOUBLE_EQ (kolbrith::Settings::getScale (*open()), 0.8) << "a hand-written scale applies unchanged";
    // 0.8 matches no selector entry, so its id is 0 and no item is shown selected, although the
    // scale itself still applies.
    EXPECT_EQ (kolbrith::Settings::getScaleId (0.8), 0);
    EXPECT_EQ (kolbrith::Settings::getScaleId (1.25), 4);
}

TEST (SettingsProcessorTest, AnUnreadableSettingsFileIsLoggedAndReadsAsDefaults)
{
    // TestLibrary points XDG_CONFIG_HOME at its own temporary folder for the whole test.
    const TestLibrary library;

    for (const auto folderInstead : { false, true })
    {
        const auto settings = kolbrith::KolbrithPaths::getSettingsFile();
        // Clears whichever kind of entry the previous pass left behind, file or folder.
        settings.deleteRecursively();
        settings.getParentDirectory().createDirectory();

        if (folderInstead)
            settings.createDirectory();
        else
            settings.replaceWithText ("\x01 garbage");

        {
            // The processor lives only in this block, so it is gone before the log and the
            // set-aside file are read.
            DynamicEqAudioProcessor processor;
            EXPECT_DOUBLE_EQ (kolbrith::Settings::getScale (processor.settingsFile), 1.0);
            EXPECT_EQ (kolbrith::Settings::getThemeName (processor.settingsFile), "Default");
        }

        // Text that is not a settings file is kept aside for the user; a folder stays put.
        const auto log = kolbrith::KolbrithPaths::getLogFile().loadFileAsString();
        const auto setAside = kolbrith::Settings::getSetAsideFile (settings);
        EXPECT_TRUE (folderInstead ? log.contains ("Unable to read the custom settings, using the defaults: "
                                                   + settings.getFullPathName())
                                   : log.contains ("set aside as " + setAside.getFullPathName()))
            << folderInstead;
        // The set-aside copy holds the original text only when a file was there; a folder leaves
        // nothing to copy.
        EXPECT_EQ (setAside.loadFileAsString() == "\x01 garbage", ! folderInstead);
        // Deleting the log, the entry and its copy lets the second pass check only its own
        // messages.
        kolbrith::KolbrithPaths::getLogFile().deleteFile();
        settings.deleteRecursively();
        setAside.deleteFile();
    }
}

TEST_F (SettingsFixture, ThePanelStartsHundredPixelsDownUnlessTheWindowIsTooShort)
{
    auto settings = open();
    kolbrith::SettingsModal dialog (settings.get(), &toasts);

    dialog.setSize (600, 630);
    // Child 0 is the panel: 380 by 145, placed 100 pixels down in a 630-pixel window.
    EXPECT_EQ (dialog.getChildComponent (0)->getBounds(), juce::Rectangle<int> (130, 100, 380, 145));
    EXPECT_EQ (dialog.versionLabel.getBounds(), juce::Rectangle<int> (150, 116, 340, 20));
    EXPECT_EQ (dialog.versionLabel.getText(), "v1.5.4");
    EXPECT_EQ (dialog.scaleCaption.getBounds(), juce::Rectangle<int> (150, 170, 150, 20));
    EXPECT_EQ (dialog.scaleSelector.getBounds(), juce::Rectangle<int> (340, 170, 150, 20));
    EXPECT_EQ (dialog.logButton.getBounds(), juce::Rectangle<int> (245, 210, 150, 20));

    // The panel ends at 100 + 145 = 245, so a 246-pixel window still fits it at y 100.
    dialog.setSize (600, 246);
    EXPECT_EQ (dialog.getChildComponent (0)->getY(), 100);
    dialog.setSize (600, 245);
    // At 245 it moves up to y 50 and is centred across the width: (600 − 380) / 2 = 110.
    EXPECT_EQ (dialog.getChildComponent (0)->getBounds(), juce::Rectangle<int> (110, 50, 380, 145));
}
