/*
 * Builds a PresetLibrary by walking the factory and user folders into a ValueTree under a
 * "presets" root. Each part gets a folder node, the factory part also gets an initial patch, and
 * each kept subfolder and each .vpre file gets a node of its own. Author, description and
 * categories come from the XML attributes of small files. Each folder is then sorted, and
 * numberPresets walks the sorted tree depth-first, stamping preset_index and filling the flat list
 * in the same order. Every folder visited gets a modification-time stamp, or an empty one for a
 * missing root, which isUpToDate() later compares to decide whether the scan still holds.
 */
#include "PresetLibrary.h"

#include "family/processor/SafeParsing.h"

#include <chrono>
#include <filesystem>

namespace kolbrith
{
namespace
{
const juce::Identifier presetType ("preset");
const juce::Identifier presetsType ("presets");
const juce::Identifier nameProperty ("name");
const juce::Identifier pathProperty ("path");
const juce::Identifier factoryProperty ("factory");
const juce::Identifier authorProperty ("author");
const juce::Identifier descriptionProperty ("description");
const juce::Identifier categoriesProperty ("categories");
const juce::Identifier folderNameProperty ("folder_name");
const juce::Identifier presetIndexProperty ("preset_index");

const juce::String presetExtension (".vpre");

/** Larger files are listed without reading their author, description and categories. */
constexpr juce::int64 maxDescribedPresetSize = 1 << 20;

/** How long before a scan a folder's change leaves its time unable to vouch for it:
    more than any file system's clock tick this side of FAT's two seconds. */
constexpr long long racyWindowNanoseconds = 1'000'000'000;

// Resolves symbolic links and dot segments so that two routes to one folder give one key. When
// resolution fails, the plain full path is used, so a key is still produced.
std::string canonicalPath (const juce::File& folder)
{
    std::error_code error;
    const auto path = std::filesystem::canonical (folder.getFullPathName().toStdString(), error);
    return error ? folder.getFullPathName().toStdString() : path.string();
}

// The error-code overload returns false instead of throwing. It follows symbolic links, so a link
// to a regular file counts as one.
bool isRegularFile (const juce::File& file)
{
    std::error_code error;
    return std::filesystem::is_regular_file (file.getFullPathName().toStdString(), error);
}

// For example, "My Pads" becomes "f_my_pads". Names that differ only in case, or in space against
// underscore, map to one type, and scanFolder then merges them into one node.
juce::Identifier folderType (const juce::String& folderName)
{
    return "f_" + folderName.toLowerCase().replaceCharacter (' ', '_');
}

// Taken on the clock of file_time_type and in nanoseconds, so it compares directly with the values
// modificationTime() produces.
long long nowOnFileClock()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds> (std::filesystem::file_time_type::clock::now().time_since_epoch()).count();
}

struct LibraryOrder
{
    // Orders the initial patch first, then presets by name, then folders by folder_name.
    static int compareElements (const juce::ValueTree& a, const juce::ValueTree& b)
    {
        const auto aName = a[nameProperty].toString();
        const auto bName = b[nameProperty].toString();
        const auto aIsPreset = PresetLibrary::isPresetNode (a), bIsPreset = PresetLibrary::isPresetNode (b);

        if (aName == PresetLibrary::initialPatchName)
            return -1;

        if (bName == PresetLibrary::initialPatchName)
            return 1;

        if (aIsPreset && bIsPreset)
            return aName.compare (bName);

        if (aIsPreset != bIsPreset)
            return aIsPreset ? -1 : 1;

        return a[folderNameProperty].toString().compare (b[folderNameProperty].toString());
    }
};

// Numbering runs depth-first and one counter spans both parts. For example, the factory part gives
// Initial Patch 0, a top-level preset 1 and two presets in a subfolder 2 and 3, and the user part
// then starts at 4.
void numberPresets (juce::ValueTree node, int& counter, juce::Array<Preset>& list)
{
    for (auto child : node)
    {
        if (PresetLibrary::isPresetNode (child))
        {
            // The index is set on the node before it is copied, so the list entry carries it.
            child.setProperty (presetIndexProperty, counter++, nullptr);
            list.add (PresetLibrary::presetFromNode (child));
        }
        else
        {
            numberPresets (child, counter, list);
        }
    }
}
} // namespace

bool PresetLibrary::isPresetNode (const juce::ValueTree& node)
{
    return node.hasType (presetType);
}

Preset PresetLibrary::presetFromNode (const juce::ValueTree& node)
{
    Preset preset;
    preset.name = node[nameProperty].toString();
    preset.index = node[presetIndexProperty];
    preset.path = node[pathProperty].toString();
    preset.factory = node[factoryProperty];
    preset.author = node[authorProperty].toString();
    preset.description = node[descriptionProperty].toString();
    preset.categories = Preset::parseCategories (node[categoriesProperty].toString());
    return preset;
}

std::shared_ptr<const PresetLibrary> PresetLibrary::scan (const juce::String& factoryFolder,
                                                          const juce::String& userFolder)
{
    // The constructor is private, so std::make_shared cannot be used here.
    std::shared_ptr<PresetLibrary> library (new PresetLibrary());
    library->factoryFolder = factoryFolder;
    library->userFolder = userFolder;
    // Taken before any folder is read, so a folder changed during the scan has a later time and
    // isUpToDate() rejects it.
    library->scanStarted = nowOnFileClock();

    juce::ValueTree root (presetsType);
    // Factory comes first, so when the factory folder exists the initial patch gets index 0.
    root.appendChild (library->scanLibrary (factoryFolder, "Factory", true), nullptr);
    root.appendChild (library->scanLibrary (userFolder, "User", false), nullptr);

    int counter = 0;
    numberPresets (root, counter, library->presets);
    library->tree = root;
    return library;
}

juce::ValueTree PresetLibrary::scanLibrary (const juce::String& folderPath, const juce::String& folderName,
                                            bool isFactory)
{
    juce::ValueTree folderNode (folderType (folderName));
    folderNode.setProperty (folderNameProperty, folderName, nullptr);

    const juce::File folder (folderPath);

    // An empty path leaves no stamp, so nothing about it can later mark the library out of date.
    if (folderPath.isEmpty())
        return folderNode;

    if (! folder.isDirectory())
    {
        // Created later, it holds presets the next instance should see.
        stamps.push_back ({ folderPath.toStdString(), std::nullopt });
        return folderNode;
    }

    // The initial patch has no path; numberPresets gives it its index like any other preset.
    if (isFactory)
    {
        juce::ValueTree initialPatch (presetType);
        initialPatch.setProperty (nameProperty, initialPatchName, nullptr);
        initialPatch.setProperty (authorProperty, "Kolbrith", nullptr);
        initialPatch.setProperty (factoryProperty, true, nullptr);
        initialPatch.setProperty (descriptionProperty, "A blank patch", nullptr);
        initialPatch.setProperty (categoriesProperty, "Tools", nullptr);
        folderNode.appendChild (initialPatch, nullptr);
    }

    FolderScan scan;
    scan.isFactory = isFactory;
    // The root is marked visited first, so a link inside it that points back to it is skipped.
    scan.visitedFolders.insert (canonicalPath (folder));
    scanFolder (folder, folderNode, 0, scan);

    if (isFactory && scan.presetsFound)
        factoryPresetsFound = true;

    // Stamps every folder visited, including those dropped as empty, since a preset added to one
    // of them must also trigger a rescan.
    for (const auto& path : scan.visitedFolders)
        stamps.push_back ({ path, modificationTime (path) });

    sortFolder (folderNode);
    return folderNode;
}

void PresetLibrary::scanFolder (const juce::File& folder, juce::ValueTree& node, int depth, FolderScan& scan)
{
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::no))
    {
        // The count is shared by the whole part and covers every file and folder, presets or not.
        // Once it passes maxEntries, each level of the recursion returns and skips its remaining
        // entries.
        if (++scan.entriesSeen > maxEntries)
            return;

        const auto file = entry.getFile();
        const auto name = file.getFileName();

        if (file.isDirectory())
        {
            // A link back up the library would otherwise be scanned again and again.
            if (depth >= maxDepth || ! scan.visitedFolders.insert (canonicalPath (file)).second)
                continue;

            auto subfolder = node.getChildWithName (folderType (name));
            const auto isNew = ! subfolder.isValid();

            if (isNew)
                subfolder = juce::ValueTree (folderType (name));

            scanFolder (file, subfolder, depth + 1, scan);

            // Empty folders are left out.
            if (subfolder.getNumChildren() > 0)
            {
                subfolder.setProperty (folderNameProperty, name, nullptr);

                if (isNew)
                    node.appendChild (subfolder, nullptr);
            }

            continue;
        }

        // Devices and pipes would block the read below.
        if (! name.endsWith (presetExtension) || ! isRegularFile (file))
            continue;

        juce::ValueTree presetNode (presetType);
        presetNode.setProperty (pathProperty, file.getFullPathName(), nullptr);
        presetNode.setProperty (nameProperty, name.dropLastCharacters (presetExtension.length()), nullptr);
        presetNode.setProperty (factoryProperty, scan.isFactory, nullptr);
        scan.presetsFound = true;

        // The size is checked first and also passed as the parse limit. If parsing fails, the
        // attributes stay unset and presetFromNode() reads empty strings for them.
        if (file.getSize() <= maxDescribedPresetSize)
            if (const auto xml = SafeParsing::parseXmlFile (file, maxDescribedPresetSize))
                for (const auto& attribute : { authorProperty, categoriesProperty, descriptionProperty })
                    presetNode.setProperty (attribute, xml->getStringAttribute (attribute), nullptr);

        node.appendChild (presetNode, nullptr);
    }
}

void PresetLibrary::sortFolder (juce::ValueTree& folder)
{
    LibraryOrder order;
    folder.sort (order, nullptr, false);

    for (auto child : folder)
        if (! isPresetNode (child))
            sortFolder (child);
}

// The list is numbered in order, so position i normally holds index i. The loop below handles any
// other case.
const Preset* PresetLibrary::findByIndex (int index) const noexcept
{
    // Entries are numbered in list order.
    if (juce::isPositiveAndBelow (index, presets.size()) && presets.getReference (index).index == index)
        return &presets.getReference (index);

    for (const auto& preset : presets)
        if (preset.index == index)
            return &preset;

    return nullptr;
}

const Preset* PresetLibrary::findByPath (const juce::String& path) const noexcept
{
    // Searches backwards, so the last matching entry wins.
    for (int i = presets.size(); --i >= 0;)
        if (presets.getReference (i).path == path)
            return &presets.getReference (i);

    return nullptr;
}

// A failed lookup, such as for a folder that has vanished, gives an empty value, which compares
// like a missing folder.
std::optional<long long> PresetLibrary::modificationTime (const std::string& path)
{
    using namespace std::chrono;
    std::error_code error;
    const auto time = std::filesystem::last_write_time (path, error);

    if (error)
        return std::nullopt;

    return duration_cast<nanoseconds> (time.time_since_epoch()).count();
}

bool PresetLibrary::isUpToDate() const
{
    for (const auto& stamp : stamps)
    {
        // A folder changed less than a second before the scan can never vouch for it. For example,
        // a change 0.5 s before scanStarted makes every check fail, so get() rescans each time it
        // is called.
        if (stamp.modified.has_value() && *stamp.modified >= scanStarted - racyWindowNanoseconds)
            return false;

        // A missing folder that now exists, an existing folder that has vanished, or a changed
        // time all compare unequal.
        if (modificationTime (stamp.path) != stamp.modified)
            return false;
    }

    return true;
}
} // namespace kolbrith
