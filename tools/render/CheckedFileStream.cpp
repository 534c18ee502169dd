/*
 * Buffers writes in its own 256 KB block over an unbuffered FileOutputStream, passing each write's
 * success through check into a caller-owned flag that, once set, stays set. Whole buffers go to
 * the file when the next write would overflow, before any seek or repeated-byte write, and in
 * flush, which the destructor calls. replaceFile builds on this: it writes into a temporary file
 * and swaps it in only when the writer and every byte succeeded.
 */
#include "CheckedFileStream.h"

#include <cstring>

CheckedFileStream::CheckedFileStream (const juce::File& file, bool& failedFlag)
    : stream (file, 0)
    , failed (failedFlag)
{
    failed = ! stream.openedOk();
}

CheckedFileStream::~CheckedFileStream()
{
    // Writing the last bytes here, while the flag can still be set, lets the owner read the flag
    // after the stream is gone.
    flush();
}

bool CheckedFileStream::writeBuffered()
{
    const auto ok = buffered == 0 || stream.write (buffer.get(), buffered);
    // The buffer is emptied even when the write failed; the lost bytes are recorded only through
    // the flag.
    buffered = 0;
    return check (ok);
}

void CheckedFileStream::flush()
{
    writeBuffered();
    stream.flush();
    check (stream.getStatus().wasOk());
}

bool CheckedFileStream::setPosition (juce::int64 newPosition)
{
    return writeBuffered() && check (stream.setPosition (newPosition));
}

juce::int64 CheckedFileStream::getPosition()
{
    return stream.getPosition() + (juce::int64) buffered;
}

bool CheckedFileStream::write (const void* data, size_t numBytes)
{
    // Example: with 200 KB buffered, a 100 KB write would pass 256 KB, so the 200 KB are written
    // first and the 100 KB then start a fresh buffer.
    if (buffered + numBytes > bufferSize && ! writeBuffered())
        return false;

    // More than a buffer goes straight to the file.
    if (numBytes > bufferSize)
        return check (stream.write (data, numBytes));

    std::memcpy (buffer.get() + buffered, data, numBytes);
    buffered += numBytes;
    return true;
}

bool CheckedFileStream::writeRepeatedByte (juce::uint8 byte, size_t numTimesToRepeat)
{
    // Emptying the buffer first keeps the repeated bytes after the ones written before them.
    return writeBuffered() && check (stream.writeRepeatedByte (byte, numTimesToRepeat));
}

bool CheckedFileStream::check (bool ok) noexcept
{
    failed = failed || ! ok;
    return ok;
}

juce::Result CheckedFileStream::replaceFile (const juce::File& target,
                                             const std::function<bool (juce::OutputStream&)>& write)
{
    const auto failed = juce::Result::fail ("cannot write \"" + target.getFullPathName() + "\"");

    // A target that is a folder, or whose parent folder does not exist, is refused before any
    // temporary file is made.
    if (target.isDirectory() || ! target.getParentDirectory().isDirectory())
        return failed;

    const juce::TemporaryFile temporary (target);
    bool shortWrite = false;
    bool written = false;

    {
        CheckedFileStream stream (temporary.getFile(), shortWrite);

        if (! stream.openedOk())
            return failed;

        written = write (stream);
    }

    return written && ! shortWrite && temporary.overwriteTargetFileWithTemporary() ? juce::Result::ok() : failed;
}
