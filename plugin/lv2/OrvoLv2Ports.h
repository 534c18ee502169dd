#pragma once

#include "plugin/OrvoParameters.h"

#include <lv2/core/lv2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

/** The LV2 plug-in's ports and URIs, shared by the plug-in, its editor and the bundle's
    description so that the three never disagree. */
namespace OrvoLv2
{
constexpr uint32_t numControls = (uint32_t) OrvoParameter::count;

/** Where each port sits. Audio first, where hosts found it before; then one control
    input per parameter in parameter order, which hosts that take values by position
    rely on; the latency last.

    Orvo comes in two forms: with its sidechain input, and without one for hosts that
    take a plug-in only with one stereo input (GStreamer, lv2apply on a stereo file). */
struct PortLayout
{
    bool sidechain;

    constexpr uint32_t numAudioInputs() const noexcept { return sidechain ? 3 : 2; }
    constexpr uint32_t firstAudioOutput() const noexcept { return numAudioInputs(); }
    constexpr uint32_t firstControl() const noexcept { return firstAudioOutput() + 2; }
    constexpr uint32_t latency() const noexcept { return firstControl() + numControls; }
    constexpr uint32_t numPorts() const noexcept { return latency() + 1; }
    const char* uri() const noexcept;
};

constexpr PortLayout withSidechain { true };
constexpr PortLayout withoutSidechain { false };

constexpr const char* pluginUri = ORVO_LV2_URI;
constexpr const char* withoutSidechainUri = ORVO_LV2_URI "#no-sidechain";
constexpr const char* uiUri = ORVO_LV2_URI ":UI";
/** The processor's state as XML: the parameters, the preset's path and the version. */
constexpr const char* stateKey = ORVO_LV2_URI "#state";
/** The parameters whose port values the host held were not the processor's when the
    state was saved (after an earlier version's state was read, say): on restoring,
    what the host writes to those ports before the first run is its stale record. */
constexpr const char* portsBehindKey = ORVO_LV2_URI "#portsBehind";
/** Names the library preset a bundle preset stands for. */
constexpr const char* presetNameKey = ORVO_LV2_URI "#presetName";
/** What the earlier wrapper stored: the processor's state block in base 64. */
constexpr const char* legacyStateKey = ORVO_LV2_URI ":StateString";

inline const char* PortLayout::uri() const noexcept
{
    return sidechain ? pluginUri : withoutSidechainUri;
}

/** An off/on switch that starts off. One that starts on (Enable) is described as a
    choice of Off and On instead: GStreamer starts every toggle off, whatever its
    default, which would bypass Orvo there unless the user knew to switch it on. */
inline bool isToggle (const OrvoParameterInfo& info) noexcept
{
    return info.choices == OrvoParameterInfo::ChoiceList::offOn && info.defaultValue == 0.0f;
}

inline bool isEnumeration (const OrvoParameterInfo& info) noexcept
{
    return info.kind == OrvoParameterInfo::Kind::choice && ! isToggle (info);
}

/** Equal to float precision: a value the parameter's range round-trips is not a change. */
inline bool sameValue (float a, float b) noexcept
{
    const auto larger = std::max ({ 1.0f, std::abs (a), std::abs (b) });
    return std::abs (a - b) <= 1.0e-6f * larger;
}

/** The data of the host's feature with this URI, or nullptr when it offers none. */
inline const void* findFeature (const LV2_Feature* const* features, const char* uri) noexcept
{
    if (features != nullptr)
        for (auto* const* f = features; *f != nullptr; ++f)
            if (std::strcmp ((*f)->URI, uri) == 0)
                return (*f)->data;

    return nullptr;
}

/** A control port's value as the parameter takes it: inside its range, a toggle on
    above zero, a choice at the nearest entry. */
float parameterValueForPort (const OrvoParameterInfo& info, float portValue) noexcept;
} // namespace OrvoLv2
