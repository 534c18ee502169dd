#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tesk
{
/**
    The library's container: a framed, panel-coloured area with an optional title (the
    component's name) and a separator line under it. Subclasses place their children in
    layoutContent().
*/
class Panel : public juce::Component, public juce::ComponentListener
{
public:
    /** What a look and feel implements to draw panels. */
    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;
        virtual void drawPanelBackground (juce::Graphics& g, juce::Rectangle<int> area, juce::Component& component) = 0;
    };

    Panel();
    ~Panel() override;

    /** Called at the end of resized(); places the subclass's children. */
    virtual void layoutContent() {}

    void componentNameChanged (juce::Component& component) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Left inset of the title and inset of the separator. */
    static constexpr int margin = 20;
    /** y of the separator line under the title. */
    static constexpr int separatorY = 42;

protected:
    juce::Label titleLabel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Panel)
};
} // namespace tesk
