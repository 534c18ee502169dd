#pragma once

#include "Preset.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kolbrith
{
/**
    One scan of the factory and user preset folders: a tree of folders and presets,
    numbered depth-first, with the initial patch first, and the same presets as a flat
    list in that order.

    A library never changes once scanned, so every instance in the process and every
    thread may read one at once; a rescan makes a new library. Nobody may modify the
    tree getTree() hands out.
*/
class PresetLibrary
{
public:
    /** Scans both folders; a folder path that is empty or no folder gives an empty part. */
    static std::shared_ptr<const PresetLibrary> scan (const juce::String& factoryFolder,
                                                      const juce::String& userFolder);

    const juce::ValueTree& getTree() const noexcept { return tree; }
    const juce::Array<Preset>& getPresets() const noexcept { return presets; }

    /** The entry with this index, or nullptr. */
    const Preset* findByIndex (int index) const noexcept;

    /** The last entry whose path equals this one, or nullptr. */
    const Preset* findByPath (const juce::String& path) const noexcept;

    /** Whether the factory folder held at least one preset file. */
    bool hasFactoryPresets() const noexcept { return factoryPresetsFound; }

    /** Whether this scan was of these two folders. */
    bool isOf (const juce::String& factory, const juce::String& user) const noexcept
    {
        return factory == factoryFolder && user == userFolder;
    }

    /** Whether no folder of the library changed since the scan, as far as the folders'
        modification times tell: a preset added, removed or renamed changes its folder's
        time. A folder changed just before the scan cannot vouch for itself, since a
        second change within the file system's clock tick would keep its time. */
    bool isUpToDate() const;

    /** The record of a preset node of the tree. */
    static Preset presetFromNode (const juce::ValueTree& node);

    static bool isPresetNode (const juce::ValueTree& node);

    static constexpr const char* initialPatchName = "Initial Patch";

    static constexpr int maxDepth = 16;
    static constexpr int maxEntries = 20000;

private:
    PresetLibrary() = default;

    /** One folder's scan: each real folder once, however symbolic links lead back to
        it, and within bounds, so a pathological library cannot stall the host. */
    struct FolderScan
    {
        bool isFactory = false;
        bool presetsFound = false;
        int entriesSeen = 0;
        std::set<std::string> visitedFolders;
    };

    juce::ValueTree scanLibrary (const juce::String& folderPath, const juce::String& folderName, bool isFactory);
    static void scanFolder (const juce::File& folder, juce::ValueTree& node, int depth, FolderScan& scan);
    static void sortFolder (juce::ValueTree& folder);

    struct FolderStamp
    {
        std::string path;
        std::optional<long long> modified; // on the file clock, in nanoseconds; none while missing
    };

    static std::optional<long long> modificationTime (const std::string& path);

    juce::String factoryFolder, userFolder;
    juce::ValueTree tree;
    juce::Array<Preset> presets;
    bool factoryPresetsFound = false;
    std::vector<FolderStamp> stamps;
    long long scanStarted = 0;
};
} // namespace kolbrith
