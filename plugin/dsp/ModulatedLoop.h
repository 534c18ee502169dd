#pragma once

#include "EnvelopeFollower.h"
#include "FilterBand.h"
#include "ModulationMapping.h"
#include "ProgrammeLevel.h"
#include "ThresholdStage.h"

/**
    The sample loop of a band that a modulator moves at every sample: the detector,
    the envelope, the redesign and the filtering, for one block.

    It is compiled twice, for the SSE2 baseline every x86-64 has and for processors with
    AVX2 and FMA, and the processor's features choose one once per process. Both stay
    within 1e-6 of the literal reference; they are not bit-identical, since a fused
    multiply-add rounds once where a multiply and an add round twice.
*/
namespace ModulatedLoop
{
/** Where the band sits in the channels, fixed for a block. */
enum class Routing
{
    mono,
    mid,
    side,
    left,
    right,
    all
};

/** What feeds the detector, fixed for a block. */
enum class DetectorSource
{
    louderChannel,
    onlyChannel,
    sidechain,
    silence
};

/** What a block reads once from the parameters. */
struct Settings
{
    Routing routing;
    BandSetting destination;
    DetectorSource source;
    float outputGain;
    float makeupGain;
    bool inverse;
    ModulationMapping::Range range;
    /** Off by default: the envelope drives the mapping directly. */
    ThresholdStage stage {};
};

/** The processor's state the loop works on. The right band filters with the live
    band's design and keeps only its memory here; its caller copies the design later. */
struct Bands
{
    FilterBand& live;
    FilterBand& right;
    FilterBand& modEq;
    bool modEqOn;
    EnvelopeFollower& envelope;
    /** The programme level of the automatic threshold; followed only while the stage is on. */
    ProgrammeLevel& programme;
};

/** The block's samples: right is null for mono, sidechain when there is none. */
struct Block
{
    float* left;
    float* right;
    const float* sidechain;
    int numSamples;
};

enum class Path
{
    baseline,
    avx2
};

/** Runs one block on the chosen path; returns whether the live band's design moved. */
bool process (const Bands& bands, const Block& block, const Settings& settings) noexcept REALTIME_NONBLOCKING;

/** Whether this processor has AVX2 and FMA. */
bool canRunAvx2() noexcept;

/** The path blocks take: AVX2 where the processor has it, unless the environment's
    ORVO_DSP_PATH says "baseline" when the process starts. */
Path getPath() noexcept;

/** Changes the path for the whole process, for comparing the two; refuses a path the
    processor cannot run. Never while audio is processed. */
bool setPath (Path path) noexcept;

/** The two builds of the loop, for the chooser. */
bool processBaseline (const Bands&, const Block&, const Settings&) noexcept REALTIME_NONBLOCKING;
bool processAvx2 (const Bands&, const Block&, const Settings&) noexcept REALTIME_NONBLOCKING;
} // namespace ModulatedLoop
