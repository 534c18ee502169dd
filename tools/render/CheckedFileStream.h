#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/**
    A file stream that remembers whether every byte reached the file. It keeps its own
    buffer and hands the file whole buffers, each write checked: JUCE's buffered stream
    writes its last bytes when it is closed and cannot say then that a full disk took
    only part of them, and the audio writers ignore failures when they finish a file
    (the last frames, the header). This one writes its last bytes before it closes,
    checked like the rest, so after the writer is gone the flag says whether the file
    is whole. A write per block of audio would cost a system call each.
*/
class CheckedFileStream : public juce::OutputStream
{
public:
    /** failed is set when the file cannot be opened or any write falls short; it must
        outlive the stream, which usually belongs to an audio writer. */
    CheckedFileStream (const juce::File& file, bool& failed);
    ~CheckedFileStream() override;

    bool openedOk() const noexcept { return stream.openedOk(); }

    /** Writes a whole file through a temporary one beside it, which replaces the target
        only when write() returned true and every byte reached the disk; a failure
        leaves the target as it was. */
    static juce::Result replaceFile (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write);

    void flush() override;
    bool setPosition (juce::int64 newPosition) override;
    juce::int64 getPosition() override;
    bool write (const void* data, size_t numBytes) override;
    bool writeRepeatedByte (juce::uint8 byte, size_t numTimesToRepeat) override;

private:
    bool check (bool ok) noexcept;

    /** Writes what the buffer holds to the file. */
    bool writeBuffered();

    static constexpr size_t bufferSize = 256 * 1024;

    juce::FileOutputStream stream;
    bool& failed;
    juce::HeapBlock<char> buffer { bufferSize };
    size_t buffered = 0;

    JUCE_DECLARE_NON_COPYABLE (CheckedFileStream)
};
