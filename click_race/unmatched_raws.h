// Raw button-downs that found no press of the hook to match. Raw input and the hook are delivered
// independently, and on a busy machine a raw message can be read before its own hook call: then
// the hook press comes within a few milliseconds and takes it. When no hook call at all comes
// within the grace, the hook did not see the press: it is missed, and the hook is likely gone.
#pragma once

#include <cstdint>
#include <optional>

#include "click_race/press_matcher.h"

namespace click_race {

class UnmatchedRaws {
 public:
  explicit UnmatchedRaws(std::int64_t graceTicks = 0) : graceTicks_(graceTicks) {}

  // A hook press: the raw button-down of its side that ran ahead of it, if one did within the
  // grace, handed back read as at the press's stamp so that the matcher can pair them.
  std::optional<RawButtonDown> HookPress(Side side, std::int64_t stamp);
  // A raw button-down the matcher found no press for. Returns how many earlier ones this confirms
  // missed (an older one of the same side is judged first, as if its grace had passed).
  std::uint32_t Unmatched(const RawButtonDown& raw);
  // Judges the raws whose grace has passed by `now`; returns how many are missed: those after
  // which no hook call at all came. A raw followed by a hook call of the other side is not missed:
  // the hook is alive, and the press keeps an unknown device.
  std::uint32_t Confirm(std::int64_t now);

 private:
  struct Waiting {
    bool present = false;
    RawButtonDown raw{};
    std::uint64_t hookPressesBefore = 0;
  };
  std::uint32_t Judge(Waiting& waiting);

  std::int64_t graceTicks_;
  Waiting waiting_[kSides];
  std::uint64_t hookPresses_ = 0;
};

}  // namespace click_race
