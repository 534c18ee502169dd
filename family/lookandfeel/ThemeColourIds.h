#pragma once

#include "widgets/lookandfeel/TeskColourIds.h"

namespace kolbrith
{
// The theme identifiers are the widget library's; the family uses them unqualified.
using namespace tesk::ColourIds;

/** Colours derived from the theme for the family's own components. */
enum DerivedColourIds
{
    toastErrorColourId = 0x2000020,
    toastSuccessColourId = 0x2000021,
    toastInfoColourId = 0x2000022,
    toastTextColourId = 0x2000023
};
} // namespace kolbrith
