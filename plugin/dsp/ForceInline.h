#pragma once

/** For the functions of the per-sample path that the compiler might otherwise call: a
    call there makes it spill the filter memories the sample loop holds in registers. */
#if defined(__GNUC__) || defined(__clang__)
#define ORVO_FORCE_INLINE inline __attribute__ ((always_inline))
#define ORVO_FORCE_INLINE_LAMBDA __attribute__ ((always_inline))
#else
#define ORVO_FORCE_INLINE inline
#define ORVO_FORCE_INLINE_LAMBDA
#endif
