/*
 * Shows the processor's own JUCE editor inside the host's parent window, reaching the plug-in
 * instance directly through instance-access rather than through port events. The host calls idle()
 * on its UI thread: pending JUCE messages run, host changes recorded by run() reach the editor's
 * controls, then every parameter the editor changed is written to the host's control port.
 * Gestures go to the host through the touch feature. Size changes flow both ways, with
 * resizingForHost keeping each direction from echoing into the other.
 */
#include "OrvoLv2Ui.h"

#include <lv2/instance-access/instance-access.h>

#include <cmath>
#include <cstring>
#include <limits>

OrvoLv2Ui::OrvoLv2Ui (OrvoLv2Plugin& p, LV2UI_Widget parent, LV2UI_Write_Function write, LV2UI_Controller c,
                      const LV2UI_Resize* resize, const LV2UI_Touch* t)
    : plugin (p)
    , writeFunction (write)
    , controller (c)
    , hostResize (resize)
    , touch (t)
{
    // NaN never counts as the same value, so the first idle checks every parameter against its
    // port once.
    lastValues.fill (std::numeric_limits<float>::quiet_NaN());

    auto& processor = plugin.getProcessor();
    editor.reset (processor.createEditorIfNeeded());

    // Listeners are added even without an editor, so gestures still reach the host.
    for (auto* parameter : processor.getParameters())
        parameter->addListener (this);

    if (editor == nullptr)
        return;

    setSize (editor->getWidth(), editor->getHeight());
    addAndMakeVisible (*editor);
    setOpaque (true);
    addToDesktop (0, parent);
    editor->addComponentListener (this);
    setVisible (true);

    if (hostResize != nullptr)
        hostResize->ui_resize (hostResize->handle, getWidth(), getHeight());
}

OrvoLv2Ui::~OrvoLv2Ui()
{
    auto& processor = plugin.getProcessor();

    for (auto* parameter : processor.getParameters())
        parameter->removeListener (this);

    if (editor != nullptr)
    {
        editor->removeComponentListener (this);
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }
}

void OrvoLv2Ui::idle()
{
    hostLoop->dispatchPending();

    // takeHostChange clears its flag, so each host change is announced to the editor once, here on
    // the UI thread rather than from run().
    for (size_t i = 0; i < OrvoLv2::numControls; ++i)
        if (plugin.takeHostChange (i))
            if (auto* parameter = plugin.getProcessor().parameters.getParameter (OrvoParameterInfo::all()[i].id))
                parameter->sendValueChangedMessageToListeners (parameter->getValue());

    writeChangedParameters();
}

void OrvoLv2Ui::writeChangedParameters()
{
    // The editor changes the processor directly; what it changed is told to the host.
    // A value that only follows the host's own port is left alone.
    auto& processor = plugin.getProcessor();

    for (size_t i = 0; i < OrvoLv2::numControls; ++i)
    {
        // The plain value, not the normalised one, because ports and portHolds use the parameter's
        // own range.
        const auto value = processor.parameters.getRawParameterValue (OrvoParameterInfo::all()[i].id)->load();

        if (OrvoLv2::sameValue (value, lastValues[i]))
            continue;

        lastValues[i] = value;

        // A value that came from the host is not written back. If the host sets a port to 3.0,
        // run() applies it and portHolds finds 3.0 here. If the editor drags it to 4.0, portHolds
        // is false and 4.0 is written.
        if (plugin.portHolds (i, value))
            continue;

        // Noted before the write so that run() recognises the echo even if it arrives at once.
        plugin.noteEditorWrite (i, value);
        writeFunction (controller, plugin.getLayout().firstControl() + (uint32_t) i, sizeof (float), 0, &value);
    }
}

void OrvoLv2Ui::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    // The processor's index is mapped to a port by ID; a parameter that OrvoParameterInfo cannot
    // find has no port and is not reported.
    const auto* parameter
        = dynamic_cast<juce::AudioProcessorParameterWithID*> (plugin.getProcessor().getParameters()[parameterIndex]);

    if (touch == nullptr || parameter == nullptr)
        return;

    const auto index = (size_t) OrvoParameterInfo::find (parameter->paramID);

    if (index >= OrvoLv2::numControls)
        return;

    // The last value of a gesture reaches the host before the host hears it ended.
    if (! gestureIsStarting)
        writeChangedParameters();

    touch->touch (touch->handle, plugin.getLayout().firstControl() + (uint32_t) index, gestureIsStarting);
}

int OrvoLv2Ui::hostResized (int width, int height)
{
    // Keeps componentMovedOrResized from reporting this size straight back to the host.
    const juce::ScopedValueSetter<bool> scope (resizingForHost, true);
    setSize (width, height);
    return 0;
}

void OrvoLv2Ui::resized()
{
    const juce::ScopedValueSetter<bool> scope (resizingForHost, true);

    if (editor != nullptr)
        editor->setBoundsConstrained (getLocalBounds());
}

void OrvoLv2Ui::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void OrvoLv2Ui::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    // The editor resized itself (its corner, its scale): the host's window follows.
    if (resizingForHost || ! wasResized || editor == nullptr)
        return;

    // The setSize call runs resized(), which sets the editor's bounds under resizingForHost, so it
    // does not recurse.
    setSize (editor->getWidth(), editor->getHeight());

    if (hostResize != nullptr)
        hostResize->ui_resize (hostResize->handle, getWidth(), getHeight());
}

//==============================================================================
const LV2UI_Descriptor* OrvoLv2Ui::getDescriptor() noexcept
{
    static const LV2UI_Idle_Interface idleInterface { [] (LV2UI_Handle ui)
                                                      {
                                                          static_cast<OrvoLv2Ui*> (ui)->idle();
                                                          return 0;
                                                      } };

    // The host passes the UI handle as the first argument, so the handle field is left null.
    static const LV2UI_Resize resizeInterface { nullptr, [] (LV2UI_Feature_Handle ui, int width, int height)
                                                { return static_cast<OrvoLv2Ui*> (ui)->hostResized (width, height); } };

    static const LV2UI_Descriptor descriptor {
        OrvoLv2::uiUri,
        [] (const LV2UI_Descriptor*, const char*, const char*, LV2UI_Write_Function write, LV2UI_Controller controller,
            LV2UI_Widget* widget, const LV2_Feature* const* features) -> LV2UI_Handle
        {
            auto* plugin = static_cast<OrvoLv2Plugin*> (
                const_cast<void*> (OrvoLv2::findFeature (features, LV2_INSTANCE_ACCESS_URI)));
            auto* parent = const_cast<void*> (OrvoLv2::findFeature (features, LV2_UI__parent));

            // Without instance access or a parent window there is nothing to draw into or edit, so
            // instantiation is refused.
            if (plugin == nullptr || parent == nullptr || write == nullptr || widget == nullptr)
                return nullptr;

            // Created on the host's UI thread, which becomes JUCE's message thread for it.
            juce::SharedResourcePointer<Lv2HostDrivenLoop> loop;
            // The local pointer keeps the shared host-driven loop alive while the UI is built, and
            // 845 does the same while it is torn down.
            auto* ui
                = new OrvoLv2Ui (*plugin, parent, write, controller,
                                 static_cast<const LV2UI_Resize*> (OrvoLv2::findFeature (features, LV2_UI__resize)),
                                 static_cast<const LV2UI_Touch*> (OrvoLv2::findFeature (features, LV2_UI__touch)));
            *widget = ui->getWidget();
            return ui;
        },
        [] (LV2UI_Handle ui)
        {
            juce::SharedResourcePointer<Lv2HostDrivenLoop> loop;
            delete static_cast<OrvoLv2Ui*> (ui);
        },
        // The editor follows the processor, not the host's port notifications.
        [] (LV2UI_Handle, uint32_t, uint32_t, uint32_t, const void*) {},
        [] (const char* uri) -> const void*
        {
            if (std::strcmp (uri, LV2_UI__idleInterface) == 0)
                return &idleInterface;

            if (std::strcmp (uri, LV2_UI__resize) == 0)
                return &resizeInterface;

            return nullptr;
        }
    };

    return &descriptor;
}
