/*
 * Checks saving presets and the save dialog. promptUserToSave asks a dialog launcher for a file;
 * the fixture replaces that launcher with one that records the offered file and answers at once
 * with a chosen file, where an empty file means cancel. A good write lists the file if it lies in
 * a library, makes it current, tells preset listeners and the host, and shows a toast. A failed
 * write leaves the old file and the current preset alone. SavePresetModal is tested for its input
 * filters, for preparing the user folder when shown, and for its layout.
 */
#include "family/presets/SavePresetModal.h"
#include "plugin/DynamicEqAudioProcessor.h"
#include "tests/FileSizeLimit.h"
#include "tests/LogCapture.h"
#include "tests/MessagePump.h"
#include "tests/TestLibrary.h"
#include "tests/plugin/ProcessorTestHelpers.h"
#include "tests/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace orvotest;

namespace
{
struct SaveCounter : kolbrith::PresetManager::Listener, juce::AudioProcessorListener
{
    // Records the saved preset's path, so a test can check that exactly one announcement was made
    // and for which file.
    void presetSaved (const kolbrith::Preset& current) override { saved.add (current.path); }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    // Counts host notifications, which saving triggers through the processor.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { ++hostNotified; }

    juce::StringArray saved;
    int hostNotified = 0;
};

/** A processor on a private library whose save dialog answers with a chosen file. */
struct SaveFixture : ::testing::Test
{
    SaveFixture()
    {
        // Added before the processor is built, so that both presets are in the scanned list.
        library.addPreset (true, "Vocals/De-ess.vpre", R"(<orvo version="1.5.4"><PARAM id="gain" value="-6"/></orvo>)");
        library.addPreset (false, "Drums/Old Kick.vpre");
        processor = std::make_unique<DynamicEqAudioProcessor>();
        // Set before any save. The lambda answers synchronously, so a save has finished by the
        // time save() returns.
        manager().setSaveDialogLauncher (
            [this] (const juce::File& initialFile, std::function<void (const juce::File&)> onChosen)
            {
                offeredFile = initialFile;
                onChosen (answer);
            });
        manager().addListener (&counter);
        processor->addListener (&counter);
    }

    ~SaveFixture() override
    {
        // Removed in reverse order of registration, while the processor still exists.
        processor->removeListener (&counter);
        manager().removeListener (&counter);
    }

    kolbrith::PresetManager& manager() { return processor->presetManager; }

    void save (const juce::File& chosen, const juce::String& name = "My Sound")
    {
        answer = chosen;
        // Passes name, description, categories and author; only the name seeds the file the dialog
        // offers.
        manager().promptUserToSave (name, "Softer esses", "Vocal,Tools", "Ana");
    }

    juce::StringArray toastTexts() const
    {
        juce::StringArray texts;

        for (int i = 0; i < processor->toastManager.getNumToasts(); ++i)
            texts.add (processor->toastManager.getToast (i)->getMessage());

        return texts;
    }

    // Compares full paths, so a file of the same name in another folder does not count.
    bool isListed (const juce::File& file)
    {
        for (int i = 0; i < manager().getNumPresets(); ++i)
            if (manager().getPresetByIndex (i).path == file.getFullPathName())
                return true;

        return false;
    }

    TestLibrary library;
    std::unique_ptr<DynamicEqAudioProcessor> processor;
    SaveCounter counter;
    juce::File answer, offeredFile;
};
} // namespace

TEST_F (SaveFixture, SavedPresetsAreListedCurrentAndAnnounced)
{
    const auto inUser = library.userPresets.getChildFile ("My Sound.vpre");
    const auto inSubfolder = library.userPresets.getChildFile ("Drums/Kick Fix.vpre");

    for (const auto& file : { inUser, inSubfolder })
    {
        counter.saved.clear();
        save (file);

        // The dialog is offered the typed name inside the user folder, without an extension.
        EXPECT_EQ (offeredFile, library.userPresets.getChildFile ("My Sound"))
            << "the dialog starts in the user folder";
        ASSERT_TRUE (file.existsAsFile());
        EXPECT_TRUE (isListed (file));
        EXPECT_EQ (manager().getCurrentPreset().path, file.getFullPathName());
        EXPECT_EQ (counter.saved, juce::StringArray (file.getFullPathName()));
        EXPECT_EQ (toastTexts().strings.getLast(), "Preset saved");
    }

    // At least one host notification per save, two in all.
    EXPECT_GE (counter.hostNotified, 2);

    // In the library tree, under its folder.
    const auto user = manager().getPresetTree().getChildWithName ("f_user");
    const auto drums = user.getChildWithName ("f_drums");
    EXPECT_TRUE (drums.getChildWithProperty ("path", inSubfolder.getFullPathName()).isValid());
}

TEST_F (SaveFixture, TheFileHoldsTheStateAndTextsButNoPresetPath)
{
    setParameter (*processor, "gain", 7.5f);
    juce::MemoryBlock hostState;
    // The host state call writes a preset_path onto the state tree; the saved file must not carry
    // it.
    processor->getStateInformation (hostState); // sets preset_path on the state tree

    const auto file = library.userPresets.getChildFile ("Bright.vpre");
    save (file);

    const auto text = file.loadFileAsString();
    // An XML header followed by a blank line, then the root element, all with CR LF line ends.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<orvo")) << text;
    EXPECT_FALSE (text.contains ("preset_path"));
    // Dropping every CR LF must leave no bare newline behind.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "CR LF line ends only";

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("author"), "Ana");
    EXPECT_EQ (xml->getStringAttribute ("description"), "Softer esses");
    EXPECT_EQ (xml->getStringAttribute ("categories"), "Vocal,Tools");

    bool foundGain = false;

    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        if (param->getStringAttribute ("id") == "gain")
            foundGain = juce::approximatelyEqual (param->getDoubleAttribute ("value"), 7.5);

    EXPECT_TRUE (foundGain);
}

TEST_F (SaveFixture, OutsideBothLibrariesTheFileIsWrittenButNotListed)
{
    const auto before = manager().getCurrentPreset().path;
    // A folder under the test root that is neither the factory nor the user library.
    const auto elsewhere = library.root.getChildFile ("elsewhere/Loose.vpre");
    elsewhere.getParentDirectory().createDirectory();

    save (elsewhere);

    EXPECT_TRUE (elsewhere.existsAsFile());
    EXPECT_FALSE (isListed (elsewhere));
    // An unlisted file does not become current, so the previous path stays.
    EXPECT_EQ (manager().getCurrentPreset().path, before);
}

TEST_F (SaveFixture, OverwritingReplacesTheFileWhichIsListedOnce)
{
    const auto existing = library.userPresets.getChildFile ("Drums/Old Kick.vpre");
    save (existing);

    EXPECT_TRUE (existing.loadFileAsString().contains ("Softer esses"));
    int listed = 0;

    for (int i = 0; i < manager().getNumPresets(); ++i)
        listed += manager().getPresetByIndex (i).path == existing.getFullPathName() ? 1 : 0;

    EXPECT_EQ (listed, 1);
    EXPECT_EQ (manager().getCurrentPreset().path, existing.getFullPathName());
}

TEST_F (SaveFixture, AFailedWriteLeavesTheOldFileWholeAndSaysSo)
{
    const auto existing = library.userPresets.getChildFile ("Drums/Old Kick.vpre");
    const auto oldText = existing.loadFileAsString();
    const auto current = manager().getCurrentPreset().path;

    {
        // Limits written file size to 64 bytes for this scope, so the save cannot complete.
        const FileSizeLimit diskFull (64);
        save (existing);
    }

    EXPECT_EQ (existing.loadFileAsString(), oldText);
    // The folder holds exactly one file, so anything written on the way was removed.
    EXPECT_EQ (existing.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary left";
    EXPECT_EQ (toastTexts(), juce::StringArray ("ERROR: Couldn't save preset!"));
    EXPECT_TRUE (counter.saved.isEmpty());
    EXPECT_EQ (manager().getCurrentPreset().path, current);

    // Names and places the file system refuses, root or not.
    const juce::File refused[] = {
        library.userPresets.getChildFile ("Drums"),
        library.userPresets.getChildFile (juce::String::repeatedString ("x", 300) + ".vpre"),
        library.userPresets.getChildFile ("No Such Folder/Name.vpre"),
    };

    for (const auto& file : refused)
        save (file);

    // The earlier failure plus one error toast for each refused target gives four.
    EXPECT_EQ (toastTexts().size(), 4);
    EXPECT_TRUE (counter.saved.isEmpty());
    EXPECT_TRUE (library.userPresets.getChildFile ("Drums").isDirectory());
}

TEST_F (SaveFixture, ACancelledDialogChangesNothing)
{
    const auto before = manager().getNumPresets();
    // An empty file is what the launcher returns for a cancelled dialog.
    save (juce::File());

    EXPECT_EQ (manager().getNumPresets(), before);
    EXPECT_TRUE (counter.saved.isEmpty());
    EXPECT_EQ (processor->toastManager.getNumToasts(), 0);
}

namespace
{
/** The dialog, answering write-access questions from a table whoever runs the test. */
struct DialogWithAccess : kolbrith::SavePresetModal
{
    using kolbrith::SavePresetModal::SavePresetModal;
    // Answers from the readOnly list by full path instead of the real file system, so permission
    // cases do not depend on the account running the test.
    bool hasWriteAccess (const juce::File& f) const override { return ! readOnly.contains (f.getFullPathName()); }
    juce::StringArray readOnly;
};

struct DialogFixture : SaveFixture
{
    InstalledLookAndFeel lookAndFeel;
};
} // namespace

TEST_F (DialogFixture, FieldsRefuseCharactersOutsideTheirSetAndPastTheirLength)
{
    kolbrith::SavePresetModal dialog (&manager(), &processor->toastManager);

    // The name field stops at 40 characters.
    dialog.nameField.insertTextAtCaret (juce::String::repeatedString ("a", 45));
    EXPECT_EQ (dialog.nameField.getText().length(), 40);

    dialog.nameField.clear();
    dialog.nameField.insertTextAtCaret ("Kick/Snare: v2 (old)_ä.");
    // Slash, colon, the accented letter and the dot are dropped; letters, digits, spaces, brackets
    // and underscore stay.
    EXPECT_EQ (dialog.nameField.getText(), "KickSnare v2 (old)_");

    dialog.categoriesField.insertTextAtCaret ("Drums, Bus 2");
    // The categories field keeps letters and commas only, so " " and "2" are removed.
    EXPECT_EQ (dialog.categoriesField.getText(), "Drums,Bus");
}

TEST_F (DialogFixture, OpeningPreparesTheUserFolderAndClearsTheFields)
{
    // Deleted so that showing the dialog has to create it.
    library.userPresets.deleteRecursively();
    DialogWithAccess dialog (&manager(), &processor->toastManager);
    // Stale text that showing the dialog must clear.
    dialog.nameField.setText ("Left over");

    const LogCapture log;
    dialog.setVisible (true);

    EXPECT_TRUE (library.userPresets.isDirectory());
    EXPECT_TRUE (log.lines.contains ("Creating user preset folder: " + library.userPresets.getFullPathName()));
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_EQ (dialog.nameField.getText(), "");

    // Saving keeps the dialog open (the editor closes it when told); reopened, it is fresh.
    answer = library.userPresets.getChildFile ("First.vpre");
    dialog.nameField.setText ("First");
    dialog.authorField.setText ("Ana");
    // The button click is delivered through the message loop, so messages are pumped before the
    // file is checked.
    dialog.saveButton.triggerClick();
    pumpMessages (50);
    EXPECT_TRUE (answer.existsAsFile());
    dialog.setVisible (false);
    dialog.setVisible (true);
    EXPECT_EQ (dialog.nameField.getText(), "");
    // The name is cleared on reopening, but the author field keeps its last value.
    EXPECT_EQ (dialog.authorField.getText(), "Ana") << "the last author is offered again";

    // A folder that exists but cannot be written: said, and the dialog opens anyway.
    dialog.setVisible (false);
    // The folder exists but is reported as unwritable.
    dialog.readOnly.add (library.userPresets.getFullPathName());
    dialog.setVisible (true);
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_TRUE (toastTexts().contains ("ERROR: Unable to write to user preset folder: "
                                        + library.userPresets.getFullPathName()));
}

TEST_F (DialogFixture, AUserFolderThatCannotBeCreatedIsExplainedAndTheDialogCloses)
{
    // The maker's folder is a file, so nothing can be made inside it, root or not.
    const auto productFolder = library.userPresets.getParentDirectory();
    const auto companyFolder = productFolder.getParentDirectory();
    library.userPresets.deleteRecursively();
    productFolder.deleteRecursively();
    // A file where the product folder should be, so the user folder cannot be created beneath it.
    productFolder.replaceWithText ("not a folder");

    DialogWithAccess dialog (&manager(), &processor->toastManager);
    // Both parents report no write access, so each gets its own toast.
    dialog.readOnly = { companyFolder.getFullPathName(), productFolder.getFullPathName() };
    dialog.setVisible (true);

    // When the user folder cannot be created, the dialog hides itself.
    EXPECT_FALSE (dialog.isVisible());
    const auto texts = toastTexts();
    ASSERT_EQ (texts.size(), 3);
    EXPECT_TRUE (texts[0].startsWith ("ERROR: Unable to create user preset folder: ")) << texts[0];
    // The first toast continues past its prefix with the folder it tried to make.
    EXPECT_GT (texts[0].length(), juce::String ("ERROR: Unable to create user preset folder: ").length());
    EXPECT_EQ (texts[1],
               "ERROR: No permission to write to top-level presets folder: " + companyFolder.getFullPathName());
    EXPECT_EQ (texts[2],
               "ERROR: No permission to write to exisitng Kolbrith preset folder: " + productFolder.getFullPathName());
}

TEST_F (DialogFixture, ThePanelStartsHundredPixelsDownUnlessTheWindowIsTooShort)
{
    kolbrith::SavePresetModal dialog (&manager(), &processor->toastManager);
    // This dialog stays open when clicked outside.
    EXPECT_FALSE (dialog.closeOnOutsideClick);

    dialog.setSize (600, 630);
    // At height 630 the panel (child 0) is 380 by 270 at y 100, and each field is inset 20 from
    // its edges (150 = 130 + 20, 340 = 380 - 40).
    EXPECT_EQ (dialog.getChildComponent (0)->getBounds(), juce::Rectangle<int> (130, 100, 380, 270));
    EXPECT_EQ (dialog.nameLabel.getBounds(), juce::Rectangle<int> (150, 170, 340, 20));
    EXPECT_EQ (dialog.descriptionField.getBounds(), juce::Rectangle<int> (150, 240, 340, 20));
    EXPECT_EQ (dialog.authorField.getBounds(), juce::Rectangle<int> (330, 290, 160, 20));
    EXPECT_EQ (dialog.cancelButton.getBounds(), juce::Rectangle<int> (150, 330, 150, 20));
    EXPECT_EQ (dialog.saveButton.getBounds(), juce::Rectangle<int> (340, 330, 150, 20));

    dialog.setSize (600, 371);
    // At height 371 the 270-pixel panel still fits below y 100, since 100 + 270 = 370 is less than
    // 371.
    EXPECT_EQ (dialog.getChildComponent (0)->getY(), 100);
    dialog.setSize (600, 370);
    // At height 370 the panel is centred instead: x = (600 - 380) / 2 = 110 and y = (370 - 270) /
    // 2 = 50.
    EXPECT_EQ (dialog.getChildComponent (0)->getBounds(), juce::Rectangle<int> (110, 50, 380, 270));
}
