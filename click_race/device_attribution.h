// Which mouse made each press: the raw button-downs of every mouse, read on the stamping thread for
// the length of a run, matched to the hook's presses in the order both were handed over. The hook
// stays the only clock; attribution only labels presses after the fact, and a raw button-down the
// hook never saw means the hook was lost.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "click_race/device_table.h"
#include "click_race/press_attribution.h"
#include "click_race/race_engine.h"
#include "click_race/stroke_ledger.h"
#include "click_race/unmatched_raws.h"
#include "forms/forms.h"

namespace click_race {

class DeviceAttribution {
 public:
  struct Events {
    // Numbers of the strokes whose ledger entries completed or were flagged anew.
    std::function<void(const std::vector<std::int32_t>& strokes)> strokesChanged;
    std::function<void()> pressMissed;     // a raw button-down the hook never saw
  };

  explicit DeviceAttribution(Events events);
  DeviceAttribution(const DeviceAttribution&) = delete;
  DeviceAttribution& operator=(const DeviceAttribution&) = delete;
  ~DeviceAttribution();

  // Starts a fresh ledger. Without raw input (`rawInput` false: the stamping thread could not
  // register for it) every press settles at once as of an unknown device.
  void Start(std::int64_t frequency, bool rawInput);
  // Settles what is pending; the ledger stays for reading.
  void Stop();
  bool Listening() const { return listening_; }

  // A press as the hook stamped it, before the stroke it closes.
  void Press(Side side, std::int64_t stamp, bool injected);
  // After the engine recorded a stroke from the latest presses.
  void StrokeRecorded(const Stroke& stroke);
  // A raw button-down, as read on the stamping thread.
  void RawDown(const RawButtonDown& raw);

  const StrokeLedger& Ledger() const { return ledger_; }
  const DeviceTable& Devices() const { return devices_; }
  // Raw button-downs the hook never saw, once it is certain that it did not.
  std::uint64_t MissedPresses() const { return missedPresses_; }

 private:
  void Settle(std::span<const PressAttribution> settled);
  void ReportChanges();
  void CountMissed(std::uint32_t missed);
  void GiveUpStale();

  Events events_;
  bool listening_ = false;
  PressMatcher matcher_{1};
  DeviceTable devices_;
  StrokeLedger ledger_;
  PressId nextPress_ = 1;
  PressId lastPress_[kSides] = {0, 0};  // the latest press of each side
  UnmatchedRaws unmatched_;
  std::uint64_t missedPresses_ = 0;
  forms::Timer staleTimer_;        // settles presses whose raw input never comes
};

}  // namespace click_race
