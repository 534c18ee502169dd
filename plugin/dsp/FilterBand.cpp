/*
 * Holds the band's out-of-line steps: mapping names and types, splitting a fourth-order Q, full
 * configuration, and publishing. Changing the type or rate first refreshes the cached fourthOrder,
 * response, design ceiling and π/fs through typeOrRateChanged(); recompute() then rebuilds the
 * tangent, dampings and gain before redesigning. Publishing copies the section coefficients into a
 * FilterResponse snapshot for getMagnitude() and getResponse().
 */
#include "FilterBand.h"

#include <algorithm>
#include <cmath>

namespace
{
BiquadResponse responseFor (FilterType type) noexcept
{
    switch (type)
    {
        case FilterType::highPass: return BiquadResponse::highPass;
        case FilterType::lowShelf: return BiquadResponse::lowShelf;
        case FilterType::bandPass: return BiquadResponse::bandPass;
        case FilterType::peak: return BiquadResponse::peak;
        case FilterType::notch: return BiquadResponse::notch;
        case FilterType::highShelf: return BiquadResponse::highShelf;
        case FilterType::lowPass: return BiquadResponse::lowPass;
    }

    // Reached only by a value outside the enumerators.
    return BiquadResponse::lowPass;
}
} // namespace

FilterBand::FilterBand() noexcept
{
    // Must precede recompute(), which reads the cached values it sets.
    typeOrRateChanged();
    recompute();
}

FilterType FilterBand::typeFromName (std::string_view name) noexcept
{
    if (name == "High pass")
        return FilterType::highPass;
    if (name == "Low shelf")
        return FilterType::lowShelf;
    if (name == "Band pass")
        return FilterType::bandPass;
    if (name == "Peak")
        return FilterType::peak;
    if (name == "Notch")
        return FilterType::notch;
    if (name == "High shelf")
        return FilterType::highShelf;

    // Any other name, including an empty one, means low pass.
    return FilterType::lowPass;
}

std::pair<double, double> FilterBand::splitQ (double bandQ) noexcept
{
    // Below 0.5 the arc cosine's argument 1/(2Q) would exceed 1, so QA is fixed at √½ and QB is
    // Q·√2, keeping the product Q; at Q = 0.5 both give 0.7071, as the general formula does.
    if (bandQ < 0.5)
        return { 0.7071067811865476, bandQ * 1.4142135623730951 };

    constexpr auto degrees = 3.141592653589793 / 180.0;
    const auto d = 0.5 * std::acos (1.0 / (2.0 * bandQ)) / degrees;

    // For Q = 1, d = 30°, so QA = 1/(2 cos 15°) ≈ 0.518 and QB = 1/(2 cos 75°) ≈ 1.932, whose
    // product is 1.
    return { 1.0 / (2.0 * std::cos ((45.0 - d) * degrees)), 1.0 / (2.0 * std::cos ((45.0 + d) * degrees)) };
}

void FilterBand::configure (FilterType newType, double newSampleRate, double newFrequency, double newQ,
                            double newGainDb) noexcept
{
    type = newType;
    sampleRate = newSampleRate;
    frequency = newFrequency;
    q = newQ;
    gainDb = newGainDb;
    // Every setting is stored before the derived values are refreshed, so the rebuild sees a
    // consistent set.
    typeOrRateChanged();
    recompute();
}

void FilterBand::typeOrRateChanged() noexcept
{
    fourthOrder = isFourthOrder (type);
    response = responseFor (type);
    maxDesignFrequency = getMaxDesignFrequency (sampleRate);
    piOverSampleRate = 3.141592653589793 / sampleRate;
}

void FilterBand::setType (FilterType newType) noexcept
{
    // Reselecting the same type neither redesigns nor publishes.
    if (newType != type)
    {
        type = newType;
        typeOrRateChanged();
        recompute();
    }
}

void FilterBand::setFrequency (double newFrequency) noexcept
{
    setSetting (BandSetting::frequency, newFrequency);
}

void FilterBand::setQ (double newQ) noexcept
{
    setSetting (BandSetting::q, newQ);
}

void FilterBand::setGain (double newGainDb) noexcept
{
    setSetting (BandSetting::gain, newGainDb);
}

void FilterBand::setSetting (BandSetting setting, double value) noexcept REALTIME_NONBLOCKING
{
    // Publishes at once, unlike the audio thread's modulate(); an unchanged value does neither.
    if (modulate (setting, value))
        publish();
}

void FilterBand::copyDesignFrom (const FilterBand& other) noexcept REALTIME_NONBLOCKING
{
    // The derived parts are copied too, so nothing needs recomputing; the sections' state is left
    // alone.
    type = other.type;
    frequency = other.frequency;
    q = other.q;
    gainDb = other.gainDb;
    sampleRate = other.sampleRate;
    fourthOrder = other.fourthOrder;
    response = other.response;
    maxDesignFrequency = other.maxDesignFrequency;
    piOverSampleRate = other.piOverSampleRate;
    tangentS = other.tangentS;
    tangentC = other.tangentC;
    dampingK = other.dampingK;
    dampingKA = other.dampingKA;
    dampingKB = other.dampingKB;
    gainA = other.gainA;
    gainSqrtA = other.gainSqrtA;

    sectionA.setCoefficients (other.sectionA.getCoefficients());
    sectionB.setCoefficients (other.sectionB.getCoefficients());
    // Left for publishIfChanged() to publish.
    unpublished = true;
}

void FilterBand::publishIfChanged() noexcept REALTIME_NONBLOCKING
{
    if (unpublished)
        publish();
}

void FilterBand::recompute (bool publishNow) noexcept REALTIME_NONBLOCKING
{
    updateTangent();
    updateDamping();
    updateGain();
    redesign();

    if (publishNow)
        publish();
    else
        unpublished = true;
}

void FilterBand::publish() noexcept REALTIME_NONBLOCKING
{
    FilterResponse snapshot;
    snapshot.sections = { sectionA.getCoefficients().toBiquad(),
                          fourthOrder ? sectionB.getCoefficients().toBiquad() : BiquadCoefficients {} };
    snapshot.numSections = fourthOrder ? 2 : 1;
    snapshot.sampleRate = sampleRate;
    published.publish (snapshot);
    unpublished = false;
}
