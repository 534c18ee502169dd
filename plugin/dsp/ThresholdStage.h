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

    /** The programme level: a mean square that settles within a phrase's first syllable
        and holds through the pauses between phrases. */
    static constexpr double programmeRiseMs = 300.0;
    static constexpr double programmeFallMs = 5000.0;

    /** The programme level holds while the source is 30 dB below it, so a pause between
        verses does not pull the threshold down under the next phrase's first syllable;
        and it never counts as lower than -70 dBFS, so silence at the start does not pull
        the threshold down to where noise would cross it. */
    static constexpr double programmeGate = 0.001;
    static constexpr float programmeFloor = 1.0e-7f;

    ThresholdStage() noexcept = default;

    explicit ThresholdStage (const Parameters& p) noexcept
        : mode (p.mode)
        , rms (p.detection == Detection::rms)
        , inverse (p.inverse)
        , thresholdPower (std::pow (10.0f, p.thresholdDb / 10.0f))
        , inverseThresholdPower (1.0f / thresholdPower)
        , knee (std::max (p.kneeDb, 0.0f))
        , halfKnee (knee * 0.5f)
        , halfInverseKnee (knee > 0.0f ? 0.5f / knee : 0.0f)
        , inverseRange (1.0f / std::max (p.rangeDb, 0.01f))
        , direction (p.inverse ? -1.0f : 1.0f)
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
        const auto programme = FloatQuad::broadcast ((float) programmePower);

        switch (mode)
        {
            case Mode::fixed: return movementOfPower<Mode::fixed> (power, programme).lane0();
            case Mode::automatic: return movementOfPower<Mode::automatic> (power, programme).lane0();
            case Mode::off:
            default: return movementOfPower<Mode::off> (power, programme).lane0();
        }
    }

    /** movement() for four samples at once, from the envelope's powers (powerOf() their
        levels) and the programme's mean squares, for the stage's mode: the form the
        sample loop uses, a run of samples at a time, apart from the envelope's chain. */
    template <Mode knownMode>
    ORVO_FORCE_INLINE FloatQuad movementOfPower (FloatQuad power, FloatQuad programmePower) const noexcept
    {
        if constexpr (knownMode == Mode::off)
        {
            auto e = FloatQuad::sqrt (power);

            if (inverse)
            {
                const auto rest = FloatQuad::broadcast (1.0f) - e;
                e = rest * rest * rest;
            }

            return e;
        }
        else
        {
            return movementAbove (overThresholdDb<knownMode> (power, programmePower));
        }
    }

    Mode getMode() const noexcept { return mode; }

    /** How far the detector's level is above the threshold, in dB. */
    float levelOverThresholdDb (double level, double programmePower) const noexcept
    {
        const auto power = FloatQuad::broadcast ((float) powerOf (level));
        const auto programme = FloatQuad::broadcast ((float) programmePower);
        return (mode == Mode::automatic ? overThresholdDb<Mode::automatic> (power, programme)
                                        : overThresholdDb<Mode::fixed> (power, programme))
            .lane0();
    }

    /** How far powers are above the threshold, in dB: one logarithm of their ratio. */
    template <Mode knownMode>
    ORVO_FORCE_INLINE FloatQuad overThresholdDb (FloatQuad power, FloatQuad programmePower) const noexcept
    {
        auto ratio = power * inverseThresholdPower;

        if constexpr (knownMode == Mode::automatic)
            ratio = ratio / FloatQuad::max (programmePower, FloatQuad::broadcast (programmeFloor));

        return decibelsOfPower (ratio);
    }

    /** The movement for a level this far above the threshold: through the knee, then in
        proportion over the range. Inverted, as an expander: the band rests at its minimum
        above the threshold and moves to its setting as the level falls below it, so quiet
        still means the setting and loud the minimum, as without a threshold. */
    ORVO_FORCE_INLINE FloatQuad movementAbove (FloatQuad overDb) const noexcept
    {
        const auto d = overDb * direction;
        const auto t = FloatQuad::clamp (d + halfKnee, 0.0f, knee);
        const auto beyond = t * t * halfInverseKnee + FloatQuad::max (d - halfKnee, FloatQuad::broadcast (0.0f));
        return FloatQuad::min (beyond * inverseRange, FloatQuad::broadcast (1.0f));
    }

    float movementAbove (float overDb) const noexcept { return movementAbove (FloatQuad::broadcast (overDb)).lane0(); }

    /** The threshold in dBFS for a programme mean square; the fixed threshold when the
        stage is not automatic. */
    float thresholdDbFor (double programmePower) const noexcept
    {
        auto db = decibelsOfPower (thresholdPower);

        if (mode == Mode::automatic)
            db += decibelsOfPower (std::max ((float) programmePower, programmeFloor));

        return db;
    }

    /** 10·log10(x) for positive powers, within two millionths of a decibel: the octave,
        and a short series for the rest, whose ratio (m − 1) / (m + 1) stays within ±0.172
        for a mantissa m kept between √½ and √2. No table, so four lanes take it at once. */
    ORVO_FORCE_INLINE static FloatQuad decibelsOfPower (FloatQuad x) noexcept
    {
        FloatQuad octave;
        const auto m = FloatQuad::octaves (FloatQuad::max (x, FloatQuad::broadcast (1.0e-30f)), octave);
        const auto t = (m - 1.0f) / (m + 1.0f);
        const auto u = t * t;

        // 10·log10(m) = (20 / ln 10) · atanh(t) = (20 / ln 10) · (t + t³/3 + t⁵/5 + t⁷/7 + …)
        constexpr auto dbPerOctave = 3.0102999566398120f; // 10·log10(2)
        constexpr auto dbPerNeper = 8.6858896380650366f; // 20 / ln 10
        const auto series = ((u * (1.0f / 7.0f) + 1.0f / 5.0f) * u + 1.0f / 3.0f) * u + 1.0f;
        return octave * dbPerOctave + t * series * dbPerNeper;
    }

    static float decibelsOfPower (float x) noexcept { return decibelsOfPower (FloatQuad::broadcast (x)).lane0(); }

private:
    Mode mode = Mode::off;
    bool rms = false, inverse = false;
    float thresholdPower = 1.0f, inverseThresholdPower = 1.0f, knee = 0.0f, halfKnee = 0.0f, halfInverseKnee = 0.0f,
          inverseRange = 1.0f, direction = 1.0f;
    double ceiling = plainCeiling;
};
