/*
 * Keeps one instance's view of the shared preset library and turns library entries or preset files
 * into parameter state. The constructor takes the cached library and registers as a client. When
 * another instance replaces the library, presetLibraryReplaced only posts an async update, and
 * handleAsyncUpdate later adopts the latest library on the message thread, then tells the
 * listeners and the host. Loading finds the entry under listLock, reads the file outside it, and
 * applyPreset migrates the state and swaps it in under the processor's lock. Saving serialises the
 * parameters, asks for a location through the replaceable dialog launcher, writes through a
 * temporary file, then rescans and moves the current preset to the new entry.
 */
#include "PresetManager.h"

#include "family/editor/ToastManager.h"
#include "family/processor/KolbrithPaths.h"
#include "family/processor/KolbrithProcessor.h"
#include "family/processor/ParameterState.h"
#include "family/processor/PresetUpdater.h"
#include "family/processor/SafeParsing.h"

namespace kolbrith
{
namespace
{
// Property names that buildMenu reads from library tree nodes: a preset's display name and its
// index, and a folder's name.
const juce::Identifier nameProperty ("name");
const juce::Identifier folderNameProperty ("folder_name");
const juce::Identifier presetIndexProperty ("preset_index");

/** Larger files are refused as presets. */
constexpr juce::int64 maxPresetSize = SafeParsing::maxDocumentSize;

// Returns false for any failed step. The target is only touched by the final move, so an existing
// target stays as it was when the write or flush fails.
bool writeTextReplacing (const juce::File& target, const juce::String& text)
{
    // A default-constructed File has no path to write to, and a folder cannot be replaced by a
    // file.
    if (target == juce::File() || target.isDirectory())
        return false;

    // The TemporaryFile deletes its own file when it goes out of scope, so every early return
    // below leaves no stray file beside the target.
    const juce::TemporaryFile temporary (target);

    {
        // Unbuffered: JUCE reports a short write (a full disk) only from a direct write,
        // never from the flush of its buffer.
        juce::FileOutputStream out (temporary.getFile(), 0);

        // Writes the text as UTF-8, with no byte-order mark and no line-ending conversion.
        if (! out.openedOk() || ! out.writeText (text, false, false, nullptr))
            return false;

        out.flush();

        // The status after the flush catches an error the stream recorded on any earlier write,
        // before the target is replaced.
        if (out.getStatus().failed())
            return false;
    }

    // Runs only after the stream above is closed at the end of its block, so the whole text is on
    // disk before it replaces the target.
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
    // The default launcher shows a real chooser. setSaveDialogLauncher can replace it, and
    // promptUserToSave only ever goes through this member.
    saveDialogLauncher = [this] (const juce::File& initialFile, std::function<void (const juce::File&)> onChosen)
    {
    // Replacing the chooser of an earlier save closes that one. On Linux JUCE's own
    // dialog, rather than a helper program the host's session may not have.
#if JUCE_LINUX || JUCE_BSD
        constexpr auto useNativeDialog = false;
#else
        constexpr auto useNativeDialog = true;
#endif
        // The chooser must stay alive while its asynchronous dialog is open, so it is kept in
        // saveChooser until the next save replaces it.
        saveChooser = std::make_unique<juce::FileChooser> ("Choose the location to save...", initialFile, "*.vpre",
                                                           useNativeDialog);
        // Files only, with an overwrite warning. getResult is a default File when the user
        // cancels, and promptUserToSave's callback skips that case.
        saveChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                      | juce::FileBrowserComponent::warnAboutOverwriting,
                                  [onChosen] (const juce::FileChooser& chooser) { onChosen (chooser.getResult()); });
    };

    // Takes the library from the cache, which scans only when none is cached for these folders or
    // its folders changed.
    library = PresetLibraryCache::get (factoryFolderPath, userFolderPath);
    factoryPresetsFound = library->hasFactoryPresets();
    // Registered only after the library is held, so a replacement notice always has a library to
    // compare against.
    PresetLibraryCache::addClient (*this, factoryFolderPath, userFolderPath);

    const auto& presets = library->getPresets();
    // Starts on the first entry, or on an empty Preset when the library lists nothing.
    currentPreset = presets.isEmpty() ? Preset() : presets.getFirst();
}

PresetManager::~PresetManager()
{
    // Unregisters first so the cache cannot post new notices, then drops an update that is already
    // pending, so handleAsyncUpdate cannot run for a destroyed manager.
    PresetLibraryCache::removeClient (*this);
    cancelPendingUpdate();
}

void PresetManager::loadPresets()
{
    // Passing this as the asking client keeps this instance from hearing of its own rescan; the
    // result is adopted here directly, and no listener is called.
    adoptLibrary (PresetLibraryCache::rescan (factoryFolderPath, userFolderPath, this));
}

void PresetManager::presetLibraryReplaced()
{
    // Runs on the replacing thread with the cache's lock held, so it only posts. Several
    // replacements before the message thread runs collapse into one handleAsyncUpdate.
    triggerAsyncUpdate();
}

void PresetManager::handleAsyncUpdate()
{
    // latest rather than get: it takes the library the clients were told of, with no second scan.
    adoptLibrary (PresetLibraryCache::latest (factoryFolderPath, userFolderPath));

    listeners.call ([] (Listener& l) { l.presetLibraryChanged(); });

    // The program list and the current program's number may both have changed.
    processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withProgramChanged (true));
}

void PresetManager::adoptLibrary (std::shared_ptr<const PresetLibrary> newLibrary)
{
    // listLock guards library and currentPreset, which the host's program and state calls read
    // from other threads.
    const juce::ScopedLock sl (listLock);

    // Only ever set, never cleared: a later library without factory presets leaves
    // hasFactoryPresets true.
    if (newLibrary->hasFactoryPresets())
        factoryPresetsFound = true;

    library = std::move (newLibrary);

    // The same file may have a new number now; a file outside the library keeps its record.
    if (currentPreset.path.isNotEmpty() || isInitialPatch (currentPreset))
        if (const auto* entry = library->findByPath (currentPreset.path))
            currentPreset = *entry;
}

// Hands out its own reference under the lock, so a caller can keep reading the library after it is
// released, even if another library is adopted meanwhile.
std::shared_ptr<const PresetLibrary> PresetManager::getLibrary() const
{
    const juce::ScopedLock sl (listLock);
    return library;
}

juce::ValueTree PresetManager::getPresetTree() const
{
    return getLibrary()->getTree();
}

//==============================================================================
void PresetManager::setInitialPatch (std::unique_ptr<juce::XmlElement> state)
{
    // The stored snapshot is copied on each load, so applyPreset's changes to the copy never reach
    // it.
    initialPatchState = std::move (state);
}

// A user preset that is named like the snapshot does not match, because it has a path or is not
// factory.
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
        const auto& presets = library->getPresets();
        // Decided before aboutToLoadState, which needs to know whether the initial patch is
        // coming; it only holds when the library's first entry is the snapshot.
        initialPatch = index == 0 && ! presets.isEmpty() && isInitialPatch (presets.getFirst());
    }

    // Called outside listLock, so the processor's preparation never runs while host threads wait
    // on the list.
    processor.aboutToLoadState (true, initialPatch);

    {
        // Locked again because another library may have been adopted while the processor prepared;
        // the index is checked against that library's list.
        const juce::ScopedLock sl (listLock);
        const auto& presets = library->getPresets();

        if (index < 0 || index >= presets.size())
            return;

        // Without a stored snapshot, index 0 takes the branch below like any other entry.
        if (initialPatch && initialPatchState != nullptr)
        {
            currentPreset = presets.getFirst();
            xml = std::make_unique<juce::XmlElement> (*initialPatchState);
        }
        else if (const auto* entry = library->findByIndex (index))
        {
            currentPreset = *entry;
            path = entry->path;
        }

        // Copied under the lock, so the listeners and error text get this entry even if
        // currentPreset changes during the read.
        loaded = currentPreset;
    }

    // Read outside the lock: host threads asking for program names never wait on a disk.
    if (xml == nullptr && path.isNotEmpty())
    {
        // On failure xml stays null: the toast names the preset and the reason, and no parameter
        // changes.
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
    // The ValueTree's type comes from the tag, so the tag is lowercased before conversion.
    xml.setTagName (xml.getTagName().toLowerCase());

    auto state = juce::ValueTree::fromXml (xml);
    // Migrates the state through the updater before it is applied, for library entries and outside
    // files alike.
    updater->update (state);

    {
        // The host may save or restore state on another thread; the tree is not theirs
        // and ours at once. Parameter changes never wait for this lock, so holding it
        // while the tree notifies them cannot deadlock.
        const KolbrithProcessor::ScopedProcessLock lock (processor);
        replaceParameterState (parameters, state);
    }

    // Listeners and then stateLoaded run after the processor's lock is released.
    listeners.call ([&loaded] (Listener& l) { l.presetLoaded (loaded); });
    processor.stateLoaded (true, initialPatch);
}

juce::Result PresetManager::readPresetFile (const juce::File& file, std::unique_ptr<juce::XmlElement>& document)
{
    // Cleared first, so every failure below leaves document null.
    document.reset();

    if (file.isDirectory())
        return juce::Result::fail ("it is a folder, not a preset file");

    if (! file.existsAsFile())
        return juce::Result::fail ("no such file");

    // Oversized files are refused before any read, with both sizes given in words in the message.
    if (file.getSize() > maxPresetSize)
        return juce::Result::fail ("the file is " + juce::File::descriptionOfSizeInBytes (file.getSize())
                                   + ", over the " + juce::File::descriptionOfSizeInBytes (maxPresetSize)
                                   + " limit for a preset");

    if (! file.hasReadAccess())
        return juce::Result::fail ("permission denied");

    // The parser gets the same limit, and a document it cannot parse is reported as not a preset.
    document = SafeParsing::parseXmlFile (file, maxPresetSize);
    return document != nullptr ? juce::Result::ok() : juce::Result::fail ("not a preset file");
}

juce::Result PresetManager::loadPresetFile (const juce::File& file)
{
    std::unique_ptr<juce::XmlElement> xml;

    // Invalid files return before aboutToLoadState, so nothing is touched.
    if (const auto read = readPresetFile (file, xml); read.failed())
        return read;

    int libraryIndex = -1;

    {
        const juce::ScopedLock sl (listLock);

        if (const auto* entry = library->findByPath (file.getFullPathName()))
            libraryIndex = entry->index;
    }

    // A file in the library loads through its index, so the library's record becomes current; the
    // document read above only checked the file.
    if (libraryIndex >= 0)
    {
        loadPreset (libraryIndex);
        return juce::Result::ok();
    }

    // For a file outside the library, the record is built from its name and the document's
    // attributes, and currentPreset is left unchanged.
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
        const auto& presets = library->getPresets();

        // Index 0 is answered without a toast even when the library is empty, as an empty Preset.
        if (index == 0)
            return presets.isEmpty() ? Preset() : presets.getFirst();

        if (const auto* entry = library->findByIndex (index))
            return *entry;
    }

    // The toast is raised after the lock is released.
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
    return library->getPresets().size();
}

void PresetManager::setCurrentPresetFromPath (const juce::String& path)
{
    const juce::ScopedLock sl (listLock);
    const auto& presets = library->getPresets();

    // A path found in no entry falls back to the first entry, or to an empty Preset when there is
    // none.
    if (const auto* entry = library->findByPath (path))
        currentPreset = *entry;
    else
        currentPreset = presets.isEmpty() ? Preset() : presets.getFirst();
}

//==============================================================================
juce::PopupMenu PresetManager::buildMenu (const juce::ValueTree& folder)
{
    // Walks one folder node recursively. Presets become items whose ids are the index plus 1,
    // because a PopupMenu item id of 0 is not allowed: preset 0 gets id 1, preset 7 gets id 8. Any
    // other node becomes a submenu.
    juce::PopupMenu menu;

    for (const auto& child : folder)
    {
        if (PresetLibrary::isPresetNode (child))
            menu.addItem ((int) child[presetIndexProperty] + 1, child[nameProperty].toString(), true, false);
        else
            menu.addSubMenu (child[folderNameProperty].toString(), buildMenu (child));
    }

    return menu;
}

juce::PopupMenu PresetManager::getPresetMenu() const
{
    const auto tree = getPresetTree();
    // Child 0's presets and folders fill the top level, and child 1 becomes the "User" submenu. A
    // missing child gives an invalid tree, which adds no items.
    auto menu = buildMenu (tree.getChild (0));
    menu.addSeparator();
    menu.addSubMenu ("User", buildMenu (tree.getChild (1)));
    return menu;
}
//==============================================================================
void PresetManager::promptUserToSave (const juce::String& name, const juce::String& description,
                                      const juce::String& categories, const juce::String& author)
{
    // Told before the parameters are copied, so the processor can prepare the state first.
    processor.aboutToSaveState (true, false);

    std::unique_ptr<juce::XmlElement> xml;

    {
        // The host's state calls write this tree under the same lock.
        const KolbrithProcessor::ScopedProcessLock lock (processor);
        // Copied under the processor's lock, which the host's state calls also take when they
        // write this tree.
        xml = parameters.copyState().createXml();
    }

    // createXml gives null for a state that cannot become XML; then no dialog opens.
    if (xml == nullptr)
        return;

    // Where the host last loaded it from is no part of a preset.
    xml->removeAttribute ("preset_path");
    xml->setAttribute ("author", author);
    xml->setAttribute ("description", description);
    xml->setAttribute ("categories", categories);

    const auto text = xml->toString();
    const juce::File initialFile (userFolderPath + "/" + name);

    // The text is captured by value, so it is the state at this moment even if parameters change
    // while the dialog is open.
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

    // The rescan gives the new file its library entry; this instance's listeners are told below
    // through presetSaved instead of presetLibraryChanged.
    loadPresets();

    Preset saved;

    {
        const juce::ScopedLock sl (listLock);

        // A file outside both libraries is not listed: the current preset stays.
        if (const auto* entry = library->findByPath (file.getFullPathName()))
            currentPreset = *entry;

        saved = currentPreset;
    }

    // Processor, host, toast and listeners are told only after the file is written and the library
    // is rescanned.
    processor.stateSaved (true, false);
    processor.updateHostDisplay();
    toasts.addToast ("Preset saved", ToastLevel::success, true);
    listeners.call ([&saved] (Listener& l) { l.presetSaved (saved); });
    return true;
}
} // namespace kolbrith
