/*
 * Compares each pair the tool struck with the stroke it produced and reports how far the shown
 * margins stray. The pairs and the strokes are walked in step, since strokes arrive in the order
 * their pairs were struck. Each match gives an absolute error in ms, and these errors feed the
 * median and the 90th-percentile results.
 */
#include "click_race/self_check.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "click_race/counter_span.h"
#include "click_race/order_statistics.h"

namespace click_race {

std::vector<double> SelfCheckGaps() {
  return {0.3, 0.5, 0.7, 1, 1.3, 1.6, 2, 2.5, 3, 3.5, 4, 5, 6, 7, 8, 10, 12, 14, 17, 20};
}

SelfCheckResult JudgeSelfCheck(const std::vector<StruckPair>& pairs, const std::vector<Stroke>& strokes,
                               std::int64_t frequency) {
  SelfCheckResult result;
  result.struck = static_cast<std::uint32_t>(pairs.size());
  // A counter frequency of zero or less still reports the count struck, but stamps nothing and
  // yields no error figures.
  if (frequency <= 0) return result;
  const double msPerTick = 1000.0 / static_cast<double>(frequency);
  std::vector<double> errors;
  // Matching resumes after the last matched stroke, so one stroke never serves two pairs. A pair
  // that finds nothing leaves next where it was for the pairs after it.
  std::size_t next = 0;  // strokes come in the order the pairs were struck
  for (const StruckPair& pair : pairs) {
    for (std::size_t i = next; i < strokes.size(); ++i) {
      const Stroke& stroke = strokes[i];
      if (!stroke.collided) continue;
      const std::int64_t earlier = std::min(stroke.leftCounter, stroke.rightCounter);
      if (earlier < pair.firstSent) continue;
      // Strokes are in time order, so the first one past the window ends the search for this pair.
      if (CompareTicksToMs(earlier - pair.firstSent, frequency, kCoincidenceWindowMs) > 0) break;
      const double shown = stroke.judgement.verdict == StrokeVerdict::LeftFaster ? stroke.judgement.difference
                                                                                 : -stroke.judgement.difference;
      const double gap = static_cast<double>(pair.secondSent - pair.firstSent) * msPerTick;
      // In the test case, the right press was sent 1 ms first but shown left ahead by 0.5. That
      // gives 0.5 against −1, an error of 1.5.
      errors.push_back(std::fabs(shown - (pair.leftFirst ? gap : -gap)));
      next = i + 1;
      break;
    }
  }
  result.stamped = static_cast<std::uint32_t>(errors.size());
  result.medianErrorMs = Median(errors);
  result.p90ErrorMs = NearestRank(std::move(errors), 0.9);
  return result;
}

}  // namespace click_race
