// The self-check: the tool strikes pairs of presses itself at known gaps, stamps them through the
// same path as a mouse's, and compares each shown margin with the gap it struck. What is left is
// this machine's software floor: how far a shown margin can be from the truth before any mouse
// is involved. Pure: the striking and the stamping are done elsewhere.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "click_race/race_engine.h"

namespace click_race {

// One pair as the striker sent it: the counter read just before each press was sent.
struct StruckPair {
  bool leftFirst = true;
  std::int64_t firstSent = 0, secondSent = 0;
};

struct SelfCheckResult {
  std::uint32_t struck = 0;   // pairs sent
  std::uint32_t stamped = 0;  // pairs that came back as a collided stroke
  // |shown − struck| over the stamped pairs, in ms: the shown margin signed by its verdict (left
  // ahead positive), the struck gap signed by the order sent. None without a stamped pair.
  std::optional<double> medianErrorMs, p90ErrorMs;
};

// The gaps struck, in ms, each in both orders: from under a tenth's resolution to beyond the
// typical margin between two mice.
std::vector<double> SelfCheckGaps();

// Pairs each struck pair with the collided stroke whose earlier stamp lies within the coincidence
// window after the pair's first send; a pair without one is not stamped. Strokes not matched (a
// stray press) are ignored.
SelfCheckResult JudgeSelfCheck(const std::vector<StruckPair>& pairs, const std::vector<Stroke>& strokes,
                               std::int64_t frequency);

}  // namespace click_race
