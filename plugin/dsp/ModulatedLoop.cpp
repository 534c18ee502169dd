/*
 * Chooses which build of the modulated loop runs each block. It picks the AVX2 build when the
 * processor has AVX2 and FMA and ORVO_DSP_PATH is not "baseline"; otherwise it picks the baseline.
 * The choice is held in an atomic function pointer that process() calls and setPath() replaces.
 */
#include "ModulatedLoop.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace ModulatedLoop
{
namespace
{
using Function = bool (*) (const Bands&, const Block&, const Settings&) noexcept REALTIME_NONBLOCKING;

bool detectAvx2() noexcept
{
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__)) && ORVO_AVX2_BUILT
    __builtin_cpu_init();
    // Both features are required, because the AVX2 build also uses fused multiply-adds.
    return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
#else
    return false;
#endif
}

Function initialFunction() noexcept
{
    const auto* requested = std::getenv ("ORVO_DSP_PATH");
    const auto baselineAsked = requested != nullptr && std::strcmp (requested, "baseline") == 0;
    return canRunAvx2() && ! baselineAsked ? &processAvx2 : &processBaseline;
}

// Chosen when the library loads, long before any audio.
std::atomic<Function> active { initialFunction() };
} // namespace

#if ! ORVO_AVX2_BUILT
// Not an x86 build: there is one path.
bool processAvx2 (const Bands& bands, const Block& block, const Settings& settings) noexcept REALTIME_NONBLOCKING
{
    return processBaseline (bands, block, settings);
}
#endif

bool canRunAvx2() noexcept
{
    // Detected only on the first call; later calls return the stored answer.
    static const auto available = detectAvx2();
    return available;
}

Path getPath() noexcept
{
    // Any pointer other than the AVX2 build's counts as the baseline.
    return active.load (std::memory_order_relaxed) == &processAvx2 ? Path::avx2 : Path::baseline;
}

bool setPath (Path path) noexcept
{
    // Refused, leaving the current path as it was, rather than pointing at code this processor
    // cannot execute.
    if (path == Path::avx2 && ! canRunAvx2())
        return false;

    active.store (path == Path::avx2 ? &processAvx2 : &processBaseline, std::memory_order_relaxed);
    return true;
}

bool process (const Bands& bands, const Block& block, const Settings& settings) noexcept REALTIME_NONBLOCKING
{
    return active.load (std::memory_order_relaxed) (bands, block, settings);
}
} // namespace ModulatedLoop
