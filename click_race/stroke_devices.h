// Which devices made a stroke's two presses: the flags a row shows, and mouse A and mouse B.
#pragma once

#include <cstddef>
#include <optional>

#include "click_race/device_table.h"
#include "click_race/side.h"
#include "click_race/stroke_judge.h"

namespace click_race {

// One press of a stroke. A stroke that did not collide has one press only: give the absent one
// the default (unknown device, not injected).
struct PressOrigin {
  DeviceIndex device = kUnknownDevice;
  bool injected = false;
  bool chatter = false;  // came too soon after its button's release: the switch bounced
};

struct StrokeOrigins {
  PressOrigin left;
  PressOrigin right;
};

// Why a stroke cannot count; none set for a stroke that may.
struct StrokeFlags {
  bool sameDevice = false;   // both presses came from one and the same known device
  bool injected = false;     // either press was injected
  bool otherDevice = false;  // with two mice known, a press came from an unknown or a third device
  bool beforeRun = false;    // one press came before the run started (its stamp is not of this run)
  bool chatter = false;      // a press was the bounce of a switch, not a stroke
  bool Any() const { return sameDevice || injected || otherDevice || beforeRun || chatter; }
  bool operator==(const StrokeFlags&) const = default;
};

// Attribution is in force once the run has seen two devices. Before that (one device, or none:
// no raw input, or every press from one virtual mouse as under Wine) no stroke is flagged for its
// devices. An injected press is flagged whatever the devices: the hook's mark does not depend on
// them, and a program's clicks must never count as a mouse's. When a run reaches two devices, its
// earlier rows may be flagged again with this same function.
bool AttributionInForce(std::size_t devicesSeen);
StrokeFlags FlagStroke(const StrokeOrigins& origins, std::size_t devicesSeen);

enum class Mouse { A, B };

struct StrokeMice {
  DeviceIndex a = kUnknownDevice;  // kUnknownDevice until a fair stroke has named the mice
  DeviceIndex b = kUnknownDevice;
  bool swapped = false;         // A pressed right and B pressed left
  bool paired = false;          // collided, mouse A against mouse B (either way round), nothing injected
  std::optional<Mouse> winner;  // which mouse pressed first; only for a paired stroke
};

// Names mouse A and mouse B by the run's first fair stroke (collided, two different known devices,
// neither press injected): A is the device that pressed left. The names hold for the rest of the
// run, so a later stroke with hands swapped still says which mouse won. Feed strokes in order.
class MouseNaming {
 public:
  StrokeMice Classify(const StrokeOrigins& origins, StrokeVerdict verdict);
  bool Named() const { return a_ != kUnknownDevice; }
  DeviceIndex A() const { return a_; }
  DeviceIndex B() const { return b_; }
  void Clear() { a_ = b_ = kUnknownDevice; }

 private:
  DeviceIndex a_ = kUnknownDevice;
  DeviceIndex b_ = kUnknownDevice;
};

}  // namespace click_race
