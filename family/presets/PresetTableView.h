#pragma once

#include "Preset.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kolbrith
{
/**
    The browser's preset column: every preset below the selected folder, in library
    order. A click loads; the popup click offers to reveal the file.
*/
class PresetTableView : public juce::Component, public juce::TableListBoxModel
{
public:
    PresetTableView();
    ~PresetTableView() override;

    /** Lists every preset below a folder node, at any depth, in the library's order. */
    void setTree (juce::ValueTree folder);

    /** Selects the first row of this preset index without scrolling; none if absent. */
    void selectPresetRow (int presetIndex);

    const juce::Array<Preset>& getRows() const noexcept { return rows; }

    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    void cellClicked (int rowNumber, int columnId, const juce::MouseEvent& event) override;

    void resized() override;

    /** The text of a column for a preset. */
    static juce::String getCellText (const Preset& preset, int columnId);

    /** Opens the file browser at a preset's file; nothing for the initial patch. */
    static void revealPreset (const Preset& preset);

    std::function<void (int)> onPresetClicked = [] (int) {};

    juce::TableListBox table;

private:
    juce::Array<Preset> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetTableView)
};

/** The browser's description column: the current preset's name, author, categories
    and description. */
class PresetDisplay : public juce::Component
{
public:
    PresetDisplay() = default;

    void setPreset (const Preset& newPreset);
    const Preset& getPreset() const noexcept { return preset; }

    void paint (juce::Graphics& g) override;

private:
    Preset preset;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetDisplay)
};
} // namespace kolbrith
