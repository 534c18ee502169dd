#pragma once

#include "Biquad.h"
#include "DesignMath.h"
#include "FilterResponse.h"
#include "ForceInline.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

/** The seven band shapes, in the order of the filter-type choice list. */
enum class FilterType
{
    highPass,
    lowShelf,
    bandPass,
    peak,
    notch,
    highShelf,
    lowPass
};

/** The three settings the modulator can move, in the order of the destination choices. */
enum class BandSetting
{
    frequency = 0,
    q = 1,
    gain = 2
};

/**
    One equaliser band: a peak or shelf as one second-order section, or a high pass, low
    pass, band pass or notch as two sections in series with the Q split between them.

    Settings are changed by the thread that owns the band (under the processor's lock);
    getMagnitude() and getResponse() may be called from any thread.
*/
class FilterBand
{
public:
    FilterBand() noexcept;

    /** The type a filter-type name stands for; any unknown name means low pass. */
    static FilterType typeFromName (std::string_view name) noexcept;

    /** The Q pair of a fourth-order type whose product is q. */
    static std::pair<double, double> splitQ (double q) noexcept;

    /** The highest frequency a section is designed at, safely below half the sample rate. */
    static double getMaxDesignFrequency (double sampleRate) noexcept { return 0.49 * sampleRate; }

    static bool isFourthOrder (FilterType t) noexcept
    {
        return t == FilterType::lowPass || t == FilterType::highPass || t == FilterType::bandPass
               || t == FilterType::notch;
    }

    void configure (FilterType newType, double newSampleRate, double newFrequency, double newQ,
                    double newGainDb) noexcept;
    void setType (FilterType newType) noexcept;
    void setFrequency (double newFrequency) noexcept;
    void setQ (double newQ) noexcept;
    void setGain (double newGainDb) noexcept;

    /** Sets or reads the frequency, Q or gain. */
    void setSetting (BandSetting setting, double value) noexcept REALTIME_NONBLOCKING;

    double getSetting (BandSetting setting) const noexcept
    {
        return setting == BandSetting::q ? q : (setting == BandSetting::gain ? gainDb : frequency);
    }

    /** The audio thread's per-sample path: like setSetting(), but only the part of the
        design that the setting moves is redone, nothing when the value did not change,
        and the response is published later, by publishIfChanged(). Returns whether the
        setting changed. */
    template <BandSetting setting>
    ORVO_FORCE_INLINE bool modulate (double value) noexcept REALTIME_NONBLOCKING
    {
        auto& current = setting == BandSetting::q ? q : (setting == BandSetting::gain ? gainDb : frequency);

        // The same settings give the same coefficients: nothing to do.
        if (current == value)
            return false;

        current = value;

        if constexpr (setting == BandSetting::frequency)
        {
            updateTangent();
            retune();
        }
        else if constexpr (setting == BandSetting::q)
        {
            updateDamping();
            redesign();
        }
        else if (usesGain (response)) // else the design does not read the gain
        {
            updateGain();
            redesign();
        }

        unpublished = true;
        return true;
    }

    bool modulate (BandSetting setting, double value) noexcept REALTIME_NONBLOCKING
    {
        switch (setting)
        {
            case BandSetting::q: return modulate<BandSetting::q> (value);
            case BandSetting::gain: return modulate<BandSetting::gain> (value);
            case BandSetting::frequency:
            default: return modulate<BandSetting::frequency> (value);
        }
    }

    /** What a frequency move changes, for a caller that designs many samples'
        frequencies at once: each section's core (a1, a2, a3) from the tangent of the
        design frequency, the shelves scaling it by √A, with the section's damping. The
        same arithmetic as modulate<BandSetting::frequency>(). */
    struct FrequencyMoves
    {
        double maxFrequency, piOverSampleRate;
        double sScale, cScale;
        double kA, kB;
        bool fourthOrder;
    };

    FrequencyMoves getFrequencyMoves() const noexcept
    {
        return { maxDesignFrequency,
                 piOverSampleRate,
                 response == BiquadResponse::highShelf ? gainSqrtA : 1.0,
                 response == BiquadResponse::lowShelf ? gainSqrtA : 1.0,
                 sectionA.getCoefficients().k,
                 sectionB.getCoefficients().k,
                 fourthOrder };
    }

    /** What a Q or gain move works from, for a caller that designs many samples' Q or
        gain at once: the tangent of the design frequency, the damping 1/q, A and √A. */
    struct SettingMoves
    {
        BiquadResponse response;
        bool fourthOrder;
        double s, c, q, k, A, sqrtA;
    };

    SettingMoves getSettingMoves() const noexcept
    {
        return { response, fourthOrder, tangentS, tangentC, q, dampingK, gainA, gainSqrtA };
    }

    /** Takes another band's settings and coefficients, keeping this band's memory; for a
        band that always has the same settings as another. Published later too. */
    void copyDesignFrom (const FilterBand& other) noexcept REALTIME_NONBLOCKING;

    /** Publishes the response when the quiet paths above changed it. */
    void publishIfChanged() noexcept REALTIME_NONBLOCKING;

    /** The two sections' memories, held in registers over a block: one channel's
        (double) or two channels' at once (DoublePair, lane 0 from this band). */
    template <typename Sample>
    struct Memory
    {
        Sample a1, a2, b1, b2;
    };

    Memory<double> loadMemory() const noexcept
    {
        return { sectionA.getState1(), sectionA.getState2(), sectionB.getState1(), sectionB.getState2() };
    }

    Memory<DoublePair> loadMemory (const FilterBand& lane1) const noexcept
    {
        const auto &a0 = sectionA, &b0 = sectionB, &a1 = lane1.sectionA, &b1 = lane1.sectionB;
        return { DoublePair::of (a0.getState1(), a1.getState1()), DoublePair::of (a0.getState2(), a1.getState2()),
                 DoublePair::of (b0.getState1(), b1.getState1()), DoublePair::of (b0.getState2(), b1.getState2()) };
    }

    void storeMemory (const Memory<double>& m) noexcept
    {
        sectionA.setState (m.a1, m.a2);
        sectionB.setState (m.b1, m.b2);
    }

    void storeMemory (const Memory<DoublePair>& m, FilterBand& lane1) noexcept
    {
        sectionA.setState (m.a1.lane0(), m.a2.lane0());
        sectionB.setState (m.b1.lane0(), m.b2.lane0());
        lane1.sectionA.setState (m.a1.lane1(), m.a2.lane1());
        lane1.sectionB.setState (m.b1.lane1(), m.b2.lane1());
    }

    /** Filters one sample, or a sample of each of two channels, with this band's design
        and the given memory. A result that is not finite clears its memory and gives 0,
        so one bad input sample cannot silence the band for good. */
    template <typename Sample>
    ORVO_FORCE_INLINE Sample process (Sample x, Memory<Sample>& m) const noexcept REALTIME_NONBLOCKING
    {
        Sample y;

        if (response == BiquadResponse::lowPass)
        {
            y = Biquad::step<true> (x, m.a1, m.a2, sectionA.getCoefficients());
            y = Biquad::step<true> (y, m.b1, m.b2, sectionB.getCoefficients());
        }
        else
        {
            y = Biquad::step (x, m.a1, m.a2, sectionA.getCoefficients());

            if (fourthOrder)
                y = Biquad::step (y, m.b1, m.b2, sectionB.getCoefficients());
        }

        if (! isFinite (y))
            return recoverFromNonFinite (y, m);

        return y;
    }

    /** One sample's cores of both sections, designed that way, for one channel (double)
        or two at once (DoublePair). */
    template <typename Sample>
    struct Cores
    {
        Sample a1, a2, a3, b1, b2, b3;
    };

    /** process() with cores designed elsewhere and this band's mix. The band's own
        cores stay; a caller ends its run with modulate(), which leaves the last ones. */
    template <typename Sample>
    ORVO_FORCE_INLINE Sample process (Sample x, Memory<Sample>& m,
                                      const Cores<Sample>& k) const noexcept REALTIME_NONBLOCKING
    {
        Sample y;
        const auto &a = sectionA.getCoefficients(), &b = sectionB.getCoefficients();

        if (response == BiquadResponse::lowPass)
        {
            y = Biquad::step<true> (x, m.a1, m.a2, k.a1, k.a2, k.a3, a);
            y = Biquad::step<true> (y, m.b1, m.b2, k.b1, k.b2, k.b3, b);
        }
        else
        {
            y = Biquad::step (x, m.a1, m.a2, k.a1, k.a2, k.a3, a);

            if (fourthOrder)
                y = Biquad::step (y, m.b1, m.b2, k.b1, k.b2, k.b3, b);
        }

        if (! isFinite (y))
            return recoverFromNonFinite (y, m);

        return y;
    }

    /** One sample's whole design when its Q or gain moves: the cores, section A's mix
        and section B's m1 (the only part of B's mix a setting moves). */
    template <typename Sample>
    struct Design
    {
        Cores<Sample> cores;
        Sample m0, m1, m2, n1;
    };

    /** process() with the whole design given. */
    template <typename Sample>
    ORVO_FORCE_INLINE Sample process (Sample x, Memory<Sample>& m,
                                      const Design<Sample>& d) const noexcept REALTIME_NONBLOCKING
    {
        Sample y;
        const auto& k = d.cores;
        const auto& b = sectionB.getCoefficients();

        if (response == BiquadResponse::lowPass)
        {
            y = Biquad::step<true> (x, m.a1, m.a2, k.a1, k.a2, k.a3, b);
            y = Biquad::step<true> (y, m.b1, m.b2, k.b1, k.b2, k.b3, b);
        }
        else if (response == BiquadResponse::peak)
        {
            y = Biquad::step (x, m.a1, m.a2, k.a1, k.a2, k.a3, d.m0, d.m1, d.m2, std::true_type {});
        }
        else
        {
            y = Biquad::step (x, m.a1, m.a2, k.a1, k.a2, k.a3, d.m0, d.m1, d.m2);

            if (fourthOrder)
                y = Biquad::step (y, m.b1, m.b2, k.b1, k.b2, k.b3, b.m0.template as<Sample>(), d.n1,
                                  b.m2.template as<Sample>());
        }

        if (! isFinite (y))
            return recoverFromNonFinite (y, m);

        return y;
    }

    /** Filters one sample with the band's own memory. */
    ORVO_FORCE_INLINE double processSample (double x) noexcept REALTIME_NONBLOCKING
    {
        auto m = loadMemory();
        const auto y = process (x, m);
        storeMemory (m);
        return y;
    }

    /** Linear magnitude at a frequency from the coefficients most recently designed. */
    double getMagnitude (double frequencyHz) const noexcept { return published.read().getMagnitude (frequencyHz); }

    /** A coherent copy of the coefficients, for drawing many points of one curve. */
    FilterResponse getResponse() const noexcept { return published.read(); }

    FilterType getType() const noexcept { return type; }
    double getFrequency() const noexcept { return frequency; }
    double getQ() const noexcept { return q; }
    double getGain() const noexcept { return gainDb; }
    double getSampleRate() const noexcept { return sampleRate; }

    const Biquad& getSectionA() const noexcept { return sectionA; }
    const Biquad& getSectionB() const noexcept { return sectionB; }

private:
    void typeOrRateChanged() noexcept;

    /** Redoes every part of the design; publishes the response unless told not to. */
    void recompute (bool publishNow = true) noexcept REALTIME_NONBLOCKING;

    // The parts of the design, each redone only when its setting moves.
    void updateTangent() noexcept REALTIME_NONBLOCKING;
    void updateDamping() noexcept REALTIME_NONBLOCKING;
    void updateGain() noexcept REALTIME_NONBLOCKING;
    void redesign() noexcept REALTIME_NONBLOCKING;
    /** redesign() when only the frequency moved. */
    void retune() noexcept REALTIME_NONBLOCKING;

    void publish() noexcept REALTIME_NONBLOCKING;

    static bool isFinite (double y) noexcept { return std::isfinite (y); }
    static bool isFinite (DoublePair y) noexcept { return y.isFinite(); }

    static double recoverFromNonFinite (double, Memory<double>& m) noexcept REALTIME_NONBLOCKING
    {
        m = {};
        return 0.0;
    }

    static DoublePair recoverFromNonFinite (DoublePair y, Memory<DoublePair>& m) noexcept REALTIME_NONBLOCKING
    {
        // Only the channel that went bad starts again.
        const auto keep0 = std::isfinite (y.lane0()), keep1 = std::isfinite (y.lane1());
        const auto clear
            = [keep0, keep1] (DoublePair& v) { v = DoublePair::of (keep0 ? v.lane0() : 0.0, keep1 ? v.lane1() : 0.0); };

        clear (m.a1), clear (m.a2), clear (m.b1), clear (m.b2);
        return DoublePair::of (keep0 ? y.lane0() : 0.0, keep1 ? y.lane1() : 0.0);
    }

    FilterType type = FilterType::peak;
    double frequency = 1000.0;
    double q = 0.707;
    double gainDb = 0.0;
    double sampleRate = 44100.0;
    // Follow the type and the sample rate; kept so the per-sample design need not derive them.
    bool fourthOrder = false;
    BiquadResponse response = BiquadResponse::peak;
    double maxDesignFrequency = getMaxDesignFrequency (44100.0);
    double piOverSampleRate = 3.141592653589793 / 44100.0;

    // tan(π·f/fs) = tangentS / tangentC for the design frequency; the damping 1/q and the
    // split pair's; A = 10^(gain/40) and its root.
    double tangentS = 0.0, tangentC = 1.0;
    double dampingK = 1.0, dampingKA = 1.0, dampingKB = 1.0;
    double gainA = 1.0, gainSqrtA = 1.0;

    Biquad sectionA, sectionB;
    PublishedFilterResponse published;
    bool unpublished = false;
};

// Inline: the per-sample modulation path runs through these.
ORVO_FORCE_INLINE void FilterBand::updateTangent() noexcept REALTIME_NONBLOCKING
{
    DesignMath::tangentRatio (std::min (frequency, maxDesignFrequency) * piOverSampleRate, tangentS, tangentC);
}

ORVO_FORCE_INLINE void FilterBand::updateDamping() noexcept REALTIME_NONBLOCKING
{
    dampingK = 1.0 / q;

    if (! fourthOrder)
        return;

    // The split pair's dampings 1/QA and 1/QB directly: with u = 1/(2Q) = cos 2D they are
    // √(1+u) ± √(1−u), two square roots where the angles would take an arc cosine and
    // two cosines.
    if (q < 0.5)
    {
        dampingKA = 1.4142135623730951;
        dampingKB = 1.0 / (q * 1.4142135623730951);
        return;
    }

    const auto u = 0.5 * dampingK;
    const auto roots = DoublePair::sqrt (DoublePair::of (1.0 + u, 1.0 - u));
    dampingKA = roots.lane0() + roots.lane1();
    dampingKB = roots.lane0() - roots.lane1();
}

ORVO_FORCE_INLINE void FilterBand::updateGain() noexcept REALTIME_NONBLOCKING
{
    gainSqrtA = DesignMath::gainRoot (gainDb);
    gainA = gainSqrtA * gainSqrtA;
}

ORVO_FORCE_INLINE void FilterBand::redesign() noexcept REALTIME_NONBLOCKING
{
    if (fourthOrder)
        SvfCoefficients::designPairFromParts (response, tangentS, tangentC, dampingKA, dampingKB,
                                              sectionA.getCoefficientsToChange(), sectionB.getCoefficientsToChange());
    else
        sectionA.setCoefficients (
            SvfCoefficients::designFromParts (response, tangentS, tangentC, q, dampingK, gainA, gainSqrtA));
}

ORVO_FORCE_INLINE void FilterBand::retune() noexcept REALTIME_NONBLOCKING
{
    auto& a = sectionA.getCoefficientsToChange();

    if (fourthOrder)
        SvfCoefficients::retunePair (tangentS, tangentC, a, sectionB.getCoefficientsToChange());
    else if (response == BiquadResponse::lowShelf)
        a.retune (tangentS, tangentC * gainSqrtA);
    else if (response == BiquadResponse::highShelf)
        a.retune (tangentS * gainSqrtA, tangentC);
    else
        a.retune (tangentS, tangentC);
}
