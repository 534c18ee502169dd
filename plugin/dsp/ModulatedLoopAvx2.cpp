// Built with AVX2 and FMA: called only where the processor has both.
#include "ModulatedLoopBody.h"

namespace
{
struct Avx2
{
};
} // namespace

bool ModulatedLoop::processAvx2 (const Bands& bands, const Block& block,
                                 const Settings& settings) noexcept REALTIME_NONBLOCKING
{
    return Body<Avx2>::run (bands, block, settings);
}
