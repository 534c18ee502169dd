/*
 * Shares one PresetLibrary per pair of factory and user folders among every user in the process. A
 * map of weak pointers under one mutex holds the libraries, so a library lives only while some
 * caller keeps its shared pointer. get() reuses a library that is still up to date, latest()
 * reuses any library still alive, and both scan when there is none. Every scan goes through
 * scanAndShare(), which replaces the map entry and tells each registered client of those folders,
 * except the asking one, that the library was replaced.
 */
#include "PresetLibraryCache.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace kolbrith
{
namespace
{
using Folders = std::pair<std::string, std::string>;

Folders foldersOf (const juce::String& factory, const juce::String& user)
{
    return { factory.toStdString(), user.toStdString() };
}

struct ClientEntry
{
    PresetLibraryCache::Client* client;
    Folders folders;
};

/** Plain standard-library state, so it outlives no JUCE machinery at unload. */
struct CacheState
{
    std::mutex lock;
    std::map<Folders, std::weak_ptr<const PresetLibrary>> libraries;
    std::vector<ClientEntry> clients;
};

// A function-local static is built on first use, and C++ makes that initialisation thread-safe.
CacheState& state()
{
    static CacheState instance;
    return instance;
}
} // namespace

std::shared_ptr<const PresetLibrary> PresetLibraryCache::get (const juce::String& factoryFolder,
                                                              const juce::String& userFolder)
{
    {
        auto& s = state();
        const std::lock_guard<std::mutex> lock (s.lock);

        // isUpToDate() runs under the lock and reads the file system once for each stamp.
        if (const auto found = s.libraries.find (foldersOf (factoryFolder, userFolder)); found != s.libraries.end())
            if (auto library = found->second.lock(); library != nullptr && library->isUpToDate())
                return library;
    }

    // The scope ends first because scanAndShare() takes the same non-recursive mutex.
    return scanAndShare (factoryFolder, userFolder, nullptr);
}

std::shared_ptr<const PresetLibrary> PresetLibraryCache::latest (const juce::String& factoryFolder,
                                                                 const juce::String& userFolder)
{
    {
        auto& s = state();
        const std::lock_guard<std::mutex> lock (s.lock);

        if (const auto found = s.libraries.find (foldersOf (factoryFolder, userFolder)); found != s.libraries.end())
            if (auto library = found->second.lock())
                return library;
    }

    return scanAndShare (factoryFolder, userFolder, nullptr);
}

std::shared_ptr<const PresetLibrary> PresetLibraryCache::rescan (const juce::String& factoryFolder,
                                                                 const juce::String& userFolder, const Client* asking)
{
    return scanAndShare (factoryFolder, userFolder, asking);
}

std::shared_ptr<const PresetLibrary> PresetLibraryCache::scanAndShare (const juce::String& factoryFolder,
                                                                       const juce::String& userFolder,
                                                                       const Client* asking)
{
    auto& s = state();

    // Scanned under the lock: an instance created meanwhile waits for this scan rather
    // than making its own.
    const std::lock_guard<std::mutex> lock (s.lock);
    const auto folders = foldersOf (factoryFolder, userFolder);

    auto library = PresetLibrary::scan (factoryFolder, userFolder);
    // Only a weak reference is kept, and an older library stays alive for whoever still holds it.
    s.libraries[folders] = library;

    // Forget the folders nobody reads any more.
    for (auto it = s.libraries.begin(); it != s.libraries.end();)
        it = it->second.expired() ? s.libraries.erase (it) : std::next (it);

    // Clients are called with the lock held, so presetLibraryReplaced() must not call back into
    // the cache.
    for (const auto& entry : s.clients)
        if (entry.client != asking && entry.folders == folders)
            entry.client->presetLibraryReplaced();

    return library;
}

void PresetLibraryCache::addClient (Client& client, const juce::String& factoryFolder, const juce::String& userFolder)
{
    auto& s = state();
    const std::lock_guard<std::mutex> lock (s.lock);
    // Nothing stops one client from being added twice; removeClient() drops every entry it has.
    s.clients.push_back ({ &client, foldersOf (factoryFolder, userFolder) });
}

void PresetLibraryCache::removeClient (Client& client)
{
    auto& s = state();
    const std::lock_guard<std::mutex> lock (s.lock);
    // Erase-remove drops every entry for this client and keeps the order of the rest.
    s.clients.erase (std::remove_if (s.clients.begin(), s.clients.end(),
                                     [&client] (const ClientEntry& e) { return e.client == &client; }),
                     s.clients.end());
}
} // namespace kolbrith
