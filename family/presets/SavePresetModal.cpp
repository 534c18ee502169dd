/*
 * Collects a preset's name, description, categories and author, and hands them to the preset
 * manager's save prompt when Save is pressed. Each time the dialog is shown it first makes sure
 * the user preset folder exists. If the folder cannot be created, the dialog hides itself again
 * and reports the problem through toasts; otherwise it empties the fields and offers the last
 * author used. The buttons' listener is added in the constructor and removed in the destructor.
 */
#include "SavePresetModal.h"

#include "PresetManager.h"
#include "family/editor/ToastManager.h"

namespace kolbrith
{
SavePresetModal::SavePresetModal (PresetManager* presets, ToastManager* toasts)
    : presetManager (presets)
    , toastManager (toasts)
{
    setTitle ("Save Preset");
    closeOnOutsideClick = false;

    // Name and author accept letters, digits, spaces, parentheses and underscores, up to 40 and
    // 100 characters. Categories accept only letters and commas, so "Bass,Pad" is typed as is,
    // while a space is refused.
    nameField.setInputRestrictions (40, nameCharacters);
    descriptionField.setMultiLine (true, true);
    descriptionField.setReturnKeyStartsNewLine (true);
    categoriesField.setInputRestrictions (100, categoryCharacters);
    authorField.setInputRestrictions (100, nameCharacters);

    for (auto* child : std::initializer_list<juce::Component*> {
             &nameLabel, &nameField, &descriptionLabel, &descriptionField, &categoriesLabel, &categoriesField,
             &authorLabel, &authorField, &cancelButton, &saveButton })
        addAndMakeVisible (child);

    cancelButton.addListener (this);
    saveButton.addListener (this);
}

SavePresetModal::~SavePresetModal()
{
    saveButton.removeListener (this);
    cancelButton.removeListener (this);
}

void SavePresetModal::visibilityChanged()
{
    // Also called on hide, and only a show resets the dialog.
    if (! isVisible())
        return;

    // prepareUserFolder() has already shown its toasts, so the dialog just closes.
    if (! prepareUserFolder())
    {
        setVisible (false);
        return;
    }

    // Clearing also forgets the fields' undo history.
    for (auto* field : { &nameField, &categoriesField, &descriptionField })
        field->clear();

    // Empty until the first Save in this editor. false sends no change notification.
    authorField.setText (defaultAuthor, false);
}

bool SavePresetModal::prepareUserFolder()
{
    const auto path = presetManager->getUserFolderPath();
    const juce::File folder (path);

    if (path.isNotEmpty() && folder.isDirectory())
    {
        // Opens anyway: the user may still save somewhere else.
        if (! hasWriteAccess (folder))
            toastManager->addToast ("Unable to write to user preset folder: " + folder.getFullPathName(),
                                    ToastLevel::error, true);

        return true;
    }

    // Reached when the path is empty or names no existing folder. An empty path becomes a failed
    // Result instead of a directory created from it.
    juce::Logger::writeToLog ("Creating user preset folder: " + folder.getFullPathName());
    const auto created = path.isNotEmpty() ? folder.createDirectory() : juce::Result::fail ("no folder given");

    if (created.wasOk())
        return true;

    toastManager->addToast ("Unable to create user preset folder: " + created.getErrorMessage(), ToastLevel::error,
                            true);

    // After a failure, the folder's parent and grandparent are checked to tell the user which
    // level blocks writing. The grandparent is always checked; the parent only when it already
    // exists.
    const auto productFolder = folder.getParentDirectory();
    const auto companyFolder = productFolder.getParentDirectory();

    if (! hasWriteAccess (companyFolder))
        toastManager->addToast ("No permission to write to top-level presets folder: "
                                    + companyFolder.getFullPathName(),
                                ToastLevel::error, true);

    if (productFolder.exists() && ! hasWriteAccess (productFolder))
        toastManager->addToast ("No permission to write to exisitng Kolbrith preset folder: "
                                    + productFolder.getFullPathName(),
                                ToastLevel::error, true);

    // false makes visibilityChanged() hide the dialog.
    return false;
}

void SavePresetModal::resized()
{
    // The panel's inner width is 340, filled by two 160-pixel columns with a 20-pixel gap. When
    // the window is taller than the panel plus 100, the panel sits 100 pixels from the top;
    // otherwise its top is at half the window height less 135.
    const auto width = 340 + 2 * margin;
    const auto height = titleHeight + 2 * margin + 180;

    if (titleHeight + 2 * margin + 280 < getHeight())
        contentRectangle = { getWidth() / 2 - 170, 100, width, height };
    else
        contentRectangle = { getWidth() / 2 - 190, getHeight() / 2 - 135, width, height };

    panel.setBounds (contentRectangle);

    const auto x = contentRectangle.getX() + margin;
    const auto y = contentRectangle.getY() + margin;
    const auto inner = juce::jmax (width - 2 * margin, 0);

    nameLabel.setBounds (x, y + 50, inner, 20);
    nameField.setBounds (x, y + 70, inner, 20);
    descriptionLabel.setBounds (x, y + 100, inner, 20);
    descriptionField.setBounds (x, y + 120, inner, 20);
    categoriesLabel.setBounds (x, y + 150, 160, 20);
    categoriesField.setBounds (x, y + 170, 160, 20);
    authorLabel.setBounds (x + 180, y + 150, 160, 20);
    authorField.setBounds (x + 180, y + 170, 160, 20);
    cancelButton.setBounds (x, y + 210, 150, 20);
    // Right-aligned: starts 150 pixels before the inner right edge.
    saveButton.setBounds (x + inner - 150, y + 210, 150, 20);
}

void SavePresetModal::buttonClicked (juce::Button* button)
{
    if (button == &cancelButton)
    {
        setVisible (false);
        return;
    }

    if (button == &saveButton)
    {
        // Remembered before saving, so the next opening offers it. The dialog stays open here
        // after Save.
        defaultAuthor = authorField.getText();
        presetManager->promptUserToSave (nameField.getText(), descriptionField.getText(), categoriesField.getText(),
                                         authorField.getText());
    }
}
} // namespace kolbrith
