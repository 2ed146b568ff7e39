#include "click_race/race_engine.h"

#include <limits>

#include "click_race/extended_arithmetic.h"

namespace click_race {

void RaceEngine::StartRun(std::int64_t frequency) {
  frequency_ = frequency;
  strokeCount_ = 0;
  leftCounter_ = rightCounter_ = 0;
}

PressOutcome RaceEngine::Press(Side side, std::int64_t counter) {
  (side == Side::Left ? leftCounter_ : rightCounter_) = counter;
  PressOutcome outcome;
  if (open_ == Other(side)) {
    open_.reset();
    outcome.closedOtherWindow = true;
    outcome.stroke = Record(true, Other(side));
  } else if (!open_) {
    open_ = side;
    outcome.openedWindow = true;
  }
  return outcome;
}

std::optional<Stroke> RaceEngine::Expire(Side side) {
  if (open_ != side) return std::nullopt;
  open_.reset();
  return Record(false, side);
}

Stroke RaceEngine::Record(bool collided, Side opener) {
  const double frequency = static_cast<double>(frequency_);
  const double leftMs = CounterToMilliseconds(leftCounter_, frequency);
  const double rightMs = CounterToMilliseconds(rightCounter_, frequency);
  // The count of a run cannot pass the int32 range in practice (a stroke a millisecond for 24
  // days); it stops there rather than wrapping to a negative row number.
  if (strokeCount_ < std::numeric_limits<std::int32_t>::max()) ++strokeCount_;
  return {
      strokeCount_, collided, opener, leftCounter_, rightCounter_, frequency_, JudgeStroke(leftMs, rightMs, collided)};
}

}  // namespace click_race
