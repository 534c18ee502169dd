/*
 * Xlib side of the X display helpers. The connection is held as a void pointer so the header needs
 * no Xlib names, and asDisplay turns it back into a Display. The methods after the constructor use
 * the connection without checking it, so callers check isOpen first; the tests skip when it is
 * false. grab and click end their requests with XSync, so what they send has reached the server.
 */
#include "XDisplayTools.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace orvotest
{
namespace
{
Display* asDisplay (void* d)
{
    return static_cast<Display*> (d);
}
} // namespace

// XOpenDisplay with null uses the DISPLAY environment variable and gives null when no server can
// be reached, which isOpen reports.
XDisplayTools::XDisplayTools()
    : display (XOpenDisplay (nullptr))
{
}

XDisplayTools::~XDisplayTools()
{
    // Closes only a connection that was opened.
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

void XDisplayTools::internWindowManagerAtoms()
{
    // Asked for only-if-exists by JUCE: a bare server has none of them.
    const char* const names[] = { "WM_CHANGE_STATE",
                                  "WM_DELETE_WINDOW",
                                  "WM_PROTOCOLS",
                                  "WM_STATE",
                                  "WM_TAKE_FOCUS",
                                  "XdndAware",
                                  "KWM_WIN_DECORATION",
                                  "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE",
                                  "_MOTIF_WM_HINTS",
                                  "_NET_ACTIVE_WINDOW",
                                  "_NET_FRAME_EXTENTS",
                                  "_NET_WM_ACTION_CLOSE",
                                  "_NET_WM_ACTION_FULLSCREEN",
                                  "_NET_WM_ACTION_MINIMIZE",
                                  "_NET_WM_ACTION_RESIZE",
                                  "_NET_WM_ALLOWED_ACTIONS",
                                  "_NET_WM_ICON",
                                  "_NET_WM_PID",
                                  "_NET_WM_PING",
                                  "_NET_WM_STATE",
                                  "_NET_WM_STATE_ABOVE",
                                  "_NET_WM_STATE_FULLSCREEN",
                                  "_NET_WM_STATE_HIDDEN",
                                  "_NET_WM_STATE_MAXIMIZED_HORZ",
                                  "_NET_WM_STATE_MAXIMIZED_VERT",
                                  "_NET_WM_STATE_SKIP_TASKBAR",
                                  "_NET_WM_USER_TIME",
                                  "_NET_WM_WINDOW_TYPE",
                                  "_NET_WM_WINDOW_TYPE_COMBO",
                                  "_NET_WM_WINDOW_TYPE_DIALOG",
                                  "_NET_WM_WINDOW_TYPE_NORMAL",
                                  "_NET_WORKAREA",
                                  "_WIN_HINTS" };

    // False for only_if_exists makes the server create each atom that is missing.
    for (const auto* name : names)
        XInternAtom (asDisplay (display), name, False);

    // Waits until the server has made the atoms, before any JUCE window asks for them.
    XSync (asDisplay (display), False);
}

juce::Image XDisplayTools::grab (juce::Rectangle<int> area) const
{
    auto* d = asDisplay (display);
    // Flushes pending requests, such as fake clicks, before reading the screen.
    XSync (d, False);
    auto* pixels = XGetImage (d, DefaultRootWindow (d), area.getX(), area.getY(), (unsigned) area.getWidth(),
                              (unsigned) area.getHeight(), AllPlanes, ZPixmap);
    // Cleared to black first, so a failed XGetImage returns a black image of the requested size.
    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), true);

    if (pixels == nullptr)
        return image;

    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            // Read as 8-bit red, green and blue from bits 16 to 23, 8 to 15 and 0 to 7 of the
            // pixel value.
            const auto p = XGetPixel (pixels, x, y);
            image.setPixelAt (x, y,
                              juce::Colour ((juce::uint8) ((p >> 16) & 0xff), (juce::uint8) ((p >> 8) & 0xff),
                                            (juce::uint8) (p & 0xff)));
        }

    XDestroyImage (pixels);
    return image;
}

void XDisplayTools::click (juce::Point<int> position) const
{
    auto* d = asDisplay (display);
    // Screen -1 means the current screen; the pointer moves to the absolute root-window position.
    XTestFakeMotionEvent (d, -1, position.x, position.y, 0);
    XTestFakeButtonEvent (d, 1, True, 0);
    // The release follows the press after a delay of 20 ms.
    XTestFakeButtonEvent (d, 1, False, 20);
    XSync (d, False);
}
} // namespace orvotest
