// Assertions: a precondition that a header states in prose, broken by this
// program's own code. Checked in Debug builds (CI's, with or without the
// sanitizers); compiled out where NDEBUG is set (Release, RelWithDebInfo), so
// the players' build pays nothing. A bad value from outside (a file, the
// platform, the player) is never asserted: it is reported and handled where it
// arrives, in every build.
#pragma once

#include <cstdio>
#include <cstdlib>

#ifdef NDEBUG
constexpr bool VX_ASSERTIONS = false;
// The condition stays type-checked but is never evaluated.
#define VX_ASSERT(condition) static_cast<void>(sizeof(!(condition)))
#else
constexpr bool VX_ASSERTIONS = true;
#define VX_ASSERT(condition) \
    ((condition) ? static_cast<void>(0) : vx_assertion_failed(#condition, __FILE__, __LINE__))
#endif

[[noreturn]] inline void vx_assertion_failed(const char* condition, const char* file, int line) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
    std::abort();
}
