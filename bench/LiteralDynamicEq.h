#pragma once

#include <vector>

/**
    The dynamic equaliser written out plainly from its formulas: every section of every
    band is redesigned at every sample with its own tangent and power of ten. It is
    the reference the engine's speed is measured against and its output is compared to.
*/
class LiteralDynamicEq
{
public:
    struct Settings
    {
        int type = 3; // choice index: 0 high pass … 6 low pass
        double frequency = 5000.0, q = 0.707, gainDb = 0.0;
        double attackMs = 10.0, releaseMs = 100.0;
        float makeupGainDb = 0.0f;
        bool sidechain = false, modEq = false;
        int modType = 3;
        double modFrequency = 5000.0, modQ = 0.707, modGainDb = 0.0;
        int midSide = 2;     // 0 mid, 1 side, 2 all, 3 L, 4 R
        int destination = 0; // 0 frequency, 1 Q, 2 gain
        float minimumPercent = 0.0f;
        bool inverse = false;
        float outputDb = 0.0f;
        int thresholdMode = 0; // 0 off, 1 fixed, 2 relative to the programme level
        double thresholdDb = -18.0, rangeDb = 12.0, kneeDb = 6.0;
        bool rms = false;
    };

    LiteralDynamicEq (const Settings& settings, double sampleRate);

    /** Processes in place; right is null for mono, sidechain may be null. */
    void process (float* left, float* right, const float* sidechain, int numSamples);

private:
    struct Section
    {
        double a1 = 1, a2 = 0, a3 = 0, m0 = 1, m1 = 0, m2 = 0;
        double s1 = 0, s2 = 0;
    };

    struct Band
    {
        int type = 3;
        double frequency = 1000, q = 0.707, gainDb = 0;
        Section a, b;
    };

    void design (Band& band) const;
    double filter (Band& band, double x) const;

    /** The threshold stage's movement, 0 to 1, for the envelope's level and the
        programme's mean square. */
    float stageMovement (double level, double programmePower) const;

    Settings settings;
    double sampleRate;
    Band live, right, modEq;
    double level = 0.0, attackCoefficient = 0.0, releaseCoefficient = 0.0;
    double programme = 0.0, programmeRise = 0.0, programmeFall = 0.0, segmentSum = 0.0;
    int segmentFilled = 0;
};
