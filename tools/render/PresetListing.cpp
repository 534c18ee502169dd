/*
 * Lists every library preset with its index and the folder holding its file, taken relative to the
 * factory or user library it belongs to.
 */
#include "PresetListing.h"

std::vector<PresetListing::Entry> PresetListing::list (const kolbrith::PresetManager& manager)
{
    std::vector<Entry> entries;

    for (int i = 0; i < manager.getNumPresets(); ++i)
    {
        const auto preset = manager.getPresetByIndex (i);
        const auto library = juce::File (preset.factory ? manager.getFactoryFolderPath() : manager.getUserFolderPath());
        const auto folder = preset.path.isEmpty()
                                ? juce::String()
                                : juce::File (preset.path).getParentDirectory().getRelativePathFrom (library);

        // A preset with no path or at its library's top level gets an empty folder; any other
        // folder gets a trailing slash.
        entries.push_back ({ i, preset, folder.isEmpty() || folder == "." ? juce::String() : folder + "/" });
    }

    return entries;
}
