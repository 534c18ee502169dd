/*
 * Polls one file's modification time, in milliseconds, once a second from a JUCE timer, and
 * broadcasts a change message when it differs from the last value seen. The first value is read at
 * construction, so an unchanged file never fires.
 */
#include "FileListener.h"

#if JUCE_LINUX || JUCE_BSD
#include <sys/stat.h>
#endif

namespace kolbrith
{
FileListener::FileListener (const juce::File& fileToWatch)
    : file (fileToWatch)
    , lastModificationTime (getModificationTime (fileToWatch))
{
    startTimer (1000);
}

FileListener::~FileListener()
{
    stopTimer();
}

juce::int64 FileListener::getModificationTime (const juce::File& file)
{
#if JUCE_LINUX || JUCE_BSD
    // JUCE reads whole seconds here; two saves within one second must still differ.
    struct stat info
    {
    };

    // A file that is missing or cannot be read gives 0, so deleting the watched file also counts
    // as a change.
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return 0;

    return (juce::int64) info.st_mtim.tv_sec * 1000 + (juce::int64) info.st_mtim.tv_nsec / 1000000;
#else
    return file.exists() ? file.getLastModificationTime().toMilliseconds() : 0;
#endif
}

void FileListener::checkForChange()
{
    const auto time = getModificationTime (file);

    // Any difference counts, including a time that goes backwards.
    if (time != lastModificationTime)
    {
        lastModificationTime = time;
        sendChangeMessage();
    }
}
} // namespace kolbrith
