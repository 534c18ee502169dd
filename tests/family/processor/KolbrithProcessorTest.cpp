/*
 * Tests the KolbrithProcessor base through the full DynamicEqAudioProcessor and through
 * BareProcessor, a minimal subclass with no DSP that registers a few parameters, one of them with
 * a repeated ID. The cases cover the fixed answers given to the host, the bus layouts accepted by
 * the base and by the product, parameter display text, and parameter callbacks in plain units.
 * Later cases check the shared logger across instances and threads, and the configuration paths.
 * The last cases check that state restores do their slow work before taking processLock and refuse
 * blocks larger than any real state.
 */
#include "family/processor/KolbrithProcessor.h"
#include "family/processor/KolbrithPaths.h"
#include "plugin/DynamicEqAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace
{
// An updater that returns the tree unchanged. BareProcessor uses it when the caller passes no
// updater.
struct NoMigration : public kolbrith::PresetUpdater
{
    juce::ValueTree update (juce::ValueTree& tree) override { return tree; }
};

/** The family base with nothing of Orvo on top. */
class BareProcessor : public kolbrith::KolbrithProcessor
{
public:
    explicit BareProcessor (kolbrith::PresetUpdater* updater = nullptr)
        : kolbrith::KolbrithProcessor (BusesProperties()
                                           .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                           .withOutput ("Output", juce::AudioChannelSet::stereo(), true),
                                       updater != nullptr ? updater : &noMigration)
    {
        // The last argument sets the number of decimals shown, so this parameter displays 0 as
        // "0.0 dB" and "freq" displays 5000 as "5000 Hz".
        addParameterFloat ("level", "Level", -18.0f, 18.0f, 0.0f, " dB", 1);
        addParameterSkew ("freq", "Freq", 20.0f, 20000.0f, 5000.0f, 0.25f, " Hz", 0);
        addParameterSkew ("width", "Width", 0.1f, 15.0f, 0.707f, 0.45f, "", 3);
        addParameterChoice ("switch", "Switch", { "Off", "On" }, 1);
        // Reuses the ID "level". The test below expects the first registration to stay in the
        // parameter tree, while this ID still appears a second time in getParameterIDs.
        addParameterFloat ("level", "Duplicate", 0.0f, 1.0f, 0.5f, "", 0);
        // Gives the state a tree type of "bare". The large-state test closes its hand-built XML
        // with this type name.
        parameters.state = juce::ValueTree ("bare");
    }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processAudioBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override { ++blocks; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

    // Records each change as "id=value" so the tests can check that the callback arrives in the
    // parameter's own units, not as a normalized value.
    void parameterChanged (const juce::String& id, float value) override
    {
        // Test bookkeeping, not audio work: the realtime sanitizer may look away.
        const realtime::ScopedPermittedBlocking bookkeeping;
        changes.add (id + "=" + juce::String (value));
    }

    juce::String text (const juce::String& id, float value)
    {
        // Converts the plain value to 0..1 first, because getText expects a normalized value.
        auto* p = parameters.getParameter (id);
        return p->getText (p->convertTo0to1 (value), 100);
    }

    int blocks = 0;
    juce::StringArray changes;
    NoMigration noMigration;
};

// Input bus 0 is the main input and bus 1 is the sidechain, matching the order of Orvo's buses
// checked in FixedHostAnswers.
juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out,
                                            const juce::AudioChannelSet& sidechain)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.inputBuses.add (sidechain);
    layout.outputBuses.add (out);
    return layout;
}
} // namespace

TEST (KolbrithProcessorTest, FixedHostAnswers)
{
    DynamicEqAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Orvo");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());

    ASSERT_EQ (processor.getBusCount (true), 2);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (true, 1)->getName(), "Sidechain");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.getBus (true, 1)->getDefaultLayout(), juce::AudioChannelSet::mono());
    EXPECT_TRUE (processor.getBus (true, 1)->isEnabled());
}

TEST (KolbrithProcessorTest, BusLayoutsAcceptedAndRefused)
{
    using Set = juce::AudioChannelSet;

    struct Case
    {
        const char* what;
        Set in, out, sidechain;
        bool family, orvo;
    };

    // The family column is the base class's rule and the orvo column is the product's. They differ
    // only for 5.1: the base accepts it and Orvo refuses it. Any sidechain layout, even a disabled
    // one, is accepted, while a main input and output whose channel sets differ are refused by
    // both.
    const Case cases[] = {
        { "stereo with sidechain", Set::stereo(), Set::stereo(), Set::mono(), true, true },
        { "stereo without sidechain", Set::stereo(), Set::stereo(), Set::disabled(), true, true },
        { "stereo with stereo sidechain", Set::stereo(), Set::stereo(), Set::stereo(), true, true },
        { "mono", Set::mono(), Set::mono(), Set::mono(), true, true },
        { "mono in, stereo out", Set::mono(), Set::stereo(), Set::mono(), false, false },
        { "stereo in, mono out", Set::stereo(), Set::mono(), Set::mono(), false, false },
        { "main input disabled", Set::disabled(), Set::disabled(), Set::mono(), false, false },
        { "5.1 surround", Set::create5point1(), Set::create5point1(), Set::mono(), true, false },
    };

    DynamicEqAudioProcessor orvo;
    BareProcessor bare;

    for (const auto& c : cases)
    {
        const auto layout = layoutOf (c.in, c.out, c.sidechain);
        EXPECT_EQ (orvo.isBusesLayoutSupported (layout), c.orvo) << c.what;
        // The qualified call skips any override, so it checks the base class's rule on its own.
        EXPECT_EQ (bare.kolbrith::KolbrithProcessor::isBusesLayoutSupported (layout), c.family) << c.what;
    }
}

TEST (KolbrithProcessorTest, CreationFunctionsFollowTheDisplayConventions)
{
    BareProcessor processor;

    EXPECT_EQ (processor.text ("level", 0.0f), "0.0 dB");
    EXPECT_EQ (processor.text ("freq", 5000.0f), "5000 Hz");
    // With no decimals, 999.6 rounds up to "1000 Hz".
    EXPECT_EQ (processor.text ("freq", 999.6f), "1000 Hz");
    EXPECT_EQ (processor.text ("width", 0.707f), "0.707");
    // A two-choice parameter maps 0.4 to the first option and 0.6 to the second.
    EXPECT_EQ (processor.text ("switch", 0.4f), "Off");
    EXPECT_EQ (processor.text ("switch", 0.6f), "On");

    // A duplicate ID keeps the first parameter but is still listed.
    EXPECT_EQ (processor.getParameters().size(), 4);
    EXPECT_EQ (processor.parameters.getParameter ("level")->getName (100), "Level");
    EXPECT_EQ (processor.getParameterIDs().joinIntoString (","), "level,freq,width,switch,level");
}

TEST (KolbrithProcessorTest, ParameterChangesReachTheProcessorInTheirOwnUnits)
{
    BareProcessor processor;
    auto* freq = processor.parameters.getParameter ("freq");

    // The value is set as the normalized position of 1000 Hz. The callback must turn it back into
    // about 1000, and the tolerance of 0.1 absorbs rounding in the skewed range.
    freq->setValueNotifyingHost (freq->convertTo0to1 (1000.0f));

    ASSERT_EQ (processor.changes.size(), 1);
    EXPECT_TRUE (processor.changes[0].startsWith ("freq=")) << processor.changes[0];
    EXPECT_NEAR (processor.changes[0].fromFirstOccurrenceOf ("=", false, false).getFloatValue(), 1000.0f, 0.1f);
}

TEST (KolbrithProcessorTest, ProcessBlockHandsTheBlockToTheProduct)
{
    BareProcessor processor;
    juce::AudioBuffer<float> buffer (2, 16);
    juce::MidiBuffer midi;

    // The base processBlock must pass each block to processAudioBlock exactly once.
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.blocks, 1);
}

TEST (KolbrithProcessorTest, InstallsItsLoggerForItsLifetime)
{
    const auto logFile = kolbrith::KolbrithPaths::getLogFile();
    // The file is deleted first, so finding it afterwards shows that constructing the processor
    // created it.
    logFile.deleteFile();

    {
        DynamicEqAudioProcessor processor;
        EXPECT_NE (juce::Logger::getCurrentLogger(), nullptr);
        EXPECT_TRUE (logFile.existsAsFile()) << logFile.getFullPathName();

        juce::Logger::writeToLog ("written while the plug-in lives");
    }

    // Destroying the last instance removes the current logger.
    EXPECT_EQ (juce::Logger::getCurrentLogger(), nullptr);
    EXPECT_TRUE (logFile.loadFileAsString().contains ("written while the plug-in lives"));

    // With no instance left, log text goes elsewhere and the file stays as it was.
    const auto sizeBefore = logFile.getSize();
    juce::Logger::writeToLog ("nobody is listening");
    // The file size is compared because text logged with no instance alive must not reach this
    // file.
    EXPECT_EQ (logFile.getSize(), sizeBefore);
}

// Instances share the log file. Closing one leaves the others logging to it, and hosts
// that create and destroy instances on threads of their own while lines are being
// written make nothing log into a destroyed logger (the sanitizer builds watch that).
TEST (KolbrithProcessorTest, TheLogOutlivesAnyOneOfSeveralInstances)
{
    const auto logFile = kolbrith::KolbrithPaths::getLogFile();
    logFile.deleteFile();

    {
        DynamicEqAudioProcessor first;

        {
            const DynamicEqAudioProcessor second;
        }

        // The first instance is still alive, so the logger must keep writing to the file after the
        // second one is destroyed.
        juce::Logger::writeToLog ("written after the second instance closed");
        EXPECT_TRUE (logFile.loadFileAsString().contains ("written after the second instance closed"));

        std::atomic<bool> running { true };
        // Logs about every 200 microseconds while two host threads each create and destroy 8
        // instances, 16 in all.
        std::thread writer (
            [&running]
            {
                while (running)
                {
                    juce::Logger::writeToLog ("busy");
                    std::this_thread::sleep_for (std::chrono::microseconds (200));
                }
            });

        std::vector<std::thread> hosts;

        for (int t = 0; t < 2; ++t)
            hosts.emplace_back (
                []
                {
                    for (int i = 0; i < 8; ++i)
                        const DynamicEqAudioProcessor instance;
                });

        for (auto& host : hosts)
            host.join();

        running = false;
        writer.join();
        // The first instance still exists, so a logger must still be installed after all that
        // churn.
        EXPECT_NE (juce::Logger::getCurrentLogger(), nullptr);
    }

    EXPECT_EQ (juce::Logger::getCurrentLogger(), nullptr);
}

TEST (KolbrithProcessorTest, PathsLiveUnderTheUserConfigurationFolder)
{
    const auto config = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    // Every expected path is built from XDG_CONFIG_HOME, so the test needs it set.
    ASSERT_TRUE (config.isNotEmpty());

    EXPECT_EQ (kolbrith::KolbrithPaths::getLogFile().getFullPathName(), config + "/Kolbrith/Orvo/log.log");
    EXPECT_EQ (kolbrith::KolbrithPaths::getSettingsFile().getFullPathName(),
               config + "/Kolbrith/Orvo/settings.settings");
    EXPECT_EQ (kolbrith::KolbrithPaths::getUserPresetFolder().getFullPathName(),
               config + "/Audio/Presets/Kolbrith/Orvo");

    // The factory library is the shared folder unless the environment names another.
    const auto overridden = juce::SystemStats::getEnvironmentVariable ("ORVO_FACTORY_PRESET_DIR", {});
    // With the variable set, the factory folder is exactly that path. The variable is unset to
    // check the fallback, then restored for later tests.
    EXPECT_EQ (kolbrith::KolbrithPaths::getFactoryPresetFolder().getFullPathName(), overridden);

    ::unsetenv ("ORVO_FACTORY_PRESET_DIR");
    EXPECT_EQ (kolbrith::KolbrithPaths::getFactoryPresetFolder().getFullPathName(),
               juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory).getFullPathName()
                   + "/Audio/Presets/Kolbrith/Orvo");
    ::setenv ("ORVO_FACTORY_PRESET_DIR", overridden.toRawUTF8(), 1);
}

TEST (KolbrithProcessorTest, StateRoundTripRestoresEveryParameter)
{
    DynamicEqAudioProcessor source;
    const auto& params = source.getParameters();

    // Spreads values over 0..1 with (i * 7) % 10 / 9: i = 0 gives 0, 1 gives 7/9, 2 gives 4/9, 3
    // gives 1/9.
    for (int i = 0; i < params.size(); ++i)
        params[i]->setValueNotifyingHost ((float) ((i * 7) % 10) / 9.0f);

    juce::MemoryBlock block;
    source.getStateInformation (block);

    DynamicEqAudioProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());

    for (int i = 0; i < params.size(); ++i)
        EXPECT_FLOAT_EQ (restored.getParameters()[i]->getValue(), params[i]->getValue()) << i;

    // Garbage changes nothing.
    const char garbage[] = "not a state block at all";
    // A block that is not a state, and a null pointer with size 0, must both leave every parameter
    // as it was.
    restored.setStateInformation (garbage, (int) sizeof (garbage));
    restored.setStateInformation (nullptr, 0);

    for (int i = 0; i < params.size(); ++i)
        EXPECT_FLOAT_EQ (restored.getParameters()[i]->getValue(), params[i]->getValue()) << i;
}

// The audio thread waits for processLock while a state is restored, so everything that
// takes long with a large or hostile block (checks, parsing, migration) happens before
// the lock is taken; a block larger than any state of ours is not read at all.
TEST (KolbrithProcessorTest, StatesAreReadBeforeTheAudioThreadIsHeldUp)
{
    // An updater whose update runs during setStateInformation. It asks a second thread whether
    // processLock can be taken at that moment, and waits on get() so the answer is stored before
    // the migration returns.
    struct LockProbe : public kolbrith::PresetUpdater
    {
        juce::ValueTree update (juce::ValueTree& tree) override
        {
            // Another thread, standing in for the audio thread: can it have the lock now?
            lockWasFree = std::async (std::launch::async,
                                      [this]
                                      {
                                          if (! processor->processLock.tryEnter())
                                              return false;

                                          processor->processLock.exit();
                                          return true;
                                      })
                              .get();
            // Counts migrations so the oversized block below can be shown never to reach this
            // step.
            ++migrations;
            return tree;
        }

        kolbrith::KolbrithProcessor* processor = nullptr;
        bool lockWasFree = false;
        int migrations = 0;
    } probe;

    BareProcessor processor (&probe);
    probe.processor = &processor;
    // Saves 0.25, then moves the parameter to 0.75, so a correct restore must bring back 0.25.
    processor.parameters.getParameter ("level")->setValueNotifyingHost (0.25f);

    juce::MemoryBlock block;
    processor.getStateInformation (block);
    processor.parameters.getParameter ("level")->setValueNotifyingHost (0.75f);
    processor.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (probe.migrations, 1);
    EXPECT_TRUE (probe.lockWasFree);
    EXPECT_FLOAT_EQ (processor.parameters.getParameter ("level")->getValue(), 0.25f);

    // Tens of megabytes of well-formed parameters, in JUCE's state wrapper: refused unread.
    const auto text = processor.parameters.copyState()
                          .createXml()
                          ->toString (juce::XmlElement::TextFormat().singleLine())
                          .upToLastOccurrenceOf ("</", false, false)
                      + juce::String::repeatedString (R"(<PARAM id="unknown" value="1"/>)", 400000) + "</"
                      + processor.parameters.state.getType().toString() + ">";
    // Builds a state block by hand: 8 header bytes, then the XML text and its terminating zero.
    juce::MemoryBlock huge;
    huge.append ("\x56\x43\x32\x21\0\0\0\0", 8); // the wrapper's magic number; the length follows
    huge.append (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
    // The length field excludes the 8 header bytes and the trailing zero. For text of N bytes, the
    // block holds 8 + N + 1 bytes and the field holds N.
    static_cast<juce::uint32*> (huge.getData())[1] = (juce::uint32) huge.getSize() - 9;
    ASSERT_GT (huge.getSize(), (size_t) 10 << 20);
    // JUCE itself can read this block, so its refusal below comes from the processor's own size
    // limit.
    ASSERT_NE (juce::AudioProcessor::getXmlFromBinary (huge.getData(), (int) huge.getSize()), nullptr);

    processor.setStateInformation (huge.getData(), (int) huge.getSize());
    // The migration count stays at 1 and level stays at 0.25, showing the block was refused before
    // it was parsed or migrated.
    EXPECT_EQ (probe.migrations, 1);
    EXPECT_FLOAT_EQ (processor.parameters.getParameter ("level")->getValue(), 0.25f);
}
