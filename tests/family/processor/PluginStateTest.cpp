/*
 * Exercises the processor's host state block and its program list against a temporary preset
 * library that each test builds with TestLibrary. The helpers at the top do four jobs: save and
 * restore state, build blocks either through JUCE's XML wrapper or with a hand-written header,
 * read every parameter, and scramble every parameter. The Processor subclass exposes
 * lastStateRestoreTime so a test can place the last restore in the past. Many tests depend on
 * that, because program changes arriving shortly after a restore are dropped. Tests that use
 * another thread pump the message loop so that queued program changes can land.
 */
#include "plugin/DynamicEqAudioProcessor.h"
#include "tests/AllocationCounter.h"
#include "tests/MessagePump.h"
#include "tests/TestLibrary.h"

#include <gtest/gtest.h>

#include <thread>

using orvotest::TestLibrary;

namespace
{
/** Lets a test move the last restore into the past instead of sleeping. */
struct Processor : public DynamicEqAudioProcessor
{
    void pretendLastRestoreWas (juce::uint32 millisecondsAgo)
    {
        // Unsigned arithmetic, so the later difference between the counter and this value comes
        // back as millisecondsAgo plus elapsed time even across a counter wrap.
        lastStateRestoreTime = juce::Time::getMillisecondCounter() - millisecondsAgo;
    }

    juce::uint32 getLastRestoreTime() const { return lastStateRestoreTime; }
};

juce::MemoryBlock saveState (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restore (juce::AudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// xmlText must parse, since the result of parseXML is dereferenced without a check.
juce::MemoryBlock blockFromXml (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), block);
    return block;
}

/** A block with a valid header around any text. */
juce::MemoryBlock rawBlock (const juce::String& text)
{
    // Lays out the same frame copyXmlToBinary produces: the magic int and the UTF-8 byte count,
    // both little-endian, then the bytes and a zero. Only the text then decides whether a restore
    // accepts the block.
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

std::vector<float> parameterValues (juce::AudioProcessor& processor)
{
    std::vector<float> values;

    for (auto* p : processor.getParameters())
        values.push_back (p->getValue());

    return values;
}

void scrambleParameters (juce::AudioProcessor& processor)
{
    const auto& params = processor.getParameters();

    // Requests ((i * 37) % 101) / 100 for parameter i, giving 0, 0.37, 0.74 and 0.10 for i = 0 to
    // 3. Because 37 and 101 share no factor, the first 101 parameters get distinct requests in 0
    // to 1, so two parameters restored into each other's place would show.
    for (int i = 0; i < params.size(); ++i)
        params[i]->setValueNotifyingHost ((float) ((i * 37) % 101) / 100.0f);
}
} // namespace

TEST (PluginStateTest, BlockIsXmlInJucesBinaryWrapper)
{
    TestLibrary library;
    Processor processor;
    const auto block = saveState (processor);

    // More than nine bytes means eight header bytes, a terminating zero and at least one byte of
    // text.
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    // The magic int is stored little-endian, so its lowest byte comes first.
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);
    // Bytes 4 to 7 hold the text length, which excludes the eight header bytes and the trailing
    // zero: a 300-byte block carries 291 bytes of text.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const juce::String text (juce::CharPointer_UTF8 ((const char*) bytes + 8), block.getSize() - 9);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("orvo"));
    EXPECT_EQ (xml->getStringAttribute ("version"), "1.5.4");
    EXPECT_TRUE (xml->hasAttribute ("preset_path"));
    // One child element per parameter.
    EXPECT_EQ (xml->getNumChildElements(), (int) OrvoParameter::count);

    EXPECT_EQ (saveState (processor), block) << "two saves in a row are identical";
}

TEST (PluginStateTest, RoundTripRestoresEveryParameterExactly)
{
    TestLibrary library;
    Processor source;
    scrambleParameters (source);
    const auto block = saveState (source);

    Processor restored;
    restore (restored, block);

    // EXPECT_EQ on float vectors needs bit-identical values, so each value's saved text must read
    // back exactly.
    EXPECT_EQ (parameterValues (restored), parameterValues (source));
    EXPECT_EQ (saveState (restored), block) << "restoring and saving again gives the same bytes";
}

TEST (PluginStateTest, RootNameIsComparedWithoutCase)
{
    TestLibrary library;
    Processor processor;

    // Both tags are upper-case here, and the value attribute holds the plain value (4.5 for gain),
    // read back through getRawParameterValue rather than in its 0 to 1 form.
    restore (processor, blockFromXml ("<ORVO version=\"1.5.4\"><PARAM id=\"gain\" value=\"4.5\"/></ORVO>"));
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("gain")->load(), 4.5f);
}

TEST (PluginStateTest, BadBlocksChangeNothing)
{
    TestLibrary library;
    Processor processor;
    scrambleParameters (processor);
    const auto good = saveState (processor);
    const auto before = parameterValues (processor);
    // Capturing the whole tree as text catches a rejected block that changed a non-parameter
    // property.
    const auto stateBefore = processor.parameters.copyState().createXml()->toString();

    // Copies the good block and overwrites bytes 4 to 7 with the given length in little-endian
    // order, whatever the machine's byte order.
    const auto withLength = [&good] (juce::uint32 length)
    {
        auto block = good;
        const auto littleEndian = juce::ByteOrder::swapIfBigEndian (length);
        block.copyFrom (&littleEndian, 4, 4);
        return block;
    };

    const auto zeroLength = withLength (0);
    // 0x80000000 has the sign bit set, so read back as an int it is negative.
    const auto negativeLength = withLength (0x80000000u);
    auto badMagic = good;
    badMagic[0] = 'X';

    // Each entry fails at a different stage: size, magic, length, XML parsing, root name or a
    // cut-off document.
    const std::vector<std::pair<const char*, juce::MemoryBlock>> blocks {
        { "empty", juce::MemoryBlock() },
        { "eight bytes", juce::MemoryBlock (good.getData(), 8) },
        { "bad magic", badMagic },
        { "zero length", zeroLength },
        { "negative length", negativeLength },
        { "not XML", rawBlock ("hello, world") },
        { "another plug-in's root", blockFromXml ("<other><PARAM id=\"gain\" value=\"1\"/></other>") },
        { "truncated", juce::MemoryBlock (good.getData(), good.getSize() / 2) },
    };

    for (const auto& [what, block] : blocks)
    {
        // Moving the last restore 5 s back before each call makes the check below prove that this
        // very call refreshed it.
        processor.pretendLastRestoreWas (5000);
        restore (processor, block);

        EXPECT_EQ (parameterValues (processor), before) << what;
        EXPECT_EQ (processor.parameters.copyState().createXml()->toString(), stateBefore) << what;
        EXPECT_LT (juce::Time::getMillisecondCounter() - processor.getLastRestoreTime(), 1000u)
            << what << ": even a rejected block counts as a restore";
    }

    // A null pointer with zero size must leave the parameters as they were too.
    processor.setStateInformation (nullptr, 0);
    EXPECT_EQ (parameterValues (processor), before);
}

TEST (PluginStateTest, PresetPathSelectsTheCurrentPresetAndIsRemovedAfterRestore)
{
    TestLibrary library;
    library.addPreset (true, "A.vpre");
    const auto b = library.addPreset (true, "B.vpre");

    Processor processor;
    // With the Initial Patch at index 0, A and B take indices 1 and 2, so this selects B.
    processor.presetManager.loadPreset (2);
    const auto block = saveState (processor);
    const auto saved = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    EXPECT_EQ (saved->getStringAttribute ("preset_path"), b.getFullPathName());
    EXPECT_FALSE (processor.parameters.state.hasProperty ("preset_path"))
        << "written into the block, not the live tree";

    Processor restored;
    // The new processor starts on the Initial Patch, so a B afterwards can only come from the
    // block.
    ASSERT_EQ (restored.presetManager.getCurrentPreset().index, 0);
    restore (restored, block);

    EXPECT_EQ (restored.presetManager.getCurrentPreset().name, "B");
    EXPECT_EQ (restored.getCurrentProgram(), 2);
    EXPECT_FALSE (restored.parameters.state.hasProperty ("preset_path"));
    const auto resaved = saveState (restored);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (resaved.getData(), (int) resaved.getSize());
    EXPECT_EQ (xml->getStringAttribute ("preset_path"), b.getFullPathName()) << "the next save writes it again";

    // A preset deleted since the project was saved: the initial patch becomes current.
    b.deleteFile();
    Processor afterDeletion;
    // Loading preset 1 first shows that the fallback moves to index 0 rather than leaving the
    // previous preset current.
    afterDeletion.presetManager.loadPreset (1);
    restore (afterDeletion, block);
    EXPECT_EQ (afterDeletion.presetManager.getCurrentPreset().index, 0);
}

TEST (PluginStateTest, StatesOlderThanTheMigrationAreMigrated)
{
    TestLibrary library;
    Processor processor;

    // 0.8.2 predates the migration, and the expected results show modminimum stored as 0.5 coming
    // out as 50, and enable stored as 0 coming out as 1.
    restore (processor, blockFromXml ("<orvo version=\"0.8.2\"><PARAM id=\"modminimum\" value=\"0.5\"/>"
                                      "<PARAM id=\"enable\" value=\"0\"/></orvo>"));

    EXPECT_NEAR (processor.parameters.getRawParameterValue ("modminimum")->load(), 50.0f, 1e-4f);
    EXPECT_EQ (processor.parameters.getRawParameterValue ("enable")->load(), 1.0f);
}

TEST (PluginStateTest, ProgramsAreTheLibraryAndIgnoreChangesRightAfterARestore)
{
    TestLibrary library;
    library.addPreset (true, "Cut.vpre", "<orvo version=\"1.5.4\"><PARAM id=\"gain\" value=\"-6\"/></orvo>");

    Processor processor;
    // The Initial Patch plus the one factory preset.
    EXPECT_EQ (processor.getNumPrograms(), 2);
    EXPECT_EQ (processor.getProgramName (0), "Initial Patch");
    EXPECT_EQ (processor.getProgramName (1), "Cut");
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    // The restore stamps lastStateRestoreTime, which is then moved back to 200 ms and to 1000 ms,
    // on either side of the window in which program changes are ignored.
    restore (processor, saveState (processor));
    processor.pretendLastRestoreWas (200);
    processor.setCurrentProgram (1);
    EXPECT_EQ (processor.getCurrentProgram(), 0) << "200 ms after a restore: ignored";

    processor.pretendLastRestoreWas (1000);
    processor.setCurrentProgram (1);
    EXPECT_EQ (processor.getCurrentProgram(), 1);
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("gain")->load(), -6.0f);

    // Program names come from the library, so a host cannot rename them.
    processor.changeProgramName (1, "Renamed");
    EXPECT_EQ (processor.getProgramName (1), "Cut");
}

TEST (PluginStateTest, AHostIsToldOfTheLibrarysFirstProgramsAndNeverOfAnIndexPastThem)
{
    TestLibrary library;
    library.addPreset (true, "Cut.vpre", "<orvo version=\"1.5.4\"><PARAM id=\"gain\" value=\"-6\"/></orvo>");

    const auto limit = Processor::maxHostPrograms;

    // Five-digit padding makes name order match numeric order, and the checks below expect User k
    // at index k + 2, after the Initial Patch and Cut.
    for (int i = 0; i < limit + 50; ++i)
        library.addPreset (false, "Folder/User " + juce::String (i).paddedLeft ('0', 5) + ".vpre",
                           "<orvo version=\"1.5.4\"><PARAM id=\"gain\" value=\"3\"/></orvo>");

    Processor processor;
    // The Initial Patch, Cut and limit + 50 user presets.
    ASSERT_EQ (processor.presetManager.getNumPresets(), limit + 52);
    EXPECT_EQ (processor.getNumPrograms(), limit);
    EXPECT_EQ (processor.getProgramName (1), "Cut") << "the factory's presets come first";
    // With User k at index k + 2, the last program offered, limit - 1, is User limit - 3.
    EXPECT_EQ (processor.getProgramName (limit - 1), "User " + juce::String (limit - 3).paddedLeft ('0', 5));

    // A preset past the list reads as the last program: a host's program control,
    // clamping a larger index, would otherwise send its own value back as a change.
    processor.presetManager.loadPreset (limit + 40);
    // Index limit + 40 holds User limit + 38, by the same offset of two.
    EXPECT_EQ (processor.presetManager.getCurrentPreset().name,
               "User " + juce::String (limit + 38).paddedLeft ('0', 5));
    EXPECT_EQ (processor.getCurrentProgram(), limit - 1);
}

TEST (PluginStateTest, ProgramCallsFromAnotherThreadReachTheMessageThread)
{
    TestLibrary library;
    library.addPreset (true, "Cut.vpre", "<orvo version=\"1.5.4\"><PARAM id=\"gain\" value=\"-6\"/></orvo>");

    // Records whether presetLoaded ran on the message thread.
    struct Observer : kolbrith::PresetManager::Listener
    {
        void presetLoaded (const kolbrith::Preset&) override
        {
            onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
        }

        bool onMessageThread = false;
    };

    Processor processor;
    Observer observer;
    processor.presetManager.addListener (&observer);
    // Puts the last restore 5 s back so the program change is not dropped as following a restore.
    processor.pretendLastRestoreWas (5000);

    std::thread host (
        [&]
        {
            processor.setCurrentProgram (1);
            // Index 9 lies past the two programs, and the error toast appears only after pumping,
            // so the report is deferred to the message thread as well.
            processor.getProgramName (9);
        });
    host.join();

    EXPECT_EQ (processor.getCurrentProgram(), 0) << "nothing happens on the host's thread";
    EXPECT_EQ (processor.toastManager.getNumToasts(), 0);

    orvotest::pumpMessages (200);

    EXPECT_EQ (processor.getCurrentProgram(), 1);
    EXPECT_TRUE (observer.onMessageThread);
    ASSERT_EQ (processor.toastManager.getNumToasts(), 1);
    EXPECT_EQ (processor.toastManager.getToast (0)->getMessage(), "ERROR: Invalid preset index: 9");

    processor.presetManager.removeListener (&observer);
}

TEST (PluginStateTest, RestoreOnAnotherThreadDoesNotWaitForTheMessageThread)
{
    TestLibrary library;
    Processor source;
    scrambleParameters (source);
    const auto block = saveState (source);

    Processor processor;
    std::thread host ([&] { restore (processor, block); });
    host.join(); // would hang if the restore needed the (idle) message thread

    EXPECT_EQ (parameterValues (processor), parameterValues (source));
}

TEST (PluginStateTest, ProgramChangeAskedForBeforeARestoreNeverOverwritesIt)
{
    TestLibrary library;
    library.addPreset (true, "Cut.vpre", "<orvo version=\"1.5.4\"><PARAM id=\"gain\" value=\"-6\"/></orvo>");

    const auto gainOf = [] (Processor& p) { return p.parameters.getRawParameterValue ("gain")->load(); };

    Processor source;
    // setValueNotifyingHost takes a normalized value, hence convertTo0to1 for a gain of 3.
    source.parameters.getParameter ("gain")->setValueNotifyingHost (
        source.parameters.getParameter ("gain")->convertTo0to1 (3.0f));
    const auto block = saveState (source);

    // The host asks for a program from its audio thread, then restores the project
    // before the message thread has applied the change.
    {
        Processor processor;
        processor.pretendLastRestoreWas (5000);
        std::thread host (
            [&]
            {
                processor.setCurrentProgram (1);
                restore (processor, block);
            });
        host.join();
        orvotest::pumpMessages (200);

        EXPECT_FLOAT_EQ (gainOf (processor), 3.0f) << "the restore dropped the pending program change";
        EXPECT_EQ (processor.getCurrentProgram(), 0);
    }

    // The guard also holds when the change is applied, not only when it is asked for.
    {
        Processor processor;
        processor.pretendLastRestoreWas (5000);
        std::thread host ([&] { processor.setCurrentProgram (1); });
        host.join();
        // The change is already queued, so refreshing the restore time before pumping shows the
        // guard is checked again when the change is applied: gain stays at 0 and the program at 0.
        processor.pretendLastRestoreWas (100);
        orvotest::pumpMessages (200);

        EXPECT_FLOAT_EQ (gainOf (processor), 0.0f);
        EXPECT_EQ (processor.getCurrentProgram(), 0);
    }
}
