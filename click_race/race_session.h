// One run's strokes and what they come to. The stamping thread's hand-over is fed in here in
// order: presses are matched to the devices that made them, strokes complete in stroke order once
// both their presses are settled, and the session decides which strokes count and in which
// arrangement of the hands they were struck, keeps the statistics, suggests when to swap hands and
// builds each stroke's row. Nothing here reads a clock or asks the system: device names
// come from the caller, and "now" is handed in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "click_race/device_table.h"
#include "click_race/press_matcher.h"
#include "click_race/race_engine.h"
#include "click_race/session_statistics.h"
#include "click_race/stroke_ledger.h"
#include "click_race/stroke_row.h"
#include "click_race/unmatched_raws.h"

namespace click_race {

// After this many counted strokes in one arrangement the session suggests the other one.
inline constexpr std::uint32_t kStrokesPerArrangement = 20;

// A press of a button less than this long after that button's release is the switch bouncing
// (chatter), not a finger. Mice debounce their switches for a few milliseconds up to about 16;
// a bounce that comes through is one a debounce of that length would have swallowed, while no
// finger lifts and presses a button again that fast (the fastest clicking leaves the button up
// for 30 ms and more). Compared with the gap in ticks exactly (CompareTicksToMs).
inline constexpr std::int64_t kChatterMs = 16;

// The device-interface path of a raw-input device; empty when it cannot be read.
using DeviceNamer = std::function<std::wstring(DeviceKey)>;

// Presses that were a switch bouncing (chatter), per mouse.
struct ChatterCounts {
  std::uint32_t a = 0, b = 0;
  bool operator==(const ChatterCounts&) const = default;
};

// The suggestion to strike the other way round, given once per kStrokesPerArrangement counted
// strokes in one arrangement.
struct SwapSuggestion {
  bool nowSwapped;  // the arrangement the counted strokes were struck in
  bool byKey;       // the devices cannot tell the arrangement: F3 must
};

class RaceSession {
 public:
  // No run yet: empty, and every query answers as for a run without strokes.
  RaceSession() : RaceSession(1, false, {}) {}
  // `rawInput` false: the stamping thread reads no raw input, so every press settles at once as
  // of an unknown device.
  RaceSession(std::int64_t frequency, bool rawInput, DeviceNamer deviceName);
  RaceSession(const RaceSession&) = delete;
  RaceSession& operator=(const RaceSession&) = delete;
  RaceSession(RaceSession&&) = default;
  RaceSession& operator=(RaceSession&&) = default;

  // The hand-over, in order: a press before the stroke it closes, its release after it.
  void Press(Side side, std::int64_t stamp, bool injected);
  // Without raw input a release ends its side's latest press. With it, the release waits for its
  // raw button-up and ends the latest press of the device that let go, so that two mice on one
  // button each keep their own hold time.
  void Release(Side side, std::int64_t stamp);
  void AddStroke(const Stroke& stroke);
  // A device's button goes down once until it comes up: another raw button-down of it before its
  // raw button-up is the message delivered twice. It is dropped, neither matched to a press nor
  // counted missed; so is a raw button-up of a button that is not down.
  void RawDown(const RawButtonDown& raw);
  void RawUp(const RawButtonUp& raw);
  // No raw input came for a while: presses older than the matcher's bound settle as unknown, and
  // raw button-downs whose press never came are counted missed.
  void GiveUpStale(std::int64_t now);
  // The run ended: everything pending settles; the session stays for reading and saving.
  void Stop();
  // F3: the strokes from now on are struck with the hands swapped (A's right against B's left).
  // It decides the arrangement only while the devices cannot.
  void SwapHands();
  // The stamping thread's hand-over has lost this many events of the run so far (a full ring):
  // the rise is recorded after the last stroke handed over, and that row changes.
  void EventsLost(std::uint64_t total);
  std::uint64_t EventsLost() const { return eventsLost_; }

  // Rows whose devices, marks or arrangement changed since the last call, in stroke order.
  std::vector<std::int32_t> TakeChangedRows();
  std::optional<SwapSuggestion> TakeSuggestion();

  // A stroke counts when it collided, nothing flags it, and, once two mice are known, it is a
  // stroke of mouse A against mouse B. Only complete entries are judged.
  Counted CountedOf(const LedgerEntry& entry) const;
  bool Counts(const LedgerEntry& entry) const { return CountedOf(entry) == Counted::Yes; }
  // Whether the stroke was struck with the hands swapped: by its devices once two mice are known,
  // else by F3.
  bool Swapped(const LedgerEntry& entry) const;
  // Raw button-downs are being matched to presses (the run has raw input and has not ended).
  bool Listening() const { return listening_; }
  // A and B are devices (two mice seen): the statistics were counted again that way.
  bool ByDevice() const { return byDevice_; }

  const StrokeLedger& Ledger() const { return ledger_; }
  const DeviceTable& Devices() const { return devices_; }
  const SessionStatistics& Statistics() const { return statistics_; }
  std::int64_t Frequency() const { return frequency_; }
  // A press's own release; 0 while it is held, or when its release was never seen.
  std::int64_t ReleaseOf(PressId press) const;
  // The row will not change any more: its devices are settled and its presses released (or
  // they never will be: the run ended, or a later press came that every release from now on
  // would end first: of its side, with raw input of its own device).
  bool RowFinal(const LedgerEntry& entry) const;
  // Every press that bounced, whether or not a stroke kept its stamp (a later press of its button
  // in the same window restamps it), once its device is settled: by device once two mice are known
  // (a third mouse's is nobody's), by side and the F3 arrangement at the press before.
  ChatterCounts Chatter() const;
  // Raw button-downs the hook never saw, once it is certain that it did not.
  std::uint64_t MissedPresses() const { return missedPresses_; }
  // Strokes from the start whose devices are settled: rows that may be kept.
  std::size_t SettledRows() const { return statisticsFed_; }
  // A device as "vendor:product"; empty when unknown.
  std::wstring DeviceText(DeviceIndex device) const;

  // The stroke's row, as every output reads it. A row whose devices are not settled yet is pending.
  StrokeRow Row(const LedgerEntry& entry) const;
  // Rows not final yet (Ctrl+S during a run saves them as they are).
  std::size_t PendingRows() const;

 private:
  void Settle(std::span<const PressAttribution> settled);
  void CountMissed(std::uint32_t missed) { missedPresses_ += missed; }
  void Feed();
  bool UpSettled(PressId press) const;
  // Releases whose devices the raw button-ups settled.
  void SettleReleases(std::span<const PressAttribution> settled);
  // Ends presses with the releases whose devices are settled and before which every press of their
  // side is settled, in order per side.
  void GiveReleases();
  // The latest press of `side` pressed at or before `at` (by `device`, when given); 0 for none.
  PressId LatestPress(Side side, std::int64_t at, std::optional<DeviceIndex> device) const;
  // Whether the press bounced, once its device is known: from its own device's last release when
  // that is known, else from its side's (as without raw input).
  bool BouncedByDevice(PressId press) const;

  struct PressTimes {
    std::int64_t down = 0, up = 0;
    bool chatter = false;
    Side side = Side::Left;
    bool swappedByKey = false;  // F3's arrangement when it was pressed
    bool settled = false;       // its device is known, or known to be unknown
    DeviceIndex device = kUnknownDevice;
  };
  struct ReleaseTimes {
    Side side = Side::Left;
    std::int64_t stamp = 0;
    bool settled = false;  // its raw button-up came, or it gave up
    DeviceKey device = kNoDeviceKey;
  };

  std::int64_t frequency_;
  bool rawInput_;  // the run reads raw input (listening_ ends with the run)
  bool listening_;
  DeviceNamer deviceName_;
  PressMatcher matcher_;
  // Pairs the hook's releases with the raw button-ups as matcher_ pairs presses with button-downs.
  PressMatcher upMatcher_;
  std::vector<ReleaseTimes> releases_;                     // by release id − 1
  std::array<std::size_t, kSides> releasesGiven_{};        // per side: releases_ before this index are given
  std::array<std::size_t, kSides> pressesSettled_{};       // per side: presses_ before this index are settled
  std::map<DeviceKey, std::array<bool, kSides>> rawDown_;  // buttons down by raw input, per device
  DeviceTable devices_;
  StrokeLedger ledger_;
  UnmatchedRaws unmatched_;
  std::uint64_t missedPresses_ = 0;
  PressId nextPress_ = 1;
  PressId lastPress_[2] = {0, 0};  // the latest press of each side
  std::int64_t lastRelease_[2] = {0, 0};
  bool released_[2] = {false, false};  // the side's button was released in this run
  std::vector<PressTimes> presses_;    // by press id − 1
  bool ended_ = false;
  std::vector<PressId> bounces_;  // presses that were chatter, in order
  std::uint64_t eventsLost_ = 0;
  std::map<std::int32_t, std::uint64_t> lostAfter_;  // by stroke number (0: before the first)
  std::vector<std::int32_t> lossRows_;               // rows a loss changed, not yet taken

  bool handsSwapped_ = false;       // by F3, for strokes from now on
  std::vector<bool> swappedByKey_;  // per stroke: the F3 arrangement it was struck in
  SessionStatistics statistics_;
  std::size_t statisticsFed_ = 0;  // ledger entries the statistics have seen
  bool byDevice_ = false;
  std::size_t regrouped_ = 0;  // rows read by side until two mice were known, not yet taken as changed
  std::uint32_t countedSinceSwap_ = 0;
  bool lastCountedSwapped_ = false;
  std::optional<SwapSuggestion> suggestion_;
};

}  // namespace click_race
