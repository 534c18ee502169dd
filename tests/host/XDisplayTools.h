#pragma once

#include <juce_graphics/juce_graphics.h>

namespace orvotest
{
/**
    A connection of the test's own to the X server the windows are on: it interns the
    window-manager atoms a bare X server lacks (JUCE windows fail without them), grabs
    the screen and clicks as a user would. Xlib stays inside its source file, away from
    JUCE's names.
*/
class XDisplayTools
{
public:
    XDisplayTools();
    ~XDisplayTools();

    bool isOpen() const noexcept { return display != nullptr; }

    /** Creates the atoms a window manager would, so JUCE's windows can set them. */
    void internWindowManagerAtoms();

    /** What the screen shows in an area, as a user would see it. */
    juce::Image grab (juce::Rectangle<int> area) const;

    /** A left click at a point of the screen, through the XTEST extension. */
    void click (juce::Point<int> position) const;

private:
    void* display = nullptr;

    JUCE_DECLARE_NON_COPYABLE (XDisplayTools)
};
} // namespace orvotest
