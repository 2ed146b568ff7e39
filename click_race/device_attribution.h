// Which mouse made each press: raw input from every mouse, registered on the main window for the
// length of a run, matched to the hook's presses. The hook stays the only clock; attribution only
// labels presses after the fact, and a raw button-down the hook never saw means the hook was lost.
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

  // Registers for the raw input of every mouse (sink: also while another window is active) and
  // starts a fresh ledger. Without raw input every press settles at once as of an unknown device.
  void Start(HWND window, std::int64_t frequency);
  // Settles what is pending and removes the registration; the ledger stays for reading.
  void Stop();
  bool Listening() const { return registered_; }

  // From the hook, before the race engine sees the press.
  void Press(Side side, std::int64_t stamp, bool injected);
  // After the engine recorded a stroke from the latest presses.
  void StrokeRecorded(const Stroke& stroke);
  // A WM_INPUT message of the window.
  void RawInput(HRAWINPUT input);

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
  HWND window_ = nullptr;
  bool registered_ = false;
  PressMatcher matcher_{1};
  DeviceTable devices_;
  StrokeLedger ledger_;
  PressId nextPress_ = 1;
  PressId lastPress_[2] = {0, 0};  // the latest press of each side
  UnmatchedRaws unmatched_;
  std::uint64_t missedPresses_ = 0;
  forms::Timer staleTimer_;        // settles presses whose raw input never comes
};

}  // namespace click_race
