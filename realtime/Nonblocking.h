#pragma once

/*
    Marks for code that runs on the audio thread, and nothing else: plain C++, so the
    engine, which uses no JUCE, can carry them too.

    REALTIME_NONBLOCKING declares that a function never allocates, waits on a lock or calls
    into the system. Clang checks what it can see when compiling; a build with
    -fsanitize=realtime also checks at run time everything the function calls.
    Other compilers ignore it.
*/

#if defined(__clang__) && defined(__has_cpp_attribute)
#if __has_cpp_attribute(clang::nonblocking)
#define REALTIME_NONBLOCKING [[clang::nonblocking]]
#endif
#endif

#ifndef REALTIME_NONBLOCKING
#define REALTIME_NONBLOCKING
#endif

#if defined(__has_feature)
#if __has_feature(realtime_sanitizer)
#include <sanitizer/rtsan_interface.h>
#define REALTIME_SANITIZER_ENABLED 1
#endif
#endif

namespace realtime
{
/** Allows one deliberate blocking call inside nonblocking code, for as long as it
    lives: the realtime sanitizer ignores what happens in this scope. Keep the scope to
    the single call it is for, so everything around it is still checked. */
class ScopedPermittedBlocking
{
public:
    // Not defaulted even without the sanitizer, so that compilers see a scope guard
    // rather than an unused variable.
    ScopedPermittedBlocking() noexcept
    {
#ifdef REALTIME_SANITIZER_ENABLED
        __rtsan_disable();
#endif
    }

    ~ScopedPermittedBlocking()
    {
#ifdef REALTIME_SANITIZER_ENABLED
        __rtsan_enable();
#endif
    }

    ScopedPermittedBlocking (const ScopedPermittedBlocking&) = delete;
    ScopedPermittedBlocking& operator= (const ScopedPermittedBlocking&) = delete;
};
} // namespace realtime
