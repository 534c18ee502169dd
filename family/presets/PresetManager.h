#pragma once

#include "Preset.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <set>
#include <string>

namespace kolbrith
{
class KolbrithProcessor;
class PresetUpdater;
class ToastManager;

/**
    The preset library: the factory and user folders scanned into one tree of folders
    and presets, numbered depth-first, with the initial patch (a snapshot of the
    defaults) first. It applies presets to the parameters and builds the preset menu.

    The tree, the menu and loading belong to the message thread. The flat list and the
    current preset are also read by the host's program and state calls on other
    threads, so they sit behind a short lock of their own. Applying a preset replaces
    the parameter state under the processor's lock, as a host's state calls do, so the
    two never change the parameter tree at once.
*/
class PresetManager
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        virtual void presetSaved (const Preset& current) { juce::ignoreUnused (current); }
        virtual void presetLoaded (const Preset& current) { juce::ignoreUnused (current); }
    };

    PresetManager (KolbrithProcessor& processor, juce::AudioProcessorValueTreeState& parameters, ToastManager& toasts,
                   PresetUpdater* updater);

    /** Rescans both libraries; the current preset stays and nobody is told. */
    void loadPresets();

    /** Applies the preset with this index; an index outside the list is ignored. A file
        that cannot be read raises an error toast saying why and changes no parameter. */
    void loadPreset (int index);

    /** Applies a preset file, which need not be in the library, exactly as loadPreset()
        would (migration included). A library file becomes the current preset. Fails with
        readPresetFile()'s reason, changing nothing, when the file cannot be read. */
    juce::Result loadPresetFile (const juce::File& file);

    /** A preset file's document, or why there is none, in words for the user: no such
        file, a folder, over the size limit, unreadable, or not a preset. */
    static juce::Result readPresetFile (const juce::File& file, std::unique_ptr<juce::XmlElement>& document);

    /** The entry with this index; an empty Preset (and an error toast for indices other
        than 0) when there is none. */
    Preset getPresetByIndex (int index) const;

    Preset getCurrentPreset() const;
    int getNumPresets() const;

    /** Makes the first entry whose path equals this one current, else the first entry,
        else an empty Preset. */
    void setCurrentPresetFromPath (const juce::String& path);

    juce::ValueTree getPresetTree() const { return tree; }
    juce::PopupMenu getPresetMenu() const;

    /** Saves the current state as a preset: asks where in a save dialog starting in the
        user folder, then writes the file (see savePresetFile). The texts go into the
        file's attributes; a cancelled dialog changes nothing. */
    void promptUserToSave (const juce::String& name, const juce::String& description, const juce::String& categories,
                           const juce::String& author);

    /** Writes preset text over a file through a temporary file beside it, so a failed
        write leaves any old file whole; then rescans, makes the file current if it is in
        the library, tells the host and the listeners. A failure raises "Couldn't save
        preset!" and changes nothing else. */
    bool savePresetFile (const juce::File& file, const juce::String& text);

    /** Shows the save dialog and later calls back with the chosen file, or with a default
        File when the user cancelled. Tests answer in place of the dialog. */
    using SaveDialogLauncher
        = std::function<void (const juce::File& initialFile, std::function<void (const juce::File&)> onChosen)>;

    void setSaveDialogLauncher (SaveDialogLauncher launcher) { saveDialogLauncher = std::move (launcher); }

    /** Takes the initial-patch snapshot from the current parameter state. */
    void setInitialPatch (std::unique_ptr<juce::XmlElement> state);

    bool hasFactoryPresets() const noexcept { return factoryPresetsFound; }

    const juce::String& getFactoryFolderPath() const noexcept { return factoryFolderPath; }
    const juce::String& getUserFolderPath() const noexcept { return userFolderPath; }

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** The record of a preset node of the library tree. */
    static Preset presetFromNode (const juce::ValueTree& node);

    /** Whether the entry is the snapshot of the defaults rather than a file. */
    static bool isInitialPatch (const Preset& preset);

    /** The name of the snapshot entry. */
    static constexpr const char* initialPatchName = "Initial Patch";

private:
    /** One library scan: each real folder once, however symbolic links lead back to it,
        and within bounds, so a pathological library cannot stall the host. */
    struct LibraryScan
    {
        static constexpr int maxDepth = 16;
        static constexpr int maxEntries = 20000;

        bool isFactory = false;
        bool presetsFound = false;
        int entriesSeen = 0;
        std::set<std::string> visitedFolders;
    };

    juce::ValueTree scanLibrary (const juce::String& folderPath, const juce::String& folderName);
    static void scanFolder (const juce::File& folder, juce::ValueTree& node, int depth, LibraryScan& scan);
    static void sortFolder (juce::ValueTree& folder);
    void applyPreset (juce::XmlElement& xml, const Preset& loaded, bool isInitialPatch);
    static juce::PopupMenu buildMenu (const juce::ValueTree& folder);

    bool factoryPresetsFound = false;
    juce::String factoryFolderPath;
    juce::String userFolderPath;
    KolbrithProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;
    std::shared_ptr<juce::XmlElement> initialPatchState;
    Preset currentPreset;
    ToastManager& toasts;
    PresetUpdater* updater;
    juce::ValueTree tree;
    juce::Array<Preset> presets;
    juce::ListenerList<Listener> listeners;
    std::unique_ptr<juce::FileChooser> saveChooser;
    SaveDialogLauncher saveDialogLauncher;

    mutable juce::CriticalSection listLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
} // namespace kolbrith
