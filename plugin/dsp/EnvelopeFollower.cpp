/*
 * Turns attack and release times into smoothing factors for the current rate, storing attack in
 * coefficients[1] and release in coefficients[0]; each setter redoes only its own factor.
 */
#include "EnvelopeFollower.h"

#include <cmath>

EnvelopeFollower::EnvelopeFollower() noexcept
{
    // Gives the default times their factors at the default rate.
    prepare (sampleRate);
}

double EnvelopeFollower::coefficientFor (double ms, double rate) noexcept
{
    if (ms == 0.0)
        return 0.0;

    // A factor c leaves 1 % of a step after ms·rate/1000 samples, since c raised to that power is
    // 0.01. For 10 ms at 44100 Hz that is 441 samples and c ≈ 0.9896.
    return std::pow (0.01, 1.0 / (ms * rate * 0.001));
}

void EnvelopeFollower::prepare (double newSampleRate) noexcept
{
    // Rounding through float makes a rate of 44100.0000001 match 44100 exactly.
    sampleRate = (double) (float) newSampleRate;
    coefficients[1] = coefficientFor (attackMs, sampleRate);
    coefficients[0] = coefficientFor (releaseMs, sampleRate);
}

void EnvelopeFollower::setAttack (double ms) noexcept
{
    attackMs = ms;
    coefficients[1] = coefficientFor (attackMs, sampleRate);
}

void EnvelopeFollower::setRelease (double ms) noexcept
{
    releaseMs = ms;
    coefficients[0] = coefficientFor (releaseMs, sampleRate);
}
