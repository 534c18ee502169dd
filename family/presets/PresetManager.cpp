#include "PresetManager.h"

#include "family/editor/ToastManager.h"
#include "family/processor/KolbrithPaths.h"
#include "family/processor/KolbrithProcessor.h"
#include "family/processor/ParameterState.h"
#include "family/processor/PresetUpdater.h"
#include "family/processor/SafeParsing.h"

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

constexpr juce::int64 maxPresetSize = SafeParsing::maxDocumentSize;

std::string canonicalPath (const juce::File& folder)
{
    std::error_code error;
    const auto path = std::filesystem::canonical (folder.getFullPathName().toStdString(), error);
    return error ? folder.getFullPathName().toStdString() : path.string();
}

bool isRegularFile (const juce::File& file)
{
    std::error_code error;
    return std::filesystem::is_regular_file (file.getFullPathName().toStdString(), error);
}

juce::Identifier folderType (const juce::String& folderName)
{
    return "f_" + folderName.toLowerCase().replaceCharacter (' ', '_');
}

bool isPreset (const juce::ValueTree& node)
{
    return node.hasType (presetType);
}

struct LibraryOrder
{
    static int compareElements (const juce::ValueTree& a, const juce::ValueTree& b)
    {
        const auto aName = a[nameProperty].toString();
        const auto bName = b[nameProperty].toString();

        if (aName == PresetManager::initialPatchName)
            return -1;

        if (bName == PresetManager::initialPatchName)
            return 1;

        if (isPreset (a) && isPreset (b))
            return aName.compare (bName);

        if (isPreset (a) != isPreset (b))
            return isPreset (a) ? -1 : 1;

        return a[folderNameProperty].toString().compare (b[folderNameProperty].toString());
    }
};

void numberPresets (juce::ValueTree node, int& counter, juce::Array<Preset>& list)
{
    for (auto child : node)
    {
        if (isPreset (child))
        {
            child.setProperty (presetIndexProperty, counter++, nullptr);
            list.add (PresetManager::presetFromNode (child));
        }
        else
        {
            numberPresets (child, counter, list);
        }
    }
}

bool writeTextReplacing (const juce::File& target, const juce::String& text)
{
    if (target == juce::File() || target.isDirectory())
        return false;

    const juce::TemporaryFile temporary (target);

    {
        // Unbuffered: JUCE reports a short write (a full disk) only from a direct write,
        // never from the flush of its buffer.
        juce::FileOutputStream out (temporary.getFile(), 0);

        if (! out.openedOk() || ! out.writeText (text, false, false, nullptr))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace

PresetManager::PresetManager (KolbrithProcessor& owner, juce::AudioProcessorValueTreeState& parameterState,
                              ToastManager& toastManager, PresetUpdater* presetUpdater)
    : factoryFolderPath (KolbrithPaths::getFactoryPresetFolder().getFullPathName())
    , userFolderPath (KolbrithPaths::getUserPresetFolder().getFullPathName())
    , processor (owner)
    , parameters (parameterState)
    , toasts (toastManager)
    , updater (presetUpdater)
{
    saveDialogLauncher = [this] (const juce::File& initialFile, std::function<void (const juce::File&)> onChosen)
    {
    // Replacing the chooser of an earlier save closes that one. On Linux JUCE's own
    // dialog, rather than a helper program the host's session may not have.
#if JUCE_LINUX || JUCE_BSD
        constexpr auto useNativeDialog = false;
#else
        constexpr auto useNativeDialog = true;
#endif
        saveChooser = std::make_unique<juce::FileChooser> ("Choose the location to save...", initialFile, "*.vpre",
                                                           useNativeDialog);
        saveChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                      | juce::FileBrowserComponent::warnAboutOverwriting,
                                  [onChosen] (const juce::FileChooser& chooser) { onChosen (chooser.getResult()); });
    };

    loadPresets();

    const juce::ScopedLock sl (listLock);
    currentPreset = presets.isEmpty() ? Preset() : presets.getFirst();
}

Preset PresetManager::presetFromNode (const juce::ValueTree& node)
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

//==============================================================================
juce::ValueTree PresetManager::scanLibrary (const juce::String& folderPath, const juce::String& folderName)
{
    juce::ValueTree folderNode (folderType (folderName));
    folderNode.setProperty (folderNameProperty, folderName, nullptr);

    const juce::File folder (folderPath);

    if (folderPath.isEmpty() || ! folder.isDirectory())
        return folderNode;

    const auto isFactory = folderName == "Factory";

    if (folderPath == factoryFolderPath)
    {
        juce::ValueTree initialPatch (presetType);
        initialPatch.setProperty (nameProperty, initialPatchName, nullptr);
        initialPatch.setProperty (authorProperty, "Kolbrith", nullptr);
        initialPatch.setProperty (factoryProperty, true, nullptr);
        initialPatch.setProperty (descriptionProperty, "A blank patch", nullptr);
        initialPatch.setProperty (categoriesProperty, "Tools", nullptr);
        folderNode.appendChild (initialPatch, nullptr);
    }

    LibraryScan scan;
    scan.isFactory = isFactory;
    scan.visitedFolders.insert (canonicalPath (folder));
    scanFolder (folder, folderNode, 0, scan);

    if (isFactory && scan.presetsFound)
        factoryPresetsFound = true;

    sortFolder (folderNode);
    return folderNode;
}

void PresetManager::scanFolder (const juce::File& folder, juce::ValueTree& node, int depth, LibraryScan& scan)
{
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::no))
    {
        if (++scan.entriesSeen > LibraryScan::maxEntries)
            return;

        const auto file = entry.getFile();
        const auto name = file.getFileName();

        if (file.isDirectory())
        {
            // A link back up the library would otherwise be scanned again and again.
            if (depth >= LibraryScan::maxDepth || ! scan.visitedFolders.insert (canonicalPath (file)).second)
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

        if (file.getSize() <= maxDescribedPresetSize)
            if (const auto xml = SafeParsing::parseXmlFile (file, maxDescribedPresetSize))
                for (const auto& attribute : { authorProperty, categoriesProperty, descriptionProperty })
                    presetNode.setProperty (attribute, xml->getStringAttribute (attribute), nullptr);

        node.appendChild (presetNode, nullptr);
    }
}

void PresetManager::sortFolder (juce::ValueTree& folder)
{
    LibraryOrder order;
    folder.sort (order, nullptr, false);

    for (auto child : folder)
        if (! isPreset (child))
            sortFolder (child);
}

void PresetManager::loadPresets()
{
    juce::ValueTree root (presetsType);
    root.appendChild (scanLibrary (factoryFolderPath, "Factory"), nullptr);
    root.appendChild (scanLibrary (userFolderPath, "User"), nullptr);

    juce::Array<Preset> list;
    int counter = 0;
    numberPresets (root, counter, list);

    tree = root;

    const juce::ScopedLock sl (listLock);
    presets.swapWith (list);
}

//==============================================================================
void PresetManager::setInitialPatch (std::unique_ptr<juce::XmlElement> state)
{
    initialPatchState = std::move (state);
}

bool PresetManager::isInitialPatch (const Preset& preset)
{
    // Only the factory library's snapshot entry has no file behind it.
    return preset.factory && preset.path.isEmpty() && preset.name == initialPatchName;
}

void PresetManager::loadPreset (int index)
{
    std::unique_ptr<juce::XmlElement> xml;
    juce::String path;
    Preset loaded;
    bool initialPatch = false;

    {
        // Without a factory library, index 0 is the first user preset.
        const juce::ScopedLock sl (listLock);
        initialPatch = index == 0 && ! presets.isEmpty() && isInitialPatch (presets.getFirst());
    }

    processor.aboutToLoadState (true, initialPatch);

    {
        const juce::ScopedLock sl (listLock);

        if (index < 0 || index >= presets.size())
            return;

        if (initialPatch && initialPatchState != nullptr)
        {
            currentPreset = presets.getFirst();
            xml = std::make_unique<juce::XmlElement> (*initialPatchState);
        }
        else
        {
            for (const auto& preset : presets)
            {
                if (preset.index == index)
                {
                    currentPreset = preset;
                    path = preset.path;
                }
            }
        }

        loaded = currentPreset;
    }

    // Read outside the lock: host threads asking for program names never wait on a disk.
    if (xml == nullptr && path.isNotEmpty())
    {
        const auto read = readPresetFile (juce::File (path), xml);

        if (read.failed())
            toasts.addToast ("Couldn't load preset \"" + loaded.name + "\": " + read.getErrorMessage(),
                             ToastLevel::error, true);
    }

    if (xml != nullptr)
        applyPreset (*xml, loaded, initialPatch);
}

void PresetManager::applyPreset (juce::XmlElement& xml, const Preset& loaded, bool initialPatch)
{
    xml.setTagName (xml.getTagName().toLowerCase());

    auto state = juce::ValueTree::fromXml (xml);
    updater->update (state);

    {
        // The host may save or restore state on another thread; the tree is not theirs
        // and ours at once. Parameter changes never wait for this lock, so holding it
        // while the tree notifies them cannot deadlock.
        const KolbrithProcessor::ScopedProcessLock lock (processor);
        replaceParameterState (parameters, state);
    }

    listeners.call ([&loaded] (Listener& l) { l.presetLoaded (loaded); });
    processor.stateLoaded (true, initialPatch);
}

juce::Result PresetManager::readPresetFile (const juce::File& file, std::unique_ptr<juce::XmlElement>& document)
{
    document.reset();

    if (file.isDirectory())
        return juce::Result::fail ("it is a folder, not a preset file");

    if (! file.existsAsFile())
        return juce::Result::fail ("no such file");

    if (file.getSize() > maxPresetSize)
        return juce::Result::fail ("the file is " + juce::File::descriptionOfSizeInBytes (file.getSize())
                                   + ", over the " + juce::File::descriptionOfSizeInBytes (maxPresetSize)
                                   + " limit for a preset");

    if (! file.hasReadAccess())
        return juce::Result::fail ("permission denied");

    document = SafeParsing::parseXmlFile (file, maxPresetSize);
    return document != nullptr ? juce::Result::ok() : juce::Result::fail ("not a preset file");
}

juce::Result PresetManager::loadPresetFile (const juce::File& file)
{
    std::unique_ptr<juce::XmlElement> xml;

    if (const auto read = readPresetFile (file, xml); read.failed())
        return read;

    int libraryIndex = -1;

    {
        const juce::ScopedLock sl (listLock);

        for (const auto& preset : presets)
            if (preset.path == file.getFullPathName())
                libraryIndex = preset.index;
    }

    if (libraryIndex >= 0)
    {
        loadPreset (libraryIndex);
        return juce::Result::ok();
    }

    processor.aboutToLoadState (true, false);

    Preset loaded;
    loaded.name = file.getFileNameWithoutExtension();
    loaded.path = file.getFullPathName();
    loaded.author = xml->getStringAttribute ("author");
    loaded.description = xml->getStringAttribute ("description");
    loaded.categories = Preset::parseCategories (xml->getStringAttribute ("categories"));

    applyPreset (*xml, loaded, false);
    return juce::Result::ok();
}

//==============================================================================
Preset PresetManager::getPresetByIndex (int index) const
{
    {
        const juce::ScopedLock sl (listLock);

        if (index == 0)
            return presets.isEmpty() ? Preset() : presets.getFirst();

        for (const auto& preset : presets)
            if (preset.index == index)
                return preset;
    }

    toasts.addToast ("Invalid preset index: " + juce::String (index), ToastLevel::error, true);
    return {};
}

Preset PresetManager::getCurrentPreset() const
{
    const juce::ScopedLock sl (listLock);
    return currentPreset;
}

int PresetManager::getNumPresets() const
{
    const juce::ScopedLock sl (listLock);
    return presets.size();
}

void PresetManager::setCurrentPresetFromPath (const juce::String& path)
{
    const juce::ScopedLock sl (listLock);

    for (const auto& preset : presets)
    {
        if (preset.path == path)
        {
            currentPreset = preset;
            return;
        }
    }

    currentPreset = presets.isEmpty() ? Preset() : presets.getFirst();
}

//==============================================================================
juce::PopupMenu PresetManager::buildMenu (const juce::ValueTree& folder)
{
    juce::PopupMenu menu;

    for (const auto& child : folder)
    {
        if (isPreset (child))
            menu.addItem ((int) child[presetIndexProperty] + 1, child[nameProperty].toString(), true, false);
        else
            menu.addSubMenu (child[folderNameProperty].toString(), buildMenu (child));
    }

    return menu;
}

juce::PopupMenu PresetManager::getPresetMenu() const
{
    auto menu = buildMenu (tree.getChild (0));
    menu.addSeparator();
    menu.addSubMenu ("User", buildMenu (tree.getChild (1)));
    return menu;
}
//==============================================================================
void PresetManager::promptUserToSave (const juce::String& name, const juce::String& description,
                                      const juce::String& categories, const juce::String& author)
{
    processor.aboutToSaveState (true, false);

    std::unique_ptr<juce::XmlElement> xml;

    {
        // The host's state calls write this tree under the same lock.
        const KolbrithProcessor::ScopedProcessLock lock (processor);
        xml = parameters.copyState().createXml();
    }

    if (xml == nullptr)
        return;

    // Where the host last loaded it from is no part of a preset.
    xml->removeAttribute ("preset_path");
    xml->setAttribute ("author", author);
    xml->setAttribute ("description", description);
    xml->setAttribute ("categories", categories);

    const auto text = xml->toString();
    const juce::File initialFile (userFolderPath + "/" + name);

    saveDialogLauncher (initialFile,
                        [this, text] (const juce::File& chosen)
                        {
                            if (chosen != juce::File())
                                savePresetFile (chosen, text);
                        });
}

bool PresetManager::savePresetFile (const juce::File& file, const juce::String& text)
{
    if (! writeTextReplacing (file, text))
    {
        toasts.addToast ("Couldn't save preset!", ToastLevel::error, true);
        return false;
    }

    loadPresets();

    Preset saved;

    {
        const juce::ScopedLock sl (listLock);

        // A file outside both libraries is not listed: the current preset stays.
        for (const auto& preset : presets)
            if (preset.path == file.getFullPathName())
                currentPreset = preset;

        saved = currentPreset;
    }

    processor.stateSaved (true, false);
    processor.updateHostDisplay();
    toasts.addToast ("Preset saved", ToastLevel::success, true);
    listeners.call ([&saved] (Listener& l) { l.presetSaved (saved); });
    return true;
}
} // namespace kolbrith
