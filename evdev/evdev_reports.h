// What an evdev device's stream of events says about its two race buttons, apart from any file:
// the bytes of a read cut into input_event records, the records grouped into the reports that
// SYN_REPORT ends, and the state read again after the kernel dropped events (SYN_DROPPED).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "click_race/side.h"

namespace evdev {

// One input_event, its stamp (seconds and microseconds) as microseconds of the file's clock.
struct InputEvent {
  std::int64_t stamp = 0;
  std::uint16_t type = 0, code = 0;
  std::int32_t value = 0;
};

// Cuts the bytes of successive reads into whole input_event records; a record split between two
// reads is kept until its rest comes.
class RecordSplitter {
 public:
  // Every record completed by `bytes`, oldest first; valid until the next call.
  std::span<const InputEvent> Feed(std::span<const std::uint8_t> bytes);
  // Bytes of a record not complete yet: at the end of a stream, a record cut off.
  std::size_t Partial() const { return partial_.size(); }

 private:
  std::vector<std::uint8_t> partial_;
  std::vector<InputEvent> records_;
};

struct ButtonChange {
  click_race::Side side;
  bool down;
  std::int64_t stamp;
};

// The buttons as read after a drop: each one down or up.
struct ButtonState {
  bool left = false, right = false;
};

struct ReportCounts {
  std::uint64_t reports = 0;         // SYN_REPORTs taken
  std::uint64_t drops = 0;           // SYN_DROPPED: the kernel's buffer overflowed
  std::uint64_t lostPresses = 0;     // found down on a resync while up here: the press was lost
  std::uint64_t lostReleases = 0;    // found up on a resync while down here
  std::uint64_t unknownTypes = 0;    // events of a type the kernel does not define
  std::uint64_t backwardStamps = 0;  // stamped before the device's previous event
};

// One device's events, report by report. Button-downs and -ups of BTN_LEFT and BTN_RIGHT count;
// key repeats, other keys, motion and the rest are taken and passed over.
class ReportAssembler {
 public:
  enum class Step {
    None,    // the event belongs to a report not ended yet, or is skipped after a drop
    Report,  // a SYN_REPORT ended a report: its button changes are in Changes()
    Resync,  // the report after a drop ended: read the button state and hand it to Resync
  };

  Step Take(const InputEvent& event);
  // The changes of the report Take just ended, in the order they came.
  std::span<const ButtonChange> Changes() const { return changes_; }
  // The button state read after a drop. Whatever differs was lost: counted, never given a stamp.
  void Resync(ButtonState state);

  bool Down(click_race::Side side) const { return down_[click_race::SideIndex(side)]; }
  bool Dropping() const { return dropping_; }
  const ReportCounts& Counts() const { return counts_; }

 private:
  std::vector<ButtonChange> pending_, changes_;
  bool down_[click_race::kSides] = {false, false};
  bool pendingDown_[click_race::kSides] = {false, false};  // the state with the pending report applied
  bool dropping_ = false;
  bool stamped_ = false;
  std::int64_t lastStamp_ = 0;
  ReportCounts counts_;
};

}  // namespace evdev
