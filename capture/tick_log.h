// The latest 4096 durations of something, in counter ticks: written by one thread as they happen
// (no allocation, no lock), read by another while none is written.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace capture {

class TickLog {
 public:
  void Add(std::int64_t ticks) noexcept {
    const std::uint32_t count = count_.load(std::memory_order_relaxed);
    ticks_[count % ticks_.size()] = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        ticks, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    count_.store(count + 1, std::memory_order_release);
  }

  // The latest `last` of them, oldest first.
  std::vector<std::int32_t> Latest(std::size_t last) const {
    const std::uint32_t count = count_.load(std::memory_order_acquire);
    const std::size_t taken = std::min({static_cast<std::size_t>(count), last, ticks_.size()});
    std::vector<std::int32_t> ticks;
    ticks.reserve(taken);
    for (std::size_t i = count - taken; i < count; ++i) ticks.push_back(ticks_[i % ticks_.size()]);
    return ticks;
  }

 private:
  std::array<std::int32_t, 4096> ticks_{};
  std::atomic<std::uint32_t> count_{0};
};

}  // namespace capture
