/*
 * Builds the plugin's editor and its parts on real processors and saves pictures of them. A
 * de-esser is configured through host-notifying parameter changes. The demo signal then runs
 * through the processor block by block while the graph paints every fourth block, so the spectrum
 * and the band position reflect the audio by the time a picture is taken. The whole editor is also
 * written as PNG screenshots, and the knobs and filter-type rows are shown enabled and disabled on
 * panel sheets. renderEditor puts the gallery look and feel back as the default once its editor is
 * gone, and the renders after it draw with that.
 */
#include "GallerySheet.h"
#include "family/sliders/ParameterLabelSlider.h"
#include "plugin/DynamicEqAudioProcessor.h"
#include "plugin/editor/DynamicEqAudioProcessorEditor.h"
#include "plugin/editor/FilterButtonsLAndF.h"
#include "plugin/editor/OrvoGraph.h"
#include "tools/demo/DemoSignal.h"
#include "widgets/buttons/ParameterChoiceButtons.h"

namespace gallery
{
namespace
{
// Unknown ids are skipped without a message. The value is in the parameter's own units and is
// converted to the 0 to 1 range the host uses.
void setParameter (DynamicEqAudioProcessor& processor, const juce::String& id, float value)
{
    if (auto* parameter = processor.parameters.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** A de-esser on the demo material: a -9 dB dip at 7 kHz that opens with the sibilance. */
std::unique_ptr<DynamicEqAudioProcessor> makeDeEsser()
{
    auto processor = std::make_unique<DynamicEqAudioProcessor>();
    // Stereo in and out with the second input bus disabled, to match the two-channel blocks that
    // playDemo sends.
    auto layout = processor->getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    layout.inputBuses.getReference (1) = juce::AudioChannelSet::disabled();
    processor->setBusesLayout (layout);
    // Rate and block size are set and prepared before any playback; 512 matches the block size
    // playDemo feeds.
    processor->setRateAndBufferSizeDetails (DemoSignal::sampleRate, 512);
    processor->prepareToPlay (DemoSignal::sampleRate, 512);

    // Values are in each parameter's own units. A choice parameter takes its index as a float, so
    // 3.0 for type selects its fourth choice.
    for (const auto& [id, value] : { std::pair { "type", 3.0f },
                                     { "frequency", 7000.0f },
                                     { "q", 2.0f },
                                     { "gain", -9.0f },
                                     { "moddestination", 2.0f },
                                     { "modminimum", 0.0f },
                                     { "modeq", 1.0f },
                                     { "modtype", 2.0f },
                                     { "modfrequency", 7000.0f },
                                     { "modq", 1.0f },
                                     { "modmakeupgain", 12.0f },
                                     { "attack", 1.0f },
                                     { "release", 80.0f },
                                     { "thresholdmode", 2.0f },
                                     { "threshold", 0.0f },
                                     { "range", 12.0f },
                                     { "knee", 6.0f } })
        setParameter (*processor, id, value);

    return processor;
}

/** Plays the demo through the processor with the graph painting its frames, and stops
    1.57 s in, inside the "s" that ends the first phrase: the band has dipped and the
    spectrum shows the burst it reacts to. */
void playDemo (DynamicEqAudioProcessor& processor, OrvoGraph& graph)
{
    const auto demo = DemoSignal::create();
    // stopAt is in samples: 1.57 s times the demo's rate.
    const auto stopAt = (int) (1.57 * DemoSignal::sampleRate);
    juce::AudioBuffer<float> block (2, 512);
    // The image starts cleared and is never saved; painting into it is only what drives the
    // graph's frames during playback.
    juce::Image frame (juce::Image::ARGB, graph.getWidth(), graph.getHeight(), true);
    juce::MidiBuffer midi;

    // Only whole 512-sample blocks are played, up to the earlier of stopAt and the demo's end, and
    // any remainder is dropped. For example, a stop at 75360 samples plays 147 blocks and ends at
    // sample 75264.
    for (int start = 0; start + 512 <= juce::jmin (stopAt, demo.getNumSamples()); start += 512)
    {
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, demo, juce::jmin (channel, demo.getNumChannels() - 1), start, 512);

        processor.processBlock (block, midi);

        // The editor's frame rate, near enough: one frame per four blocks.
        if ((start / 512) % 4 == 3)
        {
            // Blocks 3, 7, 11 and so on each paint one frame, which gives one frame per 2048
            // samples.
            juce::Graphics g (frame);
            graph.paintEntireComponent (g, true);
        }
    }
}

// Snapshots at the given scale into the output folder and replaces any earlier file of that name.
// The theme is not appended to the name, unlike with the save function, so callers include it
// themselves.
void writeScreenshot (juce::Component& component, float scale, const juce::String& name)
{
    const auto file = getOutputFolder().getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (
        component.createComponentSnapshot (component.getLocalBounds(), true, scale), out);
}

/** The whole window as a host shows it, after the demo has played through it, in the
    theme the settings file names. */
void renderEditor (kolbrith::KolbrithLookAndFeel& galleryLookAndFeel, const SaveFunction& save)
{
    {
        // The block ends the lives of the editor and the processor before the default look and
        // feel is set back below.
        auto processor = makeDeEsser();
        // The theme goes into the processor's settings before the editor exists, so the editor
        // opens in the gallery's current theme.
        processor->settingsFile.setValue ("theme", galleryLookAndFeel.getCurrentThemeName());
        processor->settingsFile.saveIfNeeded();

        // The editor is declared after the processor, so this unique_ptr deletes it before the
        // processor goes.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
        // A reference dynamic_cast throws std::bad_cast if the editor is of another type.
        auto& orvoEditor = dynamic_cast<DynamicEqAudioProcessorEditor&> (*editor);
        playDemo (*processor, orvoEditor.graph);
        save (*editor, "editor");

        // The window at the sizes a user sees it: scale 1.0, and 1.5 for the Default theme.
        const auto theme = galleryLookAndFeel.getCurrentThemeName();

        // The Default theme gets both screenshot-Default and screenshot-Default-1.5x; every other
        // theme gets only the scale 1.0 picture.
        for (const auto scale : { 1.0f, 1.5f })
            if (scale == 1.0f || theme == "Default")
                writeScreenshot (*editor, scale, "screenshot-" + theme + (scale == 1.0f ? "" : "-1.5x"));
    }

    // The editor's own look and feel was the default while it lived.
    juce::LookAndFeel::setDefaultLookAndFeel (&galleryLookAndFeel);
}

void renderGraphs (kolbrith::KolbrithLookAndFeel& lookAndFeel, const SaveFunction& save)
{
    auto processor = makeDeEsser();
    const DynamicEqAudioProcessor::EditorPresence presence (*processor);

    Sheet sheet (lookAndFeel);
    sheet.setSize (605, 198);
    // The graph runs standalone, without the editor, so it is wired by hand to the processor's
    // analyser feed and its three bands.
    OrvoGraph graph (processor->analyserFeed);
    graph.setBands (&processor->liveBand, &processor->displayBand, &processor->modEqBand);
    graph.setBounds (5, 5, 595, 188);
    graph.setTooltip ("Graph: The current filter shape, or the modulator EQ shape if enabled and previewing");
    sheet.addAndMakeVisible (graph);
    // Sent by hand so that the graph picks up the sheet's look and feel now that it has a parent.
    graph.sendLookAndFeelChange();

    playDemo (*processor, graph);
    save (sheet, "graph");

    // All three saves reuse the graph as it stood after playback: first the preview flag changes,
    // then the enabled state.
    graph.setPreview (true, false);
    save (sheet, "graph-preview");

    graph.setPreview (false, false);
    // In JUCE, disabling a parent disables its children, so the graph is drawn disabled too.
    sheet.setEnabled (false);
    save (sheet, "graph-disabled");
}

/** The filter section's knobs at their ends and in between, one with its value being
    typed, each enabled and disabled. */
void renderKnobs (kolbrith::KolbrithLookAndFeel& lookAndFeel, const SaveFunction& save)
{
    DynamicEqAudioProcessor processor;
    // These values are in the parameters' own units; the other knobs keep their defaults.
    setParameter (processor, "q", 0.1f);
    setParameter (processor, "gain", 18.0f);
    setParameter (processor, "output", -4.5f);

    PanelSheet sheet (lookAndFeel, "Filter", 350, 265);
    std::vector<std::unique_ptr<kolbrith::ParameterLabelSlider>> knobs;
    const std::pair<const char*, const char*> controls[]
        = { { "Freq", "frequency" }, { "Q", "q" }, { "Gain", "gain" }, { "Output", "output" } };

    for (const auto enabled : { true, false })
    {
        for (size_t i = 0; i < std::size (controls); ++i)
        {
            // Every knob is bound by id to the same parameters, so the enabled and disabled rows
            // show the same values.
            auto knob = std::make_unique<kolbrith::ParameterLabelSlider> (controls[i].first, controls[i].second,
                                                                          processor.parameters);
            knob->enableValueEditing();
            // The four columns are 80 pixels apart starting at x 20; enabled knobs sit at y 49 and
            // disabled ones at y 149.
            knob->setBounds (20 + 80 * (int) i, enabled ? 49 : 149, 60, 95);
            knob->setEnabled (enabled);
            sheet.panel.addAndMakeVisible (*knob);
            knobs.push_back (std::move (knob));
        }
    }

    // knobs[3] is the enabled Output knob, the fourth one pushed. Its text box is opened to look
    // like a value being typed.
    knobs[3]->slider.showTextBox();
    save (sheet, "knobs");
}

/** Both filter-type rows as the editor shows them, then disabled. */
void renderFilterButtons (kolbrith::KolbrithLookAndFeel& lookAndFeel, const SaveFunction& save)
{
    DynamicEqAudioProcessor processor;
    // Index 5, which is the sixth of the codes below, so the modtype rows differ from the type
    // rows.
    setParameter (processor, "modtype", 5.0f);

    // The rows get their own look and feel, themed to match the gallery. It is declared before
    // them so that it outlives them.
    FilterButtonsLAndF filterLook;
    filterLook.loadTheme (lookAndFeel.getCurrentThemeName());

    const juce::StringArray codes { "HP", "LS", "BP", "P", "N", "HS", "LP" };
    PanelSheet sheet (lookAndFeel, "Filter types", 270, 170);
    std::vector<std::unique_ptr<tesk::ParameterChoiceButtons>> rows;

    for (const auto* id : { "type", "modtype" })
    {
        for (const auto enabled : { true, false })
        {
            auto row = std::make_unique<tesk::ParameterChoiceButtons> (id, processor.parameters, codes);
            row->setLookAndFeel (&filterLook);
            // rows.size() counts the rows already made, so the four rows stack 25 pixels apart
            // from y 52 in this order: type enabled, type disabled, modtype enabled, modtype
            // disabled.
            row->setBounds (20, 52 + 25 * (int) rows.size(), 224, 20);
            row->setEnabled (enabled);
            sheet.panel.addAndMakeVisible (*row);
            rows.push_back (std::move (row));
        }
    }

    save (sheet, "filter-buttons");

    // The rows' pointer to filterLook is cleared before filterLook is destroyed at the end of the
    // function.
    for (auto& row : rows)
        row->setLookAndFeel (nullptr);
}
} // namespace

void renderEditorParts (kolbrith::KolbrithLookAndFeel& lookAndFeel, const SaveFunction& save)
{
    // The graphs are drawn first. renderEditor then sets the gallery look and feel as the default
    // again, and the knobs and filter rows after it draw under that default.
    renderGraphs (lookAndFeel, save);
    renderEditor (lookAndFeel, save);
    renderKnobs (lookAndFeel, save);
    renderFilterButtons (lookAndFeel, save);
}
} // namespace gallery
