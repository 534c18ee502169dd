#pragma once

namespace tesk
{
/** Colour identifiers of the themes and of the library's own components. Components
    draw only with these (and JUCE's own); a theme fills them in. */
namespace ColourIds
{
enum
{
    primaryColourId = 0x5000000,
    elementColourId = 0x5000001,
    elementBorderColourId = 0x5000002,
    disabledElementColourId = 0x5000003,
    disabledElementBorderColourId = 0x5000004,
    textColourId = 0x5000005,
    highlightedTextColourId = 0x5000006,
    disabledTextColourId = 0x5000007,
    backgroundColourId = 0x5000008,
    panelColourId = 0x5000009,
    warningColourId = 0x8000010,
    secondaryColourId = 0x8000017,
    tertiaryColourId = 0x8000018,
    pluginNameColourId = 0x8000053,
    sliderKnobColourId = 0x8000060,
    sliderRingColourId = 0x8000061,
    sliderDotColourId = 0x8000062,
    sliderTrackColourId = 0x8000063,
    sliderTrackBackgroundColourId = 0x8000064,
    correlationInPhaseColourId = 0x8000070,
    correlationOutOfPhaseColourId = 0x8000071,
    correlationMiddleColourId = 0x8000072,
    flockPredatorColourId = 0x8000080,
    pianoRollWhiteKeyColourId = 0x8000090,
    pianoRollBlackKeyColourId = 0x8000091,
    pianoRollWhiteRowColourId = 0x8000092,
    pianoRollBlackRowColourId = 0x8000093,

    // Derived from the theme colours for the library's components.
    panelFillColourId = 0x8000020,
    panelOutlineColourId = 0x8000021,
    graphBackgroundColourId = 0x2000000,
    graphOutlineColourId = 0x2000001,
    graphGridColourId = 0x2000002,
    graphTextColourId = 0x2000003
};
} // namespace ColourIds
} // namespace tesk
