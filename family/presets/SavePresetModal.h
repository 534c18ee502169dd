#pragma once

#include "family/editor/ModalWindow.h"

namespace kolbrith
{
class PresetManager;
class ToastManager;

/**
    The dialog that saves the current sound as a preset: name, description, categories
    and author, then the save dialog of the system for the file. Opening it makes sure
    the user preset folder exists and can be written, and says so when it cannot.
*/
class SavePresetModal : public ModalWindow, public juce::Button::Listener
{
public:
    SavePresetModal (PresetManager* presets, ToastManager* toasts);
    ~SavePresetModal() override;

    void visibilityChanged() override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    static constexpr const char* nameCharacters = "QWERTYUIOPASDFGHJKLZXCVBNM qwertyuiopasdfghjklzxcvbnm1234567890()_";
    static constexpr const char* categoryCharacters = "QWERTYUIOPASDFGHJKLZXCVBNMqwertyuiopasdfghjklzxcvbnm,";

    juce::Label nameLabel { {}, "Name" };
    juce::TextEditor nameField;
    juce::Label descriptionLabel { {}, "Description" };
    juce::TextEditor descriptionField;
    juce::Label categoriesLabel { {}, "Categories" };
    juce::TextEditor categoriesField;
    juce::Label authorLabel { {}, "Author" };
    juce::TextEditor authorField;
    juce::TextButton cancelButton { "Cancel" };
    juce::TextButton saveButton { "Save" };

protected:
    /** Whether a folder can be written; a seam for tests, which run as any user. */
    virtual bool hasWriteAccess (const juce::File& folder) const { return folder.hasWriteAccess(); }

private:
    /** Creates the user folder when missing; false (after telling the user) when it cannot be. */
    bool prepareUserFolder();

    PresetManager* presetManager;
    ToastManager* toastManager;
    /** Offered as the author: whoever saved last in this editor. */
    juce::String defaultAuthor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavePresetModal)
};
} // namespace kolbrith
