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
