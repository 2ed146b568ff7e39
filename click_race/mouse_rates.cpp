/*
 * Keeps one ReportRateMeter per device in a map, created on the device's first report. The map
 * holds at most kMaxDevices meters. order_ keeps the order of first reports. Every query about an
 * unknown device answers empty. FloorOf reads the session's naming of mouse A and mouse B, maps
 * measured devices to those mice, and turns the two rates into polling figures.
 */
#include "click_race/mouse_rates.h"

#include <algorithm>

#include "click_race/race_session.h"

namespace click_race {

// refused_ counts calls, not reports. With 16 meters, three Adds from unknown devices make it 3.
void MouseRates::Add(DeviceKey device, std::int64_t stamp, std::uint32_t reports) {
  auto meter = meters_.find(device);
  if (meter == meters_.end()) {
    if (meters_.size() >= kMaxDevices) {
      ++refused_;
      return;
    }
    meter = meters_.emplace(device, Device{ReportRateMeter(frequency_)}).first;
    // Appended only on a first report, so Measured keeps first-report order.
    order_.push_back(device);
  }
  meter->second.meter.Add(stamp, reports);
  // Counts every report, including those the meter did not use for a figure.
  meter->second.reports += reports;
}

std::optional<ReportRate> MouseRates::RateOf(DeviceKey device) const {
  const auto meter = meters_.find(device);
  return meter == meters_.end() ? std::nullopt : meter->second.meter.Rate();
}

std::vector<double> MouseRates::IntervalsOf(DeviceKey device) const {
  const auto meter = meters_.find(device);
  return meter == meters_.end() ? std::vector<double>{} : meter->second.meter.IntervalsMs();
}

std::uint64_t MouseRates::ReportsOf(DeviceKey device) const {
  const auto meter = meters_.find(device);
  return meter == meters_.end() ? 0 : meter->second.reports;
}

std::vector<DeviceKey> MouseRates::Measured() const {
  std::vector<DeviceKey> measured;
  for (const DeviceKey device : order_)
    if (RateOf(device)) measured.push_back(device);
  return measured;
}

// The measured count and list are filled even when the mice are not yet named.
MouseFloor FloorOf(const RaceSession& session, const MouseRates& rates, FloorUse use) {
  MouseFloor floor;
  const std::vector<DeviceKey> measured = rates.Measured();
  floor.measuredMice = measured.size();
  for (const DeviceKey device : measured) floor.measured.push_back(*rates.RateOf(device));
  const MouseNaming& naming = session.Ledger().Naming();
  if (!naming.Named()) return floor;
  floor.named = true;
  // A device that came back under a new handle is still the same mouse: the handle that has the
  // newest figure speaks for it.
  const auto rateOf = [&](DeviceIndex mouse, std::vector<double>& intervals) {
    std::optional<ReportRate> rate;
    // Several handles can map to one mouse. The one that comes later in first-report order
    // overrides the earlier ones. Intervals are copied only for a file.
    for (const DeviceKey device : measured) {
      if (session.Devices().Find(device) != mouse) continue;
      rate = rates.RateOf(device);
      if (use == FloorUse::File) intervals = rates.IntervalsOf(device);
    }
    return rate;
  };
  floor.a = rateOf(naming.A(), floor.intervalsA);
  floor.b = rateOf(naming.B(), floor.intervalsB);
  const GroupSummary whole = session.Statistics().Whole();
  std::optional<double> largerIntervalMs;
  // Both rates are needed. At 1000 Hz and 500 Hz, the polling margin is (2 − 1) / 2 = 0.5 ms, and
  // the larger interval, from the slower mouse, is 1000 / 500 = 2 ms.
  if (floor.a && floor.b) {
    floor.pollingAloneMs = PollingAloneMarginMs(floor.a->measuredHz, floor.b->measuredHz);
    floor.beyond = BeyondPollingOf(whole, floor.pollingAloneMs);
    largerIntervalMs = 1000.0 / std::min(floor.a->measuredHz, floor.b->measuredHz);
  }
  // Computed even without both rates, with no report interval passed.
  floor.still = StillNeeded(whole, largerIntervalMs);
  return floor;
}

}  // namespace click_race
