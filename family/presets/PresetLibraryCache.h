#pragma once

#include "PresetLibrary.h"

#include <memory>

namespace kolbrith
{
/**
    The process's scanned preset libraries, one per pair of folders, shared by every
    instance that reads those folders: the first instance scans, later ones take the
    library as long as its folders are unchanged. A library lives while an instance
    holds it.

    Any thread may ask; two instances created at once scan once.
*/
class PresetLibraryCache
{
public:
    /** Told when another instance replaced the library of its folders. Called on the
        thread that replaced it, with the cache's lock held: only note it and come back
        for the library later. */
    class Client
    {
    public:
        virtual ~Client() = default;
        virtual void presetLibraryReplaced() = 0;
    };

    /** The library of these folders: the one scanned before while it is up to date,
        else a new scan, which replaces it for every client. */
    static std::shared_ptr<const PresetLibrary> get (const juce::String& factoryFolder, const juce::String& userFolder);

    /** The library of these folders that every client was last told of, as it is: the
        one to take on hearing of a replacement. Scans when there is none. */
    static std::shared_ptr<const PresetLibrary> latest (const juce::String& factoryFolder,
                                                        const juce::String& userFolder);

    /** Scans the folders again, whatever their times say, and replaces their library for
        every client but the one asking. */
    static std::shared_ptr<const PresetLibrary> rescan (const juce::String& factoryFolder,
                                                        const juce::String& userFolder, const Client* asking);

    /** A client hears of replacements of the library of these folders until removed. */
    static void addClient (Client& client, const juce::String& factoryFolder, const juce::String& userFolder);
    static void removeClient (Client& client);

private:
    static std::shared_ptr<const PresetLibrary> scanAndShare (const juce::String& factoryFolder,
                                                              const juce::String& userFolder, const Client* asking);
};
} // namespace kolbrith
