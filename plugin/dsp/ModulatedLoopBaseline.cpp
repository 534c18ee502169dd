/*
 * Builds the loop with Baseline, a type local to this file, as the SSE2 entry point.
 */
#include "ModulatedLoopBody.h"

namespace
{
struct Baseline
{
};
} // namespace

bool ModulatedLoop::processBaseline (const Bands& bands, const Block& block,
                                     const Settings& settings) noexcept REALTIME_NONBLOCKING
{
    return Body<Baseline>::run (bands, block, settings);
}
