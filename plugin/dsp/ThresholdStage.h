#pragma once

#include "FloatQuad.h"
#include "ForceInline.h"
#include "ModulationMapping.h"

#include <algorithm>
#include <cmath>

/**
    The stage between the envelope and the mapping. With a threshold, the band rests at
    its minimum until the detector's level rises past the threshold, and reaches its
    setting a range of decibels above it, through a soft knee; inverted, it reaches its
    setting a range below the threshold and rests at its minimum above it. Off, the
    envelope drives the mapping directly, as it always has.

    The threshold is fixed in dBFS or taken relative to the programme's own level, a slow
    mean square of the detector's source, so one setting acts alike on quiet and hot
    takes. RMS detection has the envelope follow the detector's square.
*/
class ThresholdStage
{
public:
    enum class Mode
    {
        off,
        fixed,
        automatic
    };

    enum class Detection
    {
        peak,
        rms
    };

    struct Parameters
    {
        Mode mode = Mode::off;
        Detection detection = Detection::peak;
        float thresholdDb = -18.0f;
        float rangeDb = 12.0f;
        float kneeDb = 6.0f;
        bool inverse = false;
    };

    /** Where the detector's magnitude is capped: just above full scale for the plain law,
        whose envelope means "fraction of full scale"; +24 dBFS with a threshold, so a
        level above full scale still counts. */
    static constexpr double plainCeiling = 1.001;
    static constexpr double thresholdCeiling = 15.848931924611133;

    /** The programme's mean square never counts as lower than -70 dBFS, so silence at the
        start does not pull an automatic threshold down to where noise would cross it. */
    static constexpr float programmeFloor = 1.0e-7f;

    ThresholdStage() noexcept = default;

    explicit ThresholdStage (const Parameters& p) noexcept
        : mode (p.mode)
        , rms (p.detection == Detection::rms)
        , inverse (p.inverse)
        , thresholdPower (std::pow (10.0f, p.thresholdDb / 10.0f))
        , inverseThresholdPower (1.0f / thresholdPower)
        , rangesPerDb ((p.inverse ? -1.0f : 1.0f) / std::max (p.rangeDb, 0.01f))
        , knee (std::max (p.kneeDb, 0.0f) * std::abs (rangesPerDb))
        , halfKnee (knee * 0.5f)
        , halfInverseKnee (knee > 0.0f ? 0.5f / knee : 0.0f)
        , ceiling (mode != Mode::off ? thresholdCeiling : plainCeiling)
    {
    }

    /** Whether blocks need the stage at all: anything but peak detection without a
        threshold, which is the plain law. */
    bool isActive() const noexcept { return mode != Mode::off || rms; }

    bool hasThreshold() const noexcept { return mode != Mode::off; }

    double getCeiling() const noexcept { return ceiling; }

    /** What the envelope follows for a detector magnitude: the magnitude, or its square. */
    ORVO_FORCE_INLINE double detectorValue (double magnitude) const noexcept
    {
        return rms ? magnitude * magnitude : magnitude;
    }

    /** The power of an envelope level: the level is a magnitude, or with RMS detection
        already a mean square. */
    ORVO_FORCE_INLINE double powerOf (double level) const noexcept { return rms ? level : level * level; }

    /** How far the band moves, 0 for its minimum and 1 for its nominal setting, from the
        envelope's level and the programme's mean square. */
    float movement (double level, double programmePower) const noexcept
    {
        const auto power = FloatQuad::broadcast ((float) powerOf (level));
        const auto scale = scaleFor (programmePower);
        return (mode == Mode::off ? movementOfPower<Mode::off> (power, scale)
                                  : movementOfPower<Mode::fixed> (power, scale))
            .lane0();
    }

    /** What a power is multiplied by to give its ratio to the threshold: fixed, or for an
        automatic threshold taken against the programme's mean square. */
    float scaleFor (double programmePower) const noexcept
    {
        if (mode != Mode::automatic)
            return inverseThresholdPower;

        return inverseThresholdPower / std::max ((float) programmePower, programmeFloor);
    }

    /** movement() for four samples at once, from the envelope's powers (powerOf() their
        levels) and scaleFor() the programme; an automatic threshold is a fixed one by
        then. The form the sample loop uses, a run of samples at a time, apart from the
        envelope's chain. */
    template <Mode knownMode, typename Lanes>
    ORVO_FORCE_INLINE Lanes movementOfPower (Lanes power, float scale) const noexcept
    {
        if constexpr (knownMode == Mode::off)
        {
            (void) scale;
            auto e = Lanes::sqrt (power);

            if (inverse)
            {
                const auto rest = Lanes::broadcast (1.0f) - e;
                e = rest * rest * rest;
            }

            return e;
        }
        else
        {
            return movementOver (decibelsOfPower (power * scale, rangesPerDb));
        }
    }

    Mode getMode() const noexcept { return mode; }

    /** How far the detector's level is above the threshold, in dB. */
    float levelOverThresholdDb (double level, double programmePower) const noexcept
    {
        return decibelsOfPower ((float) powerOf (level) * scaleFor (programmePower));
    }

    /** The movement for a level this far above the threshold: through the knee, then in
        proportion over the range. Inverted, as an expander: the band rests at its minimum
        above the threshold and moves to its setting as the level falls below it, so quiet
        still means the setting and loud the minimum, as without a threshold. */
    float movementAbove (float overDb) const noexcept
    {
        return movementOver (FloatQuad::broadcast (overDb * rangesPerDb)).lane0();
    }

    /** movementAbove() for distances already in ranges, the direction turned for Inverse. */
    template <typename Lanes>
    ORVO_FORCE_INLINE Lanes movementOver (Lanes d) const noexcept
    {
        const auto t = Lanes::clamp (d + halfKnee, 0.0f, knee);
        const auto beyond = t * t * halfInverseKnee + Lanes::max (d - halfKnee, Lanes::broadcast (0.0f));
        return Lanes::min (beyond, Lanes::broadcast (1.0f));
    }

    /** The threshold in dBFS for a programme mean square; the fixed threshold when the
        stage is not automatic. */
    float thresholdDbFor (double programmePower) const noexcept
    {
        auto db = decibelsOfPower (thresholdPower);

        if (mode == Mode::automatic)
            db += decibelsOfPower (std::max ((float) programmePower, programmeFloor));

        return db;
    }

    /** 10·log10(x) for positive powers, within two millionths of a decibel, times a
        scale: the octave, and a short series for the rest, whose ratio (m − 1) / (m + 1)
        stays within ±0.172 for a mantissa m kept between √½ and √2. No table, so four
        lanes take it at once. */
    template <typename Lanes>
    ORVO_FORCE_INLINE static Lanes decibelsOfPower (Lanes x, float scale = 1.0f) noexcept
    {
        Lanes octave;
        const auto m = Lanes::octaves (Lanes::max (x, Lanes::broadcast (1.0e-30f)), octave);
        const auto t = (m - 1.0f) / (m + 1.0f);
        const auto u = t * t;

        // 10·log10(m) = (20 / ln 10) · atanh(t) = (20 / ln 10) · (t + t³/3 + t⁵/5 + t⁷/7 + …)
        constexpr auto dbPerOctave = 3.0102999566398120f; // 10·log10(2)
        constexpr auto dbPerNeper = 8.6858896380650366f;  // 20 / ln 10
        const auto series = ((u * (1.0f / 7.0f) + 1.0f / 5.0f) * u + 1.0f / 3.0f) * u + 1.0f;
        return octave * (dbPerOctave * scale) + t * series * (dbPerNeper * scale);
    }

    static float decibelsOfPower (float x) noexcept { return decibelsOfPower (FloatQuad::broadcast (x)).lane0(); }

private:
    Mode mode = Mode::off;
    bool rms = false, inverse = false;
    float thresholdPower = 1.0f, inverseThresholdPower = 1.0f;

    // The knee in ranges, as movementOver() measures.
    float rangesPerDb = 1.0f, knee = 0.0f, halfKnee = 0.0f, halfInverseKnee = 0.0f;
    double ceiling = plainCeiling;
};
