#pragma once

#include "family/lookandfeel/KolbrithLookAndFeel.h"
#include "tests/LogCapture.h"

namespace orvotest
{
/** The shared look and feel as an editor installs it: JUCE's default, with a theme. */
struct InstalledLookAndFeel
{
    explicit InstalledLookAndFeel (const juce::String& theme = "Default")
    {
        const LogCapture quiet; // the built-in themes' missing keys are tested elsewhere
        lookAndFeel.loadTheme (theme);
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    }

    ~InstalledLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    juce::uint32 colour (int id) const { return lookAndFeel.findColour (id).getARGB(); }

    kolbrith::KolbrithLookAndFeel lookAndFeel;
};

inline juce::Image snapshot (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

inline juce::uint32 pixel (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getARGB();
}

/** A mouse event at a point of a component, as JUCE would deliver it. */
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                                      juce::ModifierKeys modifiers)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             modifiers,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             position,
             now,
             1,
             false };
}
} // namespace orvotest
