// Every stroke of a run with the devices of its two presses. A stroke's row is written the moment
// it is judged, inside the hook; its presses learn their devices a little later (raw input follows
// the hook), so the ledger completes each stroke when both presses are settled, in stroke order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "click_race/race_engine.h"
#include "click_race/stroke_devices.h"

namespace click_race {

// A press of the run, numbered from 1 in the order the hook saw them; 0 is no press.
using PressId = std::uint64_t;

struct LedgerEntry {
  Stroke stroke;
  PressId leftPress = 0, rightPress = 0;  // the presses whose stamps the stroke holds
  StrokeOrigins origins;
  StrokeFlags flags;
  StrokeMice mice;
  bool complete = false;  // both presses settled: origins, flags and mice are final
};

class StrokeLedger {
 public:
  // A new run whose first press will be `firstPress`: presses before it belong to an earlier run
  // (a window left open across F1) and stay unknown.
  void Clear(PressId firstPress);

  // A judged stroke and the presses behind its stamps. A failed stroke names only the press that
  // opened its window: the other side's stamp is older than the stroke. A collided stroke with a
  // press 0 had one press before the run.
  void AddStroke(const Stroke& stroke, PressId leftPress, PressId rightPress);
  // A press learnt its device (or gave up and stays unknown).
  void SettlePress(PressId press, PressOrigin origin);
  // The run has now seen this many devices; reaching two flags the earlier strokes anew.
  void SetDevicesSeen(std::size_t devices);

  // Numbers of strokes whose flags or mice changed since the last call (rows to redraw).
  std::vector<std::int32_t> TakeChanged();

  const std::vector<LedgerEntry>& Entries() const { return entries_; }
  const MouseNaming& Naming() const { return naming_; }
  std::size_t DevicesSeen() const { return devicesSeen_; }

 private:
  // Settled presses wait here for their stroke (a failed stroke is judged 50 ms after its press
  // settled); a slot overwritten by a much later press leaves its own press unknown.
  static constexpr std::size_t kSettledSlots = 256;
  struct SettledPress {
    PressId press = 0;
    PressOrigin origin;
  };

  StrokeFlags FlagsOf(const LedgerEntry& entry) const;
  // Looks the press up; false while it has not settled yet.
  bool Origin(PressId press, PressOrigin& origin) const;
  void CompleteInOrder();

  std::vector<LedgerEntry> entries_;
  std::size_t firstIncomplete_ = 0;
  PressId firstPress_ = 1;
  std::array<SettledPress, kSettledSlots> settled_{};
  PressId newestSettled_ = 0;
  std::size_t devicesSeen_ = 0;
  MouseNaming naming_;
  std::vector<std::int32_t> changed_;
};

}  // namespace click_race
