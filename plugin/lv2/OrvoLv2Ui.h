#pragma once

#include "Lv2MessageThread.h"
#include "OrvoLv2Plugin.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <lv2/ui/ui.h>

/**
    Orvo's editor as an LV2 X11 UI, embedded in the host's parent window. It reaches the
    processor through instance access; a host without it shows its own controls.

    Every parameter the editor changes is written to the host, so its automation,
    generic controls and saved port values follow; values the host set itself are not
    written back. Gestures become ui:touch calls where the host offers them.
*/
class OrvoLv2Ui :
    private juce::Component,
    private juce::ComponentListener,
    private juce::AudioProcessorParameter::Listener
{
public:
    OrvoLv2Ui (OrvoLv2Plugin& plugin, LV2UI_Widget parent, LV2UI_Write_Function write, LV2UI_Controller controller,
               const LV2UI_Resize* hostResize, const LV2UI_Touch* touch);
    ~OrvoLv2Ui() override;

    static const LV2UI_Descriptor* getDescriptor() noexcept;

    LV2UI_Widget getWidget() { return (LV2UI_Widget) getWindowHandle(); }

    /** The host's idle call: JUCE's messages, then the editor's changes to the host. */
    void idle();

    /** The host resizes the embedding window. */
    int hostResized (int width, int height);

private:
    void writeChangedParameters();

    void resized() override;
    void paint (juce::Graphics& g) override;
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    juce::SharedResourcePointer<Lv2HostDrivenLoop> hostLoop;
    OrvoLv2Plugin& plugin;
    LV2UI_Write_Function writeFunction;
    LV2UI_Controller controller;
    const LV2UI_Resize* hostResize;
    const LV2UI_Touch* touch;

    /** What the editor last saw of each parameter, in its units. */
    std::array<float, OrvoLv2::numControls> lastValues;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool resizingForHost = false;

    JUCE_DECLARE_NON_COPYABLE (OrvoLv2Ui)
};
