/*
 * RecordSplitter cuts raw read bytes into InputEvent records, carrying a trailing fragment over to
 * the next Feed. ReportAssembler takes the records one at a time and holds a report's button
 * changes until its SYN_REPORT. From a SYN_DROPPED up to the next SYN_REPORT it skips everything
 * and then asks the caller, by the Resync step, to read the buttons and hand them to Resync.
 */
#include "evdev/evdev_reports.h"

#include <linux/input.h>

#include <cstring>

namespace evdev {

std::span<const InputEvent> RecordSplitter::Feed(std::span<const std::uint8_t> bytes) {
  records_.clear();
  // memcpy is used because the bytes need not be aligned. The stamp is seconds times 1'000'000
  // plus microseconds, so 2 s and 500000 µs gives 2'500'000.
  const auto take = [this](const std::uint8_t* record) {
    input_event event;
    std::memcpy(&event, record, sizeof event);
    records_.push_back({static_cast<std::int64_t>(event.input_event_sec) * 1'000'000 + event.input_event_usec,
                        event.type, event.code, event.value});
  };
  // A kept fragment is completed first. Example with 24-byte records: 10 bytes kept and 30
  // arriving, 14 complete the record and the other 16 become the new fragment.
  if (!partial_.empty()) {
    const std::size_t wanted = std::min(sizeof(input_event) - partial_.size(), bytes.size());
    partial_.insert(partial_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(wanted));
    bytes = bytes.subspan(wanted);
    if (partial_.size() < sizeof(input_event)) return records_;
    take(partial_.data());
    partial_.clear();
  }
  for (; bytes.size() >= sizeof(input_event); bytes = bytes.subspan(sizeof(input_event))) take(bytes.data());
  partial_.assign(bytes.begin(), bytes.end());
  return records_;
}

ReportAssembler::Step ReportAssembler::Take(const InputEvent& event) {
  if (event.type > EV_MAX) {
    ++counts_.unknownTypes;
    return Step::None;
  }
  // A backward stamp is only counted; the event is still taken. The first event never counts.
  if (stamped_ && event.stamp < lastStamp_) ++counts_.backwardStamps;
  stamped_ = true;
  lastStamp_ = event.stamp;
  if (event.type == EV_SYN && event.code == SYN_DROPPED) {
    // Everything since the last report and up to the next SYN_REPORT is incomplete: skipped.
    ++counts_.drops;
    dropping_ = true;
    // Resetting pendingDown_ to down_ drops every trace of the report the drop cut.
    pending_.clear();
    for (std::size_t i = 0; i < click_race::kSides; ++i) pendingDown_[i] = down_[i];
    return Step::None;
  }
  if (event.type == EV_SYN && event.code == SYN_REPORT) {
    // The SYN_REPORT that ends a drop yields Resync and is not counted as a report.
    if (dropping_) {
      dropping_ = false;
      return Step::Resync;
    }
    ++counts_.reports;
    // The swap hands the pending changes out and reuses the old buffer for the next report.
    changes_.swap(pending_);
    pending_.clear();
    for (std::size_t i = 0; i < click_race::kSides; ++i) down_[i] = pendingDown_[i];
    return Step::Report;
  }
  if (dropping_ || event.type != EV_KEY || (event.code != BTN_LEFT && event.code != BTN_RIGHT)) return Step::None;
  if (event.value != 0 && event.value != 1) return Step::None;  // 2: the key repeats
  const click_race::Side side = event.code == BTN_LEFT ? click_race::Side::Left : click_race::Side::Right;
  bool& state = pendingDown_[click_race::SideIndex(side)];
  const bool down = event.value == 1;
  // A press while a press is already pending, with no release in between, gives no change.
  if (state == down) return Step::None;
  state = down;
  pending_.push_back({side, down, event.stamp});
  return Step::None;
}

void ReportAssembler::Resync(ButtonState state) {
  const bool now[click_race::kSides] = {state.left, state.right};
  for (std::size_t i = 0; i < click_race::kSides; ++i) {
    // Each side is compared with the last reported state, not the pending one. Clearing changes_
    // leaves Changes() empty after a resync.
    if (now[i] && !down_[i]) ++counts_.lostPresses;
    if (!now[i] && down_[i]) ++counts_.lostReleases;
    down_[i] = pendingDown_[i] = now[i];
  }
  changes_.clear();
}

}  // namespace evdev
