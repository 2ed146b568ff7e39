// Every mouse report read in one go, motion included, counted per device and handed on as one
// batch per device with the read's time: a fast mouse's reports come several at a time, and its
// rate is measured from reports over time (see click_race/report_rate.h). Fixed size, no
// allocation: it runs on the stamping thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "click_race/press_matcher.h"

namespace capture {

struct ReportBatch {
  click_race::DeviceKey device;
  std::int64_t stamp;  // when the reports were read
  std::uint32_t reports;
};

class ReportTally {
 public:
  // Devices told apart in one read; the reports of any further device are counted in Untallied.
  static constexpr std::size_t kDevices = 8;

  void Count(click_race::DeviceKey device) noexcept {
    for (std::size_t i = 0; i < used_; ++i) {
      if (counts_[i].device == device) {
        ++counts_[i].reports;
        return;
      }
    }
    if (used_ == kDevices) {
      ++untallied_;
      return;
    }
    counts_[used_++] = {device, 0, 1};
  }

  // Calls `sink(const ReportBatch&)` for each device counted since the last flush, in the order
  // they first reported, and starts afresh.
  template <typename Sink>
  void Flush(std::int64_t stamp, Sink&& sink) {
    for (std::size_t i = 0; i < used_; ++i) sink(ReportBatch{counts_[i].device, stamp, counts_[i].reports});
    used_ = 0;
  }

  std::uint64_t Untallied() const noexcept { return untallied_; }

 private:
  std::array<ReportBatch, kDevices> counts_{};
  std::size_t used_ = 0;
  std::uint64_t untallied_ = 0;
};

}  // namespace capture
