/*
 * Builds the editor that all products share. Every open editor shares one look and feel through a
 * weak pointer guarded by a spin lock: the first editor creates it, and when the last editor
 * releases it the holder is destroyed and JUCE's default is cleared. Each editor reloads the
 * settings file when it is safe to parse, applies the interface scale and the theme, and listens
 * to the settings file and the preset manager. The product's own layout and painting come in
 * through virtual hooks called from `resized` and `paint`.
 */
#include "KolbrithEditor.h"

#include "family/lookandfeel/ThemeColourIds.h"
#include "family/processor/KolbrithProcessor.h"

namespace kolbrith
{
namespace
{
juce::SpinLock sharedLookAndFeelLock;
// Weak, so that the look and feel dies with the last editor that holds it.
std::weak_ptr<KolbrithEditor::DLAF> sharedLookAndFeel;
} // namespace

KolbrithEditor::DLAF::DLAF()
{
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
}

KolbrithEditor::DLAF::~DLAF()
{
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

std::shared_ptr<KolbrithEditor::DLAF> KolbrithEditor::getSharedLookAndFeel()
{
    const juce::SpinLock::ScopedLockType sl (sharedLookAndFeelLock);

    // The lock keeps two editors opened at once from each creating a holder.
    if (auto existing = sharedLookAndFeel.lock())
        return existing;

    auto created = std::make_shared<DLAF>();
    sharedLookAndFeel = created;
    return created;
}

bool KolbrithEditor::isSharedLookAndFeelAlive()
{
    const juce::SpinLock::ScopedLockType sl (sharedLookAndFeelLock);
    return ! sharedLookAndFeel.expired();
}

KolbrithEditor::KolbrithEditor (KolbrithProcessor& p)
    : juce::AudioProcessorEditor (p)
    , processor (p)
    , valueTreeState (p.parameters)
    , lookAndFeel (getSharedLookAndFeel())
    , savePresetModal (&p.presetManager, &p.toastManager)
    , settingsModal (&p.settingsFile, &p.toastManager)
    , toastManager (&p.toastManager)
    , topBar (p, p.toastManager, savePresetModal, settingsModal, *this)
    , presetBrowser (&p.presetManager)
{
    // Reloaded first, so the scale and theme below read the file's current values.
    Settings::reloadIfSafe (processor.settingsFile);
    // The argument −1 keeps the host's last scale and only re-applies the settings' factor.
    setScaleFactor (-1.0f);
    lookAndFeel->lookAndFeel.applyTheme (*this, processor.settingsFile);

    processor.settingsFile.addChangeListener (this);
    processor.presetManager.addListener (this);

    addAndMakeVisible (topBar);
    addAndMakeVisible (tooltipPanel);
    addChildComponent (toastManager);
    addChildComponent (savePresetModal);
    addChildComponent (settingsModal);
    addChildComponent (presetBrowser);
    presetBrowser.setAlwaysOnTop (true);
}

// Both listener removals are needed because the processor outlives the editor.
KolbrithEditor::~KolbrithEditor()
{
    processor.settingsFile.removeChangeListener (this);
    processor.presetManager.removeListener (this);

    // The toasts belong to the processor and outlive this editor.
    removeChildComponent (toastManager);
}

void KolbrithEditor::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));
    paintContent (g);
}

void KolbrithEditor::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    // Children are told of a look-and-feel change, so that they pick up sizes that depend on the
    // scale.
    sendLookAndFeelChange();

    topBar.setBounds (0, 0, width, 38);
    tooltipPanel.setBounds (0, height - 30, width, 30);
    layoutContent();

    // The overlays cover the whole editor and are brought in front of the content laid out just
    // above.
    for (auto* overlay : std::initializer_list<juce::Component*> { toastManager, &settingsModal, &savePresetModal })
    {
        overlay->setBounds (0, 0, width, height);
        overlay->toFront (false);
    }

    // The browser fills the space between the top bar (38 px) and the tooltip strip (30 px).
    presetBrowser.setBounds (0, topBar.getHeight(), width, height - topBar.getHeight() - tooltipPanel.getHeight());
}

void KolbrithEditor::setScaleFactor (float newScale)
{
    // Zero, negative or not a number: keep the last scale the host gave.
    if (newScale > 0.0f)
        hostScale = newScale;

    // A settings scale of 1.25 with a host scale of 2 gives 2.5.
    editorScale = (float) Settings::getScale (processor.settingsFile) * hostScale;
    juce::AudioProcessorEditor::setScaleFactor (editorScale);
}

void KolbrithEditor::applySettings()
{
    Settings::reloadIfSafe (processor.settingsFile);
    setScaleFactor (-1.0f);
    lookAndFeel->lookAndFeel.applyTheme (*this, processor.settingsFile);
}

void KolbrithEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Anything else is passed to the product.
    if (source == &processor.settingsFile)
        applySettings();
    else
        otherChangeCallback (source);
}

void KolbrithEditor::presetSaved (const Preset&)
{
    savePresetModal.setVisible (false);
}
} // namespace kolbrith
