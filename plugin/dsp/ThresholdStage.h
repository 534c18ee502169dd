#pragma once

#include "FloatQuad.h"
#include "ForceInline.h"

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
        const Spread<FloatQuad> spread (*this, scaleFor (programmePower));
        return movementOfPower (FloatQuad::broadcast ((float) powerOf (level)), spread).lane0();
    }

    /** What a power is multiplied by to give its ratio to the threshold: fixed, or for an
        automatic threshold taken against the programme's mean square. */
    float scaleFor (double programmePower) const noexcept
    {
        if (mode != Mode::automatic)
            return inverseThresholdPower;

        return inverseThresholdPower / std::max ((float) programmePower, programmeFloor);
    }

    /** The stage's constants in every lane of a register, for powers scaled by scaleFor()
        one programme level: made once, they map a run of registers, and an automatic
        threshold is a fixed one by then. */
    template <typename Lanes>
    struct Spread
    {
        Spread (const ThresholdStage& stage, float scale) noexcept
            : threshold (stage.hasThreshold())
            , inverse (stage.inverse)
        {
            // Distances are in ranges, turned for Inverse; the threshold's offset goes into
            // the knee's two edges.
            const auto r = stage.rangesPerDb;
            const auto offset = decibelsOfPower (scale) * r;
            c0 = Lanes::broadcast (logarithmFit[0] * r);
            c1 = Lanes::broadcast (logarithmFit[1] * r);
            c2 = Lanes::broadcast (logarithmFit[2] * r);
            perOctave = Lanes::broadcast (dbPerOctave * r);
            kneeStart = Lanes::broadcast (offset + stage.halfKnee);
            kneeEnd = Lanes::broadcast (offset - stage.halfKnee);
            knee = Lanes::broadcast (stage.knee);
            halfInverseKnee = Lanes::broadcast (stage.halfInverseKnee);
        }

        Lanes c0, c1, c2, perOctave, kneeStart, kneeEnd, knee, halfInverseKnee;
        bool threshold, inverse;
    };

    /** movement() for a register of samples, from the envelope's powers (powerOf() their
        levels): the form the sample loop uses, a run of samples at a time, apart from the
        envelope's chain. */
    template <typename Lanes>
    ORVO_FORCE_INLINE static Lanes movementOfPower (Lanes power, const Spread<Lanes>& s) noexcept
    {
        if (! s.threshold)
        {
            auto e = Lanes::sqrt (power);

            if (s.inverse)
            {
                const auto rest = Lanes::broadcast (1.0f) - e;
                e = rest * rest * rest;
            }

            return e;
        }

        return movementOver (logarithm (power, s.c0, s.c1, s.c2, s.perOctave), s);
    }

    /** The movement for d, the level in ranges with its offset still to come: a quadratic
        through the knee, then a straight line, to 1. */
    template <typename Lanes>
    ORVO_FORCE_INLINE static Lanes movementOver (Lanes d, const Spread<Lanes>& s) noexcept
    {
        const auto zero = Lanes::broadcast (0.0f);
        const auto t = Lanes::min (Lanes::max (d + s.kneeStart, zero), s.knee);
        const auto beyond = t * t * s.halfInverseKnee + Lanes::max (d + s.kneeEnd, zero);
        return Lanes::min (beyond, Lanes::broadcast (1.0f));
    }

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
        const Spread<FloatQuad> spread (*this, 1.0f);
        return movementOver (FloatQuad::broadcast (overDb * rangesPerDb), spread).lane0();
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

    /** 10·log10(x) for a power, within two millionths of a decibel. Zero reads as −382 dB,
        far below anything the stage tells apart. */
    static float decibelsOfPower (float x) noexcept
    {
        const auto c = [] (float v) { return FloatQuad::broadcast (v); };
        return logarithm (c (x), c (logarithmFit[0]), c (logarithmFit[1]), c (logarithmFit[2]), c (dbPerOctave))
            .lane0();
    }

private:
    /** 10·log10(x) times whatever c0…c2 and perOctave carry besides: the octave, and for
        the rest a polynomial in t = (m − 1) / (m + 1), which stays within ±0.172 for a
        mantissa m kept between √½ and √2. No table, so a register of lanes takes it at once. */
    template <typename Lanes>
    ORVO_FORCE_INLINE static Lanes logarithm (Lanes x, Lanes c0, Lanes c1, Lanes c2, Lanes perOctave) noexcept
    {
        Lanes octave;
        const auto m = Lanes::octaves (x, octave);
        const auto one = Lanes::broadcast (1.0f);
        const auto t = (m - one) / (m + one);
        const auto u = t * t;
        return ((u * c2 + c1) * u + c0) * t + octave * perOctave;
    }

    static constexpr float dbPerOctave = 3.0102999566398120f; // 10·log10(2)

    /** 10·log10(m) = (20 / ln 10) · atanh(t), with atanh(t) / t fitted in u = t² over the
        mantissa's span to within 1e-7 dB: the series 1 + u/3 + u²/5 + … bent to make up
        for the terms it leaves out. */
    static constexpr float logarithmFit[3]
        = { 8.6858896380650366f * 1.00000042f, 8.6858896380650366f * 0.33322042f, 8.6858896380650366f * 0.20758758f };

    Mode mode = Mode::off;
    bool rms = false, inverse = false;
    float thresholdPower = 1.0f, inverseThresholdPower = 1.0f;

    // The knee in ranges, as movementOver() measures.
    float rangesPerDb = 1.0f, knee = 0.0f, halfKnee = 0.0f, halfInverseKnee = 0.0f;
    double ceiling = plainCeiling;
};
