/*
 * Exercises the plugin editor against a processor built by the fixture, checking its fixed size
 * and control bounds, which controls are enabled for given parameter settings, how control-state
 * updates coalesce across threads, the top bar's preset arrows, selector, browser and save dialog,
 * the toasts for a missing manual, the editor scale taken from the settings file and the host, and
 * the look-and-feel shared by open editors. EditorFixture builds the processor in its constructor
 * and opens the editor only on request. TopBarFixture adds three factory presets to the library
 * and then builds the processor again, so its preset manager sees them.
 */
#include "family/lookandfeel/ThemeColourIds.h"
#include "family/processor/KolbrithPaths.h"
#include "plugin/editor/DynamicEqAudioProcessorEditor.h"
#include "tests/LogCapture.h"
#include "tests/MessagePump.h"
#include "tests/TestLibrary.h"
#include "tests/plugin/ProcessorTestHelpers.h"

#include <thread>

using namespace orvotest;

namespace
{
// Counts presetLoaded notifications, so a test can tell a real load apart from the selector merely
// following a load made elsewhere.
struct LoadCounter : kolbrith::PresetManager::Listener
{
    void presetLoaded (const kolbrith::Preset&) override { ++loads; }
    int loads = 0;
};

// The library member is declared first, so it exists before makeProcessor runs in the constructor
// body. Members are destroyed in reverse order: editor, then processor, then library.
struct EditorFixture : ::testing::Test
{
    EditorFixture()
    {
        // The log is captured only while the processor is built, which keeps construction messages
        // out of the test output.
        const LogCapture quiet;
        processor = makeProcessor();
    }

    ~EditorFixture() override { editor.reset(); }

    DynamicEqAudioProcessorEditor& openEditor()
    {
        const LogCapture quiet; // the built-in themes' missing keys are tested elsewhere
        // The static_cast relies on this processor always creating a
        // DynamicEqAudioProcessorEditor. The fixture owns the result, so the editor is destroyed
        // with the fixture and not by the processor.
        editor.reset (static_cast<DynamicEqAudioProcessorEditor*> (processor->createEditorIfNeeded()));
        return *editor;
    }

    // Returns the first direct child of the editor that is a TopBar, or nullptr if there is none.
    // Tests assert on nullptr before using it, and openEditor must be called first because editor
    // is dereferenced here.
    kolbrith::TopBar* topBar() const
    {
        for (auto* child : editor->getChildren())
            if (auto* bar = dynamic_cast<kolbrith::TopBar*> (child))
                return bar;

        return nullptr;
    }

    TestLibrary library;
    std::unique_ptr<DynamicEqAudioProcessor> processor;
    std::unique_ptr<DynamicEqAudioProcessorEditor> editor;
};
} // namespace

TEST_F (EditorFixture, OpensAt770By630WithTheControlsWhereTheLayoutPutsThem)
{
    auto& e = openEditor();
    EXPECT_EQ (e.getWidth(), 770);
    EXPECT_EQ (e.getHeight(), 630);
    EXPECT_EQ (e.graph.getBounds(), juce::Rectangle<int> (5, 37, 765, 188));
    EXPECT_EQ (e.modulatorPanel.getBounds(), juce::Rectangle<int> (0, 230, 470, 370));
    EXPECT_EQ (e.minimumSlider.getBounds(), juce::Rectangle<int> (590, 469, 60, 95));
    EXPECT_EQ (e.thresholdSlider.getBounds(), juce::Rectangle<int> (310, 289, 60, 95));
    EXPECT_TRUE (e.modulatorPanel.getBounds().contains (e.thresholdMeter.getBounds()));
    EXPECT_EQ (e.thresholdModeButtons.getButton (2)->getButtonText(), "Auto");
    EXPECT_EQ (e.detectionButtons.getButton (1)->getButtonText(), "RMS");
    EXPECT_GT (e.modDestinationButtons.getButton (2)->getY(), e.modDestinationButtons.getButton (1)->getY())
        << "stacked";
    EXPECT_EQ (e.frequencySlider.slider.getTooltip(), "Frequency: The frequency of the filter");
    EXPECT_EQ (e.typeButtons.getButton (4)->getTooltip(), "Band Reject");
    EXPECT_EQ (e.midSideButtons.getButton (3)->getButtonText(), "L");
    EXPECT_TRUE (e.qSlider.slider.isTextBoxEditable());
    EXPECT_EQ (&e.typeButtons.getLookAndFeel(), &e.filterButtonsLookAndFeel);
    EXPECT_EQ (e.modEqButton.getButtonText(), "EQ");
    EXPECT_EQ (e.modulatorPanel.getName(), "Modulator");
}

// Each case resets a fixed set of parameters, sets the stereo flag, applies its own settings and
// then checks only the controls it lists. Parameters outside the reset list, such as
// thresholdmode, carry over from earlier cases, so the order of the cases matters.
TEST_F (EditorFixture, ControlsAreEnabledExactlyWhenTheirSettingMeansSomething)
{
    auto& e = openEditor();

    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, float>> settings;
        bool stereo;
        std::vector<std::pair<juce::Component*, bool>> expected;
    };

    const std::vector<Case> cases {
        { "defaults",
          {},
          true,
          { { &e.gainSlider, true },
            { &e.modFrequencySlider, false },
            { &e.attackSlider, true },
            { &e.midSideButtons, true },
            { &e.graph, true },
            { &e.modEqButton, true },
            { &e.thresholdModeButtons, true },
            { &e.detectionButtons, true },
            { &e.thresholdMeter, true },
            { &e.thresholdSlider, false },
            { &e.rangeSlider, false },
            { &e.kneeSlider, false } } },
        { "threshold on",
          { { "thresholdmode", 1.0f } },
          true,
          { { &e.thresholdSlider, true }, { &e.rangeSlider, true }, { &e.kneeSlider, true } } },
        { "minimum 100",
          { { "modminimum", 100.0f }, { "modeq", 1.0f } },
          true,
          { { &e.sidechainButton, false },
            { &e.previewButton, false },
            { &e.modMakeupGainSlider, false },
            { &e.modFrequencySlider, false },
            { &e.attackSlider, false },
            { &e.modDestinationButtons, false },
            { &e.modulateLabel, false },
            { &e.inverseButton, false },
            { &e.modEqButton, true },
            { &e.frequencySlider, true },
            { &e.thresholdModeButtons, false },
            { &e.thresholdMeter, false } } },
        { "bypassed",
          { { "enable", 0.0f }, { "modeq", 1.0f } },
          true,
          { { &e.modEqButton, false },
            { &e.frequencySlider, false },
            { &e.typeButtons, false },
            { &e.modTypeButtons, false },
            { &e.graph, false },
            { &e.outputSlider, false } } },
        { "preview with the modulator EQ",
          { { "modpreview", 1.0f }, { "modeq", 1.0f } },
          true,
          { { &e.frequencySlider, false },
            { &e.outputSlider, false },
            { &e.minimumSlider, false },
            { &e.typeButtons, false },
            { &e.modFrequencySlider, true },
            { &e.attackSlider, false },
            { &e.previewButton, true } } },
        { "gain-less main type", { { "type", 4.0f } }, true, { { &e.gainSlider, false }, { &e.qSlider, true } } },
        { "gain-less modulator type",
          { { "modeq", 1.0f }, { "modtype", 0.0f } },
          true,
          { { &e.modGainSlider, false }, { &e.modQSlider, true } } },
        { "modulator peak", { { "modeq", 1.0f }, { "modtype", 3.0f } }, true, { { &e.modGainSlider, true } } },
        { "mono", { { "type", 5.0f } }, false, { { &e.midSideButtons, false }, { &e.gainSlider, true } } },
    };

    for (const auto& c : cases)
    {
        // These are reset through their normalised default value. The case settings, by contrast,
        // go through setParameter.
        for (const auto* id : { "enable", "modeq", "modpreview", "modminimum", "type", "modtype" })
        {
            auto* parameter = processor->parameters.getParameter (id);
            parameter->setValueNotifyingHost (parameter->getDefaultValue());
        }

        // Written directly rather than through a parameter. The "mono" case relies on this to grey
        // out the mid/side buttons.
        processor->isStereo = c.stereo;

        for (const auto& [id, value] : c.settings)
            setParameter (*processor, id, value);

        // Called directly so the result does not depend on the asynchronous update that the next
        // test counts.
        e.updateControlStates();

        // The index in the message points to the failing entry in the case's expected list.
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ (c.expected[i].first->isEnabled(), c.expected[i].second) << c.what << ", control " << i;
    }

    // Preview without the modulator EQ: the graph shows no curve (its flags say so).
    setParameter (*processor, "modeq", 0.0f);
    // This runs after the loop, so the "mono" case's type and isStereo are still in place. Only
    // modeq and modpreview change here.
    setParameter (*processor, "modpreview", 1.0f);
    e.updateControlStates();
    EXPECT_TRUE (e.graph.isEnabled());
}

// Twenty parameter changes in a row must collapse into a single update once messages are pumped.
// Changes made from another thread must also arrive as one update, delivered on the message
// thread.
TEST_F (EditorFixture, OneUpdateAtConstructionAndOneForABurstOfChanges)
{
    auto& e = openEditor();
    EXPECT_EQ (e.getNumControlStateUpdates(), 1);

    for (int i = 0; i < 10; ++i)
    {
        setParameter (*processor, "type", (float) (i % 7));
        setParameter (*processor, "modminimum", (float) i);
    }

    pumpMessages (60);
    EXPECT_EQ (e.getNumControlStateUpdates(), 2);

    // From the host's audio thread as well: still one, on the message thread.
    std::thread host (
        [this]
        {
            for (int i = 0; i < 10; ++i)
                setParameter (*processor, "modeq", (float) (i % 2));
        });
    // Joining before pumping means all ten changes are posted before any message runs. They
    // therefore coalesce into the one update that is counted.
    host.join();
    pumpMessages (80);
    EXPECT_EQ (e.getNumControlStateUpdates(), 3);
}

namespace
{
/** A library of three factory presets besides the initial patch. */
struct TopBarFixture : EditorFixture
{
    // The base constructor has already built a processor without these presets. Rebuilding it
    // after addPreset gives a manager with the initial patch plus three, which makes the four that
    // the test asserts.
    TopBarFixture()
    {
        for (const auto* name : { "A.vpre", "B.vpre", "C.vpre" })
            library.addPreset (true, name, R"(<orvo version="1.5.4"><PARAM id="gain" value="3"/></orvo>)");

        const LogCapture quiet;
        processor = makeProcessor();
    }

    kolbrith::PresetManager& manager() { return processor->presetManager; }
};
} // namespace

// Selector ids start at 1 while preset indices start at 0. So loadPreset (1) selects id 2, and
// choosing id 3 loads index 2. The load count goes up by one for each of the three next clicks,
// the external load and the selector choice, giving 3, 4 and then 5.
TEST_F (TopBarFixture, ArrowsStopAtBothEndsAndTheSelectorFollowsEveryLoad)
{
    openEditor();
    auto* bar = topBar();
    ASSERT_NE (bar, nullptr);
    ASSERT_EQ (manager().getNumPresets(), 4);

    LoadCounter counter;
    manager().addListener (&counter);

    const auto expectArrows = [bar] (bool previous, bool next, int selectedId)
    {
        EXPECT_EQ (bar->previousButton.isEnabled(), previous);
        EXPECT_EQ (bar->nextButton.isEnabled(), next);
        EXPECT_EQ (bar->presetSelector.getSelectedId(), selectedId);
    };

    // On the first of the four presets only "previous" is disabled. After three clicks of "next",
    // id 4 is the last and "next" turns off.
    expectArrows (false, true, 1); // the initial patch
    bar->buttonClicked (&bar->nextButton);
    expectArrows (true, true, 2);
    bar->buttonClicked (&bar->nextButton);
    bar->buttonClicked (&bar->nextButton);
    expectArrows (true, false, 4);
    EXPECT_EQ (counter.loads, 3);

    // Loaded elsewhere (the browser, the host): the selector follows without loading again.
    manager().loadPreset (1);
    EXPECT_EQ (counter.loads, 4);
    expectArrows (true, true, 2);

    // A synchronous notification makes the load happen before the following checks run.
    bar->presetSelector.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (manager().getCurrentPreset().index, 2);
    EXPECT_EQ (counter.loads, 5);

    manager().removeListener (&counter);
}

// With only the initial patch, both arrows and the update button stay off.
TEST_F (EditorFixture, ASinglePresetHasNeitherArrow)
{
    openEditor();
    auto* bar = topBar();
    ASSERT_NE (bar, nullptr);
    ASSERT_EQ (processor->presetManager.getNumPresets(), 1) << "the initial patch alone";
    EXPECT_FALSE (bar->previousButton.isEnabled());
    EXPECT_FALSE (bar->nextButton.isEnabled());
    EXPECT_FALSE (bar->updateButton.isEnabled());
    EXPECT_TRUE (bar->bypassButton.getToggleState()) << "lit while processing";

    // The selector widens with the bar, from 150 at a width of 600 to 183 at a width of 800.
    bar->setSize (600, 38);
    EXPECT_EQ (bar->presetSelector.getWidth(), 150);
    bar->setSize (800, 38);
    EXPECT_EQ (bar->presetSelector.getWidth(), 183);
    EXPECT_EQ (kolbrith::TopBar::getProductPageAddress(), "https://kolbrith.example/Orvo?pluginversion=1.5.4");
}

// The browser fills the full 770 width below the 38-pixel bar, ending at y 600.
TEST_F (TopBarFixture, BrowserAndSaveButtonsShareTheContentArea)
{
    openEditor();
    auto* bar = topBar();
    ASSERT_NE (bar, nullptr);
    auto& browser = editor->getPresetBrowser();

    bar->buttonClicked (&bar->browserButton);
    EXPECT_TRUE (browser.isVisible());
    EXPECT_TRUE (bar->browserButton.getToggleState());
    EXPECT_EQ (browser.getBounds(), juce::Rectangle<int> (0, 38, 770, 562));

    // The arrows leave the browser open.
    bar->buttonClicked (&bar->nextButton);
    EXPECT_TRUE (browser.isVisible());

    // Save closes it and opens the dialog in front.
    bar->buttonClicked (&bar->saveButton);
    EXPECT_FALSE (browser.isVisible());
    EXPECT_FALSE (bar->browserButton.getToggleState());

    juce::Component* saveDialog = nullptr;

    // Every child is scanned and the last SavePresetModal found is kept.
    for (auto* child : editor->getChildren())
        if (dynamic_cast<kolbrith::SavePresetModal*> (child) != nullptr)
            saveDialog = child;

    ASSERT_NE (saveDialog, nullptr);
    EXPECT_TRUE (saveDialog->isVisible());

    // A saved preset closes the dialog.
    processor->presetManager.setSaveDialogLauncher (
        [this] (const juce::File&, std::function<void (const juce::File&)> done)
        { done (library.userPresets.getChildFile ("Saved.vpre")); });
    // The replaced launcher calls its completion at once with a file in the user folder, so no
    // real file dialog opens. Completing the save must hide the dialog.
    processor->presetManager.promptUserToSave ("Saved", {}, {}, {});
    EXPECT_FALSE (saveDialog->isVisible());

    // Two clicks open the browser and close it again, and the toggle follows both.
    bar->buttonClicked (&bar->browserButton);
    bar->buttonClicked (&bar->browserButton);
    EXPECT_FALSE (browser.isVisible());
    EXPECT_FALSE (bar->browserButton.getToggleState());
}

TEST_F (EditorFixture, AMissingManualIsReportedWithItsPath)
{
    openEditor();
    auto* bar = topBar();
    ASSERT_NE (bar, nullptr);
    auto& toasts = processor->toastManager;
    // Counting from the earlier total keeps toasts posted during construction out of the check.
    // The error comes first and the manual's full path follows as an info toast.
    const auto before = toasts.getNumToasts();
    bar->buttonClicked (&bar->manualButton);

    ASSERT_EQ (toasts.getNumToasts(), before + 2);
    EXPECT_EQ (toasts.getToast (before)->getMessage(),
               "ERROR: Sorry, we can't find the manual. Please reinstall the plugin.");
    EXPECT_EQ (toasts.getToast (before + 1)->getMessage(), kolbrith::KolbrithPaths::getManualFile().getFullPathName());
    EXPECT_EQ (toasts.getToast (before + 1)->getLevel(), kolbrith::ToastLevel::info);
    EXPECT_TRUE (kolbrith::KolbrithPaths::getManualFile().getFileName() == "Orvo Manual 1.5.4.pdf");
}

// The scale is the settings scale times the host's: 1.25 × 2 gives 2.5. Host values of zero,
// negative numbers or NaN are ignored and 2.5 stays. A file value of 0.5 gives 0.5 × 2 = 1.0. An
// unreadable value counts as 1, giving 2.0.
TEST_F (EditorFixture, ScaleIsTheSettingsScaleTimesTheHostsAndBadHostScalesAreIgnored)
{
    processor->settingsFile.setValue ("scale", 1.25);
    processor->settingsFile.saveIfNeeded();
    auto& e = openEditor();
    EXPECT_FLOAT_EQ (e.getEditorScale(), 1.25f);

    e.setScaleFactor (2.0f);
    EXPECT_FLOAT_EQ (e.getEditorScale(), 2.5f);

    for (const auto bad : { 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        e.setScaleFactor (bad);
        EXPECT_FLOAT_EQ (e.getEditorScale(), 2.5f) << bad;
    }

    // Chosen in the settings dialog, which saves at once: applied when the file says so.
    processor->settingsFile.setValue ("scale", 0.5);
    processor->settingsFile.saveIfNeeded();
    // A change in the settings file reaches the editor asynchronously, so messages must run before
    // the scale is read.
    pumpMessages (50);
    EXPECT_FLOAT_EQ (e.getEditorScale(), 1.0f);

    // A broken value in the file: scale 1 times the host's.
    processor->settingsFile.setValue ("scale", "huge");
    processor->settingsFile.saveIfNeeded();
    pumpMessages (50);
    EXPECT_FLOAT_EQ (e.getEditorScale(), 2.0f);
}

// The shared look-and-feel exists only while at least one editor is open. The first editor
// installs it as the default, the second reuses the same object, and closing the last one removes
// it as the default.
TEST_F (EditorFixture, OpenEditorsShareOneLookAndFeelAndTheLastTakesItAway)
{
    auto other = makeProcessor();
    EXPECT_FALSE (kolbrith::KolbrithEditor::isSharedLookAndFeelAlive());

    auto& first = openEditor();
    const auto* shared = &juce::LookAndFeel::getDefaultLookAndFeel();
    EXPECT_NE (dynamic_cast<const kolbrith::KolbrithLookAndFeel*> (shared), nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> second;
    {
        const LogCapture quiet;
        second.reset (other->createEditorIfNeeded());
    }

    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), shared);
    EXPECT_EQ (&first.getLookAndFeel(), &second->getLookAndFeel());

    editor.reset();
    EXPECT_TRUE (kolbrith::KolbrithEditor::isSharedLookAndFeelAlive());
    second.reset();
    EXPECT_FALSE (kolbrith::KolbrithEditor::isSharedLookAndFeelAlive());
    EXPECT_EQ (dynamic_cast<const kolbrith::KolbrithLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()),
               nullptr);
}
