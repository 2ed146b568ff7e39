// Matches the raw-input button-downs of a run to the hook's presses, so that every press learns
// which device made it, and counts raw button-downs that the hook never saw (a lost hook).
//
// The hook sees a press before its raw-input message arrives, and raw messages come in the order
// of their presses, so each side keeps its pending presses in order and a raw button-down takes
// the oldest pending press of its side (first in, first out) - unless that press was stamped
// longer than a prompt message's lag before the read and a newer one was not: then the message is
// the newer press's own, the older press lost its message and gives up alone, and no later press
// takes a neighbour's device. When the thread reads late, every pending press is older than the
// lag and order alone decides, as it does between presses of a side closer together than the lag.
// Order alone is only sure while no message is lost: a message taken by a press while a newer
// press of its side also waits holds its claim until that newer press gets a message of its own.
// Should the newer press give up instead, the message may have been its own, and the older press
// settles uncertain (no device), so that a lost message never lends a press another's device.
// The matcher only labels presses: it never reads the clock and never changes a stamp.
// Not thread-safe: feed it from one thread, in the order the events arrived.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "click_race/side.h"

namespace click_race {

// A raw-input device handle as an opaque value; 0 means the message carried no device handle.
using DeviceKey = std::uint64_t;
inline constexpr DeviceKey kNoDeviceKey = 0;

struct HookPress {
  Side side;
  std::int64_t stamp;  // performance counter read in the hook
  bool injected;       // the system marked the press as injected
  std::uint64_t id;    // the caller's own name for the press, handed back with its attribution
};

struct RawButtonDown {
  Side side;
  DeviceKey device;
  std::int64_t readCounter;  // performance counter read when the message was handled
};

// A button-up as raw input reported it: which device let go of the button.
struct RawButtonUp {
  Side side;
  DeviceKey device;
  std::int64_t readCounter;
};

enum class AttributionOutcome : std::uint8_t {
  Matched,     // a raw button-down claimed the press (its device may still be kNoDeviceKey)
  GaveUp,      // no raw button-down came within the bound
  Overflowed,  // too many presses of its side were pending; the oldest gave way
  RunEnded,    // still pending when the caller settled everything
  Uncertain,   // took a message that may have been a newer press's, which lost its own
};

// Settled exactly once per hook press.
struct PressAttribution {
  std::uint64_t id;
  Side side;
  bool injected;
  DeviceKey device;  // kNoDeviceKey: unknown device
  AttributionOutcome outcome;
};

enum class RawOutcome : std::uint8_t {
  Matched,  // claimed a pending press
  Late,     // its press had already given up: the hook saw it, the message was slow
  Missed,   // the hook never saw this press: tell the user, reinstall the hook
};

struct RawResult {
  RawOutcome outcome;
  std::span<const PressAttribution> settled;  // valid until the next call on the matcher
};

struct PressMatcherCounts {
  std::uint64_t matched = 0;
  std::uint64_t gaveUp = 0;      // includes overflowed, skipped and run-ended presses
  std::uint64_t overflowed = 0;  // hook presses pushed out of a full queue
  std::uint64_t late = 0;        // raw button-downs whose press had given up
  std::uint64_t missed = 0;      // raw button-downs the hook never saw
  std::uint64_t skipped = 0;     // given up: their raw message was lost, a newer press took the next
  std::uint64_t uncertain = 0;   // settled without a device: their message may have been a newer press's
};

struct PressMatcherLimits {
  // A raw message read later than this after a hook press cannot be that press's own. Raw input
  // follows the hook by well under a millisecond (0.13-0.32 ms measured under Wine); the bound
  // leaves room for a busy message loop, and stays below the 1000 ms after which the system drops
  // a hook that does not return, because a thread stalled that long has likely lost its hook anyway.
  double boundMs = 500.0;
  // A raw message read within this long after a press is prompt. Raw input follows the hook by
  // well under a millisecond; the margin covers a thread kept from running for a couple of
  // scheduler ticks (about 16 ms each). A finger presses one button again some 60 ms later at
  // the soonest, so a message read this soon after a newer press is that press's own, and older
  // pending presses of its side lost theirs.
  double lagMs = 40.0;
  // A raw message whose press gave up within this long is counted late, not missed: after a stall
  // of the thread the raw messages of presses the hook did see are read late, and calling them
  // missed would reinstall a hook that works.
  double lateHorizonMs = 5000.0;
  // Pending presses per side; beyond it the oldest gives up. Clicks at human or autoclicker rates
  // never come close while raw input flows.
  std::size_t pendingPerSide = 64;
};

class PressMatcher {
 public:
  // countsPerSecond: the performance counter's frequency (a value <= 0 is taken as 1).
  explicit PressMatcher(std::int64_t countsPerSecond, PressMatcherLimits limits = {});

  // Each call returns the presses it settled, oldest first; the span lives until the next call.
  // A hook press also gives up pending presses of either side older than the bound at its stamp,
  // and pushes out its side's oldest pending press when the queue is full.
  std::span<const PressAttribution> OnHookPress(const HookPress& press);
  // A raw message first gives up pending presses older than the bound at its read time, then
  // takes the oldest pending press of its side stamped no later than its read time and within the
  // lag of it; the older pending presses of its side give up (skipped: their messages were lost;
  // should one come after all, it is late like that of any press that gave up).
  // With none within the lag it takes the oldest stamped no later than its read time (the thread
  // read late). Without any it is late (its press gave up within the late horizon) or missed.
  RawResult OnRawButtonDown(const RawButtonDown& raw);
  // Gives up pending presses older than the bound at `now` (for a timer while no input comes).
  std::span<const PressAttribution> GiveUpStale(std::int64_t now);
  // Gives up every pending press (the run stops); the matcher may then start over.
  std::span<const PressAttribution> SettleAll();

  std::size_t Pending(Side side) const { return queues_[SideIndex(side)].size; }
  const PressMatcherCounts& Counts() const { return counts_; }

 private:
  struct PendingPress {
    std::uint64_t id;
    std::int64_t stamp;
    bool injected;
    bool claimed;      // a message claimed it while a newer press of its side waited
    DeviceKey device;  // the claiming message's device
  };
  // Fixed-capacity ring: storage is allocated once, never per event.
  template <typename T>
  struct Ring {
    std::vector<T> slots;
    std::size_t head = 0, size = 0;
    bool Full() const { return size == slots.size(); }
    const T& Front() const { return slots[head]; }
    std::size_t Next(std::size_t slot) const { return slot + 1 == slots.size() ? 0 : slot + 1; }
    void PopFront() {
      head = (head + 1) % slots.size();
      --size;
    }
    void PushBack(const T& value) {
      slots[(head + size) % slots.size()] = value;
      ++size;
    }
  };

  void Settle(Side side, AttributionOutcome outcome, DeviceKey device);
  // Settles the side's oldest pending press unknown: `outcome`, or Uncertain when it was claimed.
  void GiveUpOldest(Side side, AttributionOutcome outcome);
  // Settles the side's claimed presses: with their devices once a newer press got its own message,
  // else uncertain.
  void SettleClaims(Side side, bool confirmed);
  void ExpireOlderThanBound(std::int64_t now);
  void ForgetGiveUpsBefore(Ring<std::int64_t>& giveUps, std::int64_t now);

  std::int64_t boundTicks_;
  std::int64_t lagTicks_;
  std::int64_t lateHorizonTicks_;
  Ring<PendingPress> queues_[kSides];
  Ring<std::int64_t> giveUps_[kSides];  // stamps of presses that gave up, each may meet one late raw
  std::vector<PressAttribution> settled_;
  PressMatcherCounts counts_;
};

}  // namespace click_race
