// Built without AVX2, and run before any other initialiser of the AVX2 build of the
// engine's tests: on a processor without AVX2 and FMA that build says so and skips.
#include <cstdio>
#include <unistd.h>

namespace
{
[[gnu::constructor (101)]] void skipWithoutAvx2()
{
    __builtin_cpu_init();

    if (! __builtin_cpu_supports ("avx2") || ! __builtin_cpu_supports ("fma"))
    {
        std::puts ("This processor has no AVX2 and FMA: the AVX2 build of the engine's tests did not run.");
        std::fflush (stdout);
        _exit (77);
    }
}
} // namespace
