#pragma once

#include "EnvelopeFollower.h"

/**
    The programme's own level, which the automatic threshold is taken against: a slow
    mean square of the detector's source, that settles within a phrase's first syllable
    and holds through the pauses between phrases.

    It steps once per segment of the stream, from the segment's mean square, so that the
    sample loop only sums squares; every sample of a segment reads the level the segment
    before it left, in whatever blocks the stream arrives.
*/
class ProgrammeLevel
{
public:
    static constexpr int segmentLength = 32;
    static constexpr double riseMs = 300.0;
    static constexpr double fallMs = 5000.0;

    /** The level holds while a segment is 30 dB below it, so a pause between verses does
        not pull the threshold down under the next phrase's first syllable. */
    static constexpr double gate = 0.001;

    ProgrammeLevel() noexcept
    {
        follower.setAttack (riseMs);
        follower.setRelease (fallMs);
    }

    /** Keeps the level and the segment under way. */
    void prepare (double sampleRate) noexcept { follower.prepare (sampleRate / segmentLength); }

    /** How many samples the segment under way still takes. */
    int samplesToSegmentEnd() const noexcept { return segmentLength - filled; }

    /** The squares summed so far of the segment under way, for a run to go on from, so
        that a segment's sum is the same however the blocks cut it. */
    double getSegmentSum() const noexcept { return sum; }

    /** The sum so far, count samples further than getSegmentSum()'s, and no further than
        the segment's end; the level steps as the segment completes. */
    ORVO_FORCE_INLINE void advance (double sumSoFar, int count) noexcept REALTIME_NONBLOCKING
    {
        sum = sumSoFar;
        filled += count;

        if (filled >= segmentLength)
        {
            follower.processGated (sum * (1.0 / segmentLength), gate);
            sum = 0.0;
            filled = 0;
        }
    }

    /** The mean square the current segment's samples are measured against. */
    double getPower() const noexcept { return follower.getLevel(); }

private:
    EnvelopeFollower follower;
    double sum = 0.0;
    int filled = 0;
};
