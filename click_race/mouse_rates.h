// Every mouse's report rate, measured from all its reports as the capture hands them over (motion
// included), and what the two racing mice's rates say of the session: how much of its margin
// polling alone explains and how many strokes are still needed. Nothing is assumed from a
// device's name: a mouse never moved has no rate, and nothing is computed from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "click_race/polling_floor.h"
#include "click_race/press_matcher.h"
#include "click_race/report_rate.h"

namespace click_race {

class RaceSession;

// One meter per device, for the life of the window: a mouse measured before a run keeps its rate
// into it and beyond.
class MouseRates {
 public:
  // Devices measured at once; reports of further devices are counted in Refused().
  static constexpr std::size_t kMaxDevices = 16;

  explicit MouseRates(std::int64_t frequency) : frequency_(frequency) {}

  // `reports` reports of `device` handed over together at `stamp` (counter ticks).
  void Add(DeviceKey device, std::int64_t stamp, std::uint32_t reports);

  // None until the device has moved for about a second.
  std::optional<ReportRate> RateOf(DeviceKey device) const;
  // The gaps between its reports that came one at a time, in ms, newest last: the histogram's.
  std::vector<double> IntervalsOf(DeviceKey device) const;
  // Every report of the device handed over so far, whether or not it went into a figure.
  std::uint64_t ReportsOf(DeviceKey device) const;
  // Devices with a rate, in the order they first reported.
  std::vector<DeviceKey> Measured() const;
  std::uint64_t Refused() const { return refused_; }

 private:
  std::int64_t frequency_;
  struct Device {
    ReportRateMeter meter;
    std::uint64_t reports = 0;
  };
  std::map<DeviceKey, Device> meters_;
  std::vector<DeviceKey> order_;
  std::uint64_t refused_ = 0;
};

// What the rates say of a session, for the window, the file and the page alike.
struct MouseFloor {
  // Mouse A and mouse B are named by device (two mice seen). Before that the figures below are
  // empty, and `measuredMice` says how many mice have a rate so far.
  bool named = false;
  std::size_t measuredMice = 0;
  std::vector<ReportRate> measured;            // every mouse with a rate, in the order they first reported
  std::optional<ReportRate> a, b;              // none: that mouse has not moved enough to be measured
  std::vector<double> intervalsA, intervalsB;  // ms, as IntervalsOf; only for a file
  // Both rates known: the median margin in A's favour polling alone gives, and the session's
  // median and interval with it taken out (once the session has them).
  std::optional<double> pollingAloneMs;
  std::optional<BeyondPolling> beyond;
  StrokesStillNeeded still;  // on the session's counted strokes; even within polling needs both rates
};

// What the floor is for: the window shows no intervals, and is spared copying them at every stroke.
enum class FloorUse { Window, File };
MouseFloor FloorOf(const RaceSession& session, const MouseRates& rates, FloorUse use);

}  // namespace click_race
