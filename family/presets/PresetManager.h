#pragma once

#include "Preset.h"
#include "PresetLibraryCache.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace kolbrith
{
class KolbrithProcessor;
class PresetUpdater;
class ToastManager;

/**
    One instance's view of the preset library (the factory and user folders scanned
    into one tree, shared by every instance in the process; see PresetLibrary): its
    current preset, applying presets to the parameters, the preset menu and saving.

    Loading and saving belong to the message thread. The library and the current
    preset are also read by the host's program and state calls on other threads, so
    they sit behind a short lock of their own. When another instance saves a preset,
    this one takes the new library on the message thread, keeps its current preset,
    tells its listeners and tells the host its program list changed. Applying a preset replaces
    the parameter state under the processor's lock, as a host's state calls do, so the
    two never change the parameter tree at once.
*/
class PresetManager : private PresetLibraryCache::Client, private juce::AsyncUpdater
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        virtual void presetSaved (const Preset& current) { juce::ignoreUnused (current); }
        virtual void presetLoaded (const Preset& current) { juce::ignoreUnused (current); }

        /** Another instance changed the library: the list, the tree and the current
            preset's index may all be new. */
        virtual void presetLibraryChanged() {}
    };

    PresetManager (KolbrithProcessor& processor, juce::AudioProcessorValueTreeState& parameters, ToastManager& toasts,
                   PresetUpdater* updater);
    ~PresetManager() override;

    /** Rescans both libraries for every instance; the current preset stays and this
        instance's listeners are not told. */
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

    /** The library's tree: read it, never change it, since every instance shares it. */
    juce::ValueTree getPresetTree() const;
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
    static Preset presetFromNode (const juce::ValueTree& node) { return PresetLibrary::presetFromNode (node); }

    /** Whether the entry is the snapshot of the defaults rather than a file. */
    static bool isInitialPatch (const Preset& preset);

    /** The name of the snapshot entry. */
    static constexpr const char* initialPatchName = PresetLibrary::initialPatchName;

private:
    void presetLibraryReplaced() override;
    void handleAsyncUpdate() override;

    /** Takes a library as this instance's; the current preset moves to its entry for the
        same file, when there is one. */
    void adoptLibrary (std::shared_ptr<const PresetLibrary> newLibrary);

    std::shared_ptr<const PresetLibrary> getLibrary() const;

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
    std::shared_ptr<const PresetLibrary> library;
    juce::ListenerList<Listener> listeners;
    std::unique_ptr<juce::FileChooser> saveChooser;
    SaveDialogLauncher saveDialogLauncher;

    mutable juce::CriticalSection listLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
} // namespace kolbrith
