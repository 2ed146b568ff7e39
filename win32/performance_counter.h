// The performance counter, the clock every stamp and every measured interval is read from. The
// system cannot fail these calls on any version the program runs on (XP and later), so they
// answer plain numbers.
#pragma once

#include <windows.h>

#include <cstdint>

namespace win32 {

// The counter now, in ticks.
inline std::int64_t CounterNow() noexcept {
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return counter.QuadPart;
}

// Ticks per second; fixed from boot.
inline std::int64_t CounterFrequency() noexcept {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

}  // namespace win32
