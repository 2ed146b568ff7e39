// What polling alone explains of a race between two mice of known report rates, and how many more
// strokes would decide it. A mouse reports a press at its next poll: its delay is uniform over its
// report interval T. For presses at the same instant the margin in A's favour is then U_B − U_A,
// symmetric about (T_B − T_A)/2, its median.
#pragma once

#include <cstdint>
#include <optional>

#include "click_race/session_statistics.h"

namespace click_race {

// The median margin in A's favour that polling alone gives simultaneous presses: (T_B − T_A)/2 in
// ms, > 0 when B reports more slowly. None unless both rates are known and positive.
std::optional<double> PollingAloneMarginMs(std::optional<double> rateAHz, std::optional<double> rateBHz);

// The session's median margin and its interval with the polling-alone figure taken out: what the
// switches and firmware differ by beyond polling.
struct BeyondPolling {
  double medianMs, lowMs, highMs;
};
std::optional<BeyondPolling> BeyondPollingOf(const GroupSummary& whole, std::optional<double> pollingAloneMs);

// While the 95 % interval still holds 0: decided already, even within polling (the whole interval
// lies inside ± half the larger report interval), or about how many more valid strokes would
// decide at today's spread and median: the interval's reach from the median towards 0 shrinks as
// 1/√n, so it clears 0 at about n' = 0.8·n·(reach95 / |median|)², reach95 the reach scaled to 95 %
// coverage and 0.8 for a session ending at the first stroke that clears 0. A median of 0 decides
// nothing (Unknown).
struct StrokesStillNeeded {
  enum class State { Waiting, Decided, EvenWithinPolling, More, Unknown } state = State::Waiting;
  std::uint32_t more = 0;  // More: about how many more valid strokes
};
StrokesStillNeeded StillNeeded(const GroupSummary& whole, std::optional<double> largerReportIntervalMs);

}  // namespace click_race
