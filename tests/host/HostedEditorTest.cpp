#include "HostedPlugin.h"
#include "XDisplayTools.h"
#include "tests/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

// The editor as a user meets it: opened by a host (JUCE's hosting of the built VST3 and
// LV2) in a real top-level window on the X server, while another thread processes
// audio, looked at on the screen and clicked with the pointer.

using namespace orvotest;

namespace
{
/** Where the editor's window is put on the screen. */
const juce::Point<int> windowOrigin { 40, 40 };

void writePng (const juce::Image& image, const juce::String& name)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

/** Pumps messages until the condition holds or the time is up; a loaded machine draws
    and answers late. */
bool waitFor (std::function<bool()> condition, int milliseconds)
{
    for (int waited = 0; waited < milliseconds; waited += 50)
    {
        if (condition())
            return true;

        pumpMessages (50);
    }

    return condition();
}

/** A plain colour of the editor's own, away from every control: the top bar's panel. */
juce::Colour editorBackdrop (const XDisplayTools& x)
{
    return x.grab ({ windowOrigin.x + 200, windowOrigin.y + 3, 1, 1 }).getPixelAt (0, 0);
}

void writeTheme (const juce::String& theme)
{
    const auto config = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    juce::PropertiesFile settings (juce::File (config + "/Kolbrith/Orvo/settings.settings"), {});
    settings.setValue ("theme", theme);
    settings.saveIfNeeded();
}

struct AudioThread
{
    explicit AudioThread (juce::AudioPluginInstance& p)
        : plugin (p)
        , thread ([this] { run(); })
    {
    }

    ~AudioThread()
    {
        stop = true;
        thread.join();
    }

    void run()
    {
        juce::AudioBuffer<float> buffer (
            juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), 512);
        juce::MidiBuffer midi;

        for (int block = 0; ! stop; ++block)
        {
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (channel, i, 0.3f * (float) std::sin (0.05 * (block * 512 + i)));

            plugin.processBlock (buffer, midi);
            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (8));
        }
    }

    juce::AudioPluginInstance& plugin;
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};
} // namespace

class HostedEditorTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P (HostedEditorTest, OpensInARealWindowAndAnswersThePointerWhileAudioRuns)
{
    XDisplayTools x;

    if (! x.isOpen())
        GTEST_SKIP() << "no X display";

    x.internWindowManagerAtoms();
    const ScopedFactoryLibrary factory;
    writeTheme ("Default");

    const auto plugin = loadPlugin (GetParam(), 48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);
    auto* frequency = parameterNamed (*plugin, "Frequency");
    ASSERT_NE (frequency, nullptr);

    AudioThread audio (*plugin);

    for (int round = 0; round < 4; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 770);
        EXPECT_EQ (editor->getHeight(), 630);
        // Visible first: an LV2 editor embeds its view only when it is showing as it
        // joins the desktop.
        editor->setTopLeftPosition (windowOrigin);
        editor->setVisible (true);
        editor->addToDesktop (0);
        pumpMessages (round == 0 ? 500 : 400);

        if (round == 0)
        {
            const juce::Rectangle<int> window (windowOrigin.x, windowOrigin.y, 770, 630);
            EXPECT_TRUE (waitFor ([&x] { return editorBackdrop (x) != juce::Colours::black; }, 8000))
                << "the editor draws on the screen";
            pumpMessages (300);
            writePng (x.grab (window), juce::String ("hosted-editor-") + GetParam() + ".png");
            const auto defaultBackdrop = editorBackdrop (x);

            // The browser button, then the third preset of the factory folder.
            const auto before = frequency->getValue();
            // The selected factory folder, where the graph has plain background before.
            const juce::Rectangle<int> treeArea (windowOrigin.x + 60, windowOrigin.y + 60, 1, 1);
            const auto treeBefore = x.grab (treeArea).getPixelAt (0, 0);
            x.click (windowOrigin + juce::Point<int> (197, 19)); // the browser button
            EXPECT_TRUE (waitFor ([&] { return x.grab (treeArea).getPixelAt (0, 0) != treeBefore; }, 4000))
                << "the browser opens";
            pumpMessages (200);
            x.click (windowOrigin + juce::Point<int> (250, 38 + 28 + 2 * 22 + 11));
            EXPECT_TRUE (waitFor ([&] { return frequency->getValue() != before; }, 4000))
                << "a click on a preset loads it";
            pumpMessages (300);
            writePng (x.grab (window), juce::String ("hosted-browser-") + GetParam() + ".png");

            // A theme chosen in the settings file reaches the open editor.
            writeTheme ("Light");
            EXPECT_TRUE (waitFor ([&] { return editorBackdrop (x) != defaultBackdrop; }, 2500)) << "within 2.5 s";
            writeTheme ("Default");
        }

        editor.reset();
        pumpMessages (150);
    }

    EXPECT_GT (audio.blocks.load(), 50) << "audio ran all along";
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedEditorTest, ::testing::Values ("VST3", "LV2"));

TEST (HostedStandaloneTest, TheStandaloneAppOpensItsWindow)
{
    XDisplayTools x;

    if (! x.isOpen())
        GTEST_SKIP() << "no X display";

    x.internWindowManagerAtoms();
    const auto before = x.grab ({ 0, 0, 1280, 1024 });

    const ScopedFactoryLibrary factory;
    juce::ChildProcess app;
    ASSERT_TRUE (app.start (ORVO_STANDALONE_EXECUTABLE, 0));

    juce::Image shot;
    int changed = 0;

    for (int wait = 0; wait < 40 && changed < 100000; ++wait)
    {
        juce::Thread::sleep (250);
        shot = x.grab ({ 0, 0, 1280, 1024 });
        changed = 0;

        for (int y = 0; y < shot.getHeight(); y += 4)
            for (int xPos = 0; xPos < shot.getWidth(); xPos += 4)
                changed += shot.getPixelAt (xPos, y) != before.getPixelAt (xPos, y) ? 16 : 0;
    }

    EXPECT_TRUE (app.isRunning()) << "still running";
    app.kill();
    writePng (shot, "standalone.png");
    EXPECT_GE (changed, 100000) << "about a 770 x 630 window of pixels drawn";
}
