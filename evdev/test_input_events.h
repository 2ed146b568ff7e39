// input_event records as a device's node gives them, and the clock their stamps are on, for the
// reader's tests.
#pragma once

#include <linux/input.h>
#include <time.h>

#include <cstdint>

namespace evdev::test_input {

inline input_event Record(std::int64_t stamp, std::uint16_t type, std::uint16_t code, std::int32_t value) {
  input_event event{};
  event.input_event_sec = stamp / 1'000'000;
  event.input_event_usec = stamp % 1'000'000;
  event.type = type;
  event.code = code;
  event.value = value;
  return event;
}

// CLOCK_MONOTONIC in microseconds: the clock the reader sets on every node.
inline std::int64_t MonotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

}  // namespace evdev::test_input
