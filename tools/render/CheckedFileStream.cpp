#include "CheckedFileStream.h"

CheckedFileStream::CheckedFileStream (const juce::File& file, bool& failedFlag)
    : stream (file, 0)
    , failed (failedFlag)
{
    failed = ! stream.openedOk();
}

void CheckedFileStream::flush()
{
    stream.flush();
    check (stream.getStatus().wasOk());
}

bool CheckedFileStream::setPosition (juce::int64 newPosition)
{
    return check (stream.setPosition (newPosition));
}

juce::int64 CheckedFileStream::getPosition()
{
    return stream.getPosition();
}

bool CheckedFileStream::write (const void* data, size_t numBytes)
{
    return check (stream.write (data, numBytes));
}

bool CheckedFileStream::writeRepeatedByte (juce::uint8 byte, size_t numTimesToRepeat)
{
    return check (stream.writeRepeatedByte (byte, numTimesToRepeat));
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
