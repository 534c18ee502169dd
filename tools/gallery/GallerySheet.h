#pragma once

#include "family/lookandfeel/KolbrithLookAndFeel.h"
#include "family/lookandfeel/ThemeColourIds.h"
#include "widgets/panels/Panel.h"

#include <functional>

namespace gallery
{
/** Writes a component's picture under a name; the theme's name is added to it. */
using SaveFunction = std::function<void (juce::Component&, const juce::String& name)>;

/** Lays the given components out on a background and snapshots it. */
class Sheet : public juce::Component
{
public:
    explicit Sheet (juce::LookAndFeel& laf) { setLookAndFeel (&laf); }
    ~Sheet() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override { g.fillAll (findColour (kolbrith::backgroundColourId)); }
};

/** A sheet holding one named panel, which holds the widgets shown. */
struct PanelSheet : Sheet
{
    PanelSheet (juce::LookAndFeel& laf, const juce::String& title, int width, int height)
        : Sheet (laf)
    {
        setSize (width, height);
        panel.setName (title);
        panel.setBounds (getLocalBounds().reduced (5));
        addAndMakeVisible (panel);
    }

    tesk::Panel panel;
};

/** The folder the pictures go to. */
juce::File getOutputFolder();

/** The response graph over a live spectrum, the parameter knobs and the filter-type rows,
    on a processor that has played the demo material. */
void renderEditorParts (kolbrith::KolbrithLookAndFeel& lookAndFeel, const SaveFunction& save);

/** The settings and save-preset dialogs over the editor, and the preset browser open on
    the factory library. */
void renderDialogs (kolbrith::KolbrithLookAndFeel& lookAndFeel, const SaveFunction& save);
} // namespace gallery
