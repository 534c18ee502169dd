/*
 * A command-line program that renders widgets, icons, dialogs and editor parts into PNG files in
 * each of three themes, without opening a window. main checks its single argument and creates the
 * output folder. It then points the processors' configuration at a temporary scratch folder seeded
 * with one user preset and calls renderTheme once per theme. renderTheme makes the theme's look
 * and feel JUCE's default for the length of its run. It builds a save function that snapshots at
 * twice the size and tags each file name with the theme, draws each group of components on sheets,
 * and then hands the same save function to the editor-part and dialog renders.
 */
#include "GallerySheet.h"
#include "family/editor/ModalWindow.h"
#include "family/lookandfeel/KolbrithLookAndFeel.h"
#include "family/lookandfeel/ThemeColourIds.h"
#include "widgets/buttons/BetterTextButton.h"
#include "widgets/buttons/IconButton.h"
#include "widgets/panels/Panel.h"
#include "widgets/panels/TooltipPanel.h"

#include <KolbrithBinary.h>
#include <TeskBinary.h>

#include <cstdlib>
#include <iostream>

// orvo-gallery OUT_DIR: renders the editor's widgets in every theme into PNG files,
// without a window or a display, so they can be looked at and compared.

namespace gallery
{
namespace
{
// Set once by main before any rendering. getOutputFolder hands it to code that writes files itself
// instead of going through the save function.
juce::File outputFolder;
}

juce::File getOutputFolder()
{
    return outputFolder;
}
} // namespace gallery

namespace
{
// Each name is loaded into the look and feel and appended to the file name of every picture made
// under it.
const juce::StringArray themes { "Default", "Light", "Neon" };

bool writePng (const juce::Image& image, const juce::File& file)
{
    // The old file is deleted first because a JUCE FileOutputStream appends to an existing file,
    // which would leave the old bytes in front of the new image.
    file.deleteFile();
    juce::FileOutputStream out (file);
    // Returns false when the file cannot be opened or the encoder fails; the caller reports the
    // failure and carries on.
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

using gallery::PanelSheet;
using gallery::Sheet;

/** Every icon of both resource modules, drawn in the theme's text colour. */
class IconSheet : public juce::Component
{
public:
    IconSheet()
    {
        // Ten icons from the two embedded resource modules, each parsed once into a drawable that
        // is kept for every repaint.
        const std::pair<const char*, int> icons[] = {
            { KolbrithBinary::chevronleft_svg, KolbrithBinary::chevronleft_svgSize },
            { KolbrithBinary::chevronright_svg, KolbrithBinary::chevronright_svgSize },
            { KolbrithBinary::cog_svg, KolbrithBinary::cog_svgSize },
            { KolbrithBinary::poweroff_svg, KolbrithBinary::poweroff_svgSize },
            { KolbrithBinary::question_svg, KolbrithBinary::question_svgSize },
            { KolbrithBinary::save_svg, KolbrithBinary::save_svgSize },
            { KolbrithBinary::syncalt_svg, KolbrithBinary::syncalt_svgSize },
            { TeskBinary::check_svg, TeskBinary::check_svgSize },
            { TeskBinary::tablelist_svg, TeskBinary::tablelist_svgSize },
            { TeskBinary::folder_svg, TeskBinary::folder_svgSize },
        };

        for (const auto& [data, size] : icons)
            drawables.push_back (juce::Drawable::createFromImageData (data, (size_t) size));
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (findColour (kolbrith::backgroundColourId));

        for (size_t i = 0; i < drawables.size(); ++i)
        {
            // Drawing from a copy keeps the stored drawable black, so each paint can recolour it
            // afresh with the current text colour.
            auto icon = drawables[i]->createCopy();
            icon->replaceColour (juce::Colours::black, findColour (kolbrith::textColourId));
            // Icon i sits in a 40-pixel square at x 10 + 60i; the tenth (i = 9) spans x 550 to
            // 590, inside the 600-pixel sheet.
            icon->drawWithin (g, juce::Rectangle<float> (10.0f + 60.0f * (float) i, 10.0f, 40.0f, 40.0f),
                              juce::RectanglePlacement::centred, 1.0f);
        }
    }

private:
    std::vector<std::unique_ptr<juce::Drawable>> drawables;
};

/** A dialog as the settings and save dialogs will use it. */
struct GalleryDialog : kolbrith::ModalWindow
{
    GalleryDialog()
    {
        // The dialog is 400 by 300, the same size as the sheet it is shown on.
        setTitle ("Modal Window");
        setSize (400, 300);
    }

    void resized() override
    {
        // The content area and the panel sit 60 pixels in from every edge, which leaves a 280 by
        // 180 box.
        contentRectangle = getLocalBounds().reduced (60, 60);
        panel.setBounds (contentRectangle);
    }
};

/** Icon buttons off, on and pressed-looking, and a row of text buttons. */
void addButtons (juce::Component& parent, std::vector<std::unique_ptr<juce::Component>>& owned)
{
    // Each of the four icons is shown twice, off and then on, for eight buttons.
    const std::pair<const char*, int> icons[] = {
        { KolbrithBinary::chevronleft_svg, KolbrithBinary::chevronleft_svgSize },
        { KolbrithBinary::cog_svg, KolbrithBinary::cog_svgSize },
        { KolbrithBinary::poweroff_svg, KolbrithBinary::poweroff_svgSize },
        { TeskBinary::tablelist_svg, TeskBinary::tablelist_svgSize },
    };

    // x advances 36 per button, so the 30-pixel buttons have 6-pixel gaps; the eighth button
    // starts at 20 + 7 × 36 = 272.
    int x = 20;

    for (const auto& [data, size] : icons)
    {
        for (const auto on : { false, true })
        {
            auto button = std::make_unique<tesk::IconButton> (data, (size_t) size);
            button->setToggleState (on, juce::dontSendNotification);
            button->setBounds (x, 60, 30, 30);
            parent.addAndMakeVisible (*button);
            owned.push_back (std::move (button));
            x += 36;
        }
    }

    // The text buttons begin a second row at y 100, starting again from x 20.
    x = 20;

    for (const auto* text : { "Low pass", "Peak", "High shelf" })
    {
        auto button = std::make_unique<tesk::BetterTextButton>();
        button->setButtonText (text);
        // Only the Peak button is toggled on.
        button->setToggleState (juce::String (text) == "Peak", juce::dontSendNotification);
        // The buttons are 91 pixels wide but placed 90 apart, so neighbours overlap by one pixel.
        button->setBounds (x, 100, 91, 24);
        parent.addAndMakeVisible (*button);
        owned.push_back (std::move (button));
        x += 90;
    }
}

void renderTheme (const juce::String& theme, const juce::File& folder)
{
    // The look and feel lasts for the whole theme. Every component made below is either declared
    // later in this function or lives inside a called function, so all of them are destroyed
    // before it.
    kolbrith::KolbrithLookAndFeel lookAndFeel;
    lookAndFeel.loadTheme (theme);

    // As in the editor: the shared look and feel is JUCE's default, which is where fonts
    // find their typeface.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    // The guard is declared after lookAndFeel, so JUCE's own default is restored before
    // lookAndFeel is destroyed.
    const juce::ScopeGuard restoreDefault { [] { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); } };

    // Every picture passes through here. The whole component is snapshotted at scale 2.0 and
    // written as name-theme.png in the output folder; a failure is reported on stderr and does not
    // stop the run.
    const auto save = [&] (juce::Component& component, const juce::String& name)
    {
        const auto file = folder.getChildFile (name + "-" + theme + ".png");

        if (! writePng (component.createComponentSnapshot (component.getLocalBounds(), true, 2.0f), file))
            std::cerr << "orvo-gallery: cannot write " << file.getFullPathName() << std::endl;
    };

    {
        IconSheet icons;
        // IconSheet sets no look and feel of its own, so it is given the theme's before it is
        // painted and has it cleared before it is destroyed.
        icons.setLookAndFeel (&lookAndFeel);
        icons.setSize (600, 60);
        save (icons, "icons");
        icons.setLookAndFeel (nullptr);
    }

    // Each pass saves a controls sheet and a buttons sheet for one state, so this loop writes four
    // pictures per theme.
    for (const auto enabled : { true, false })
    {
        const juce::String state = enabled ? "enabled" : "disabled";

        PanelSheet sheet (lookAndFeel, "Filter", 360, 220);
        auto& panel = sheet.panel;

        juce::TextButton off ("Off"), on ("On");
        on.setToggleState (true, juce::dontSendNotification);
        off.setBounds (20, 60, 80, 24);
        on.setBounds (110, 60, 80, 24);

        juce::ComboBox box;
        box.addItemList ({ "Peak", "Low shelf" }, 1);
        // Item ids start at 1, so id 1 selects Peak.
        box.setSelectedId (1, juce::dontSendNotification);
        box.setBounds (200, 60, 130, 24);

        juce::Label label ({}, "A label in Nunito SemiBold");
        label.setBounds (20, 100, 310, 24);

        juce::ScrollBar scrollBar (false);
        scrollBar.setRangeLimits (0.0, 10.0);
        // The thumb covers 2 to 3 of the 0 to 10 range, one tenth of the track.
        scrollBar.setCurrentRange (2.0, 3.0);
        scrollBar.setBounds (20, 140, 310, 10);

        // The panel only holds pointers. The components are locals declared after the sheet, so
        // they are destroyed, and taken off the panel, before the sheet is.
        for (auto* component : std::initializer_list<juce::Component*> { &off, &on, &box, &label, &scrollBar })
            panel.addAndMakeVisible (component);

        // Disabling the panel disables every child added to it.
        panel.setEnabled (enabled);
        save (sheet, "controls-" + state);

        PanelSheet buttonSheet (lookAndFeel, "Buttons", 360, 150);
        std::vector<std::unique_ptr<juce::Component>> buttons;
        addButtons (buttonSheet.panel, buttons);
        buttonSheet.panel.setEnabled (enabled);
        save (buttonSheet, "buttons-" + state);
    }

    for (const auto enabled : { true, false })
    {
        Sheet sheet (lookAndFeel);
        sheet.setSize (420, 130);
        std::vector<std::unique_ptr<juce::Slider>> sliders;

        for (int i = 0; i < 3; ++i)
        {
            auto knob = std::make_unique<juce::Slider> (juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow);
            knob->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 15);
            knob->setRange (0.0, 1.0);
            // For i = 0, 1 and 2 this gives values 0, 0.5 and 1.0: the two ends of the range and
            // the middle.
            knob->setValue (0.5 * i);
            knob->setBounds (10 + 70 * i, 10, 60, 100);
            sliders.push_back (std::move (knob));
        }

        auto single = std::make_unique<juce::Slider> (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        single->setRange (0.0, 1.0);
        single->setValue (0.4);
        single->setBounds (220, 20, 190, 30);
        sliders.push_back (std::move (single));

        auto range = std::make_unique<juce::Slider> (juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox);
        range->setRange (0.0, 1.0);
        range->setMinAndMaxValues (0.2, 0.7);
        range->setBounds (220, 70, 190, 30);
        sliders.push_back (std::move (range));

        for (auto& slider : sliders)
        {
            slider->setEnabled (enabled);
            sheet.addAndMakeVisible (*slider);
        }

        save (sheet, juce::String ("sliders-") + (enabled ? "enabled" : "disabled"));
    }

    {
        Sheet sheet (lookAndFeel);
        sheet.setSize (400, 300);
        juce::Label behind ({}, "The editor, dimmed behind the dialog");
        behind.setBounds (10, 10, 380, 30);
        sheet.addAndMakeVisible (behind);
        // The dialog is added after the label, so it draws over the label.
        GalleryDialog dialog;
        sheet.addAndMakeVisible (dialog);
        save (sheet, "modal-window");
    }

    {
        Sheet sheet (lookAndFeel);
        sheet.setSize (600, 40);
        tesk::TooltipPanel tooltips;
        tooltips.setBounds (0, 5, 600, 30);
        sheet.addAndMakeVisible (tooltips);
        juce::TextButton knob;
        knob.setTooltip ("Sets the frequency of the band, from 20 Hz to 20 kHz. The modulation moves it down.");
        // The button is never placed on the sheet; only its tooltip text is used.
        tooltips.showTooltipOf (&knob);
        save (sheet, "tooltip-panel");
    }

    // These renders reuse this theme's save function and the default look and feel set above.
    gallery::renderEditorParts (lookAndFeel, save);
    gallery::renderDialogs (lookAndFeel, save);
}
} // namespace

int main (int argc, char* argv[])
{
    // Exactly one argument, the output folder, is required; any other count prints usage and exits
    // with 2.
    if (argc != 2)
    {
        std::cerr << "usage: orvo-gallery OUT_DIR" << std::endl;
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    // A relative argument is resolved from the working directory, while an absolute one is used as
    // it stands.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    gallery::outputFolder = folder;

    // A folder that already exists counts as success, so a new run overwrites pictures of the same
    // name.
    if (! folder.createDirectory())
    {
        std::cerr << "orvo-gallery: cannot create " << folder.getFullPathName() << std::endl;
        return 1;
    }

    // The pictures' processors keep their log, settings and user presets in a folder of
    // their own, not the user's, and read the factory library of the source tree.
    const auto scratch = juce::File::createTempFile ("orvo-gallery");
    // createTempFile only chooses a name; the folder itself is created here.
    scratch.createDirectory();
    // The scratch folder and everything in it are deleted when main returns, after every theme has
    // been rendered.
    const juce::ScopeGuard removeScratch { [scratch] { scratch.deleteRecursively(); } };
    ::setenv ("XDG_CONFIG_HOME", scratch.getFullPathName().toRawUTF8(), 1);
    ::setenv ("ORVO_FACTORY_PRESET_DIR", ORVO_FACTORY_PRESETS_SOURCE, 1);
    // One user preset, in a Live subfolder under the scratch configuration, gives the preset
    // library a user entry beside the factory ones.
    const auto userPresets = scratch.getChildFile ("Audio/Presets/Kolbrith/Orvo");
    userPresets.getChildFile ("Live").createDirectory();
    userPresets.getChildFile ("Live/Stage Vocal.vpre")
        .replaceWithText (R"(<orvo version="1.5.4" author="Ana Ruiz" categories="Vocal"/>)");

    // Themes render one after another, and each sets and restores the default look and feel
    // itself.
    for (const auto& theme : themes)
        renderTheme (theme, folder);

    std::cout << "orvo-gallery: pictures in " << folder.getFullPathName() << std::endl;
    return 0;
}
