// Typed rows for the reports' tests, made as the session makes them: the verdict and margin judged
// from the stamps by the engine's rule, the faster mouse from the stamps and the arrangement.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "click_race/extended_arithmetic.h"
#include "click_race/stroke_row.h"

namespace click_race::test_rows {

// A counted stroke of mouse A against mouse B, A on the right when `aRight`.
inline StrokeRow CountedRow(std::uint32_t number, std::int64_t leftStamp, std::int64_t rightStamp, std::int64_t frequency,
                         bool aRight = false, std::wstring leftDevice = {}, std::wstring rightDevice = {}) {
  StrokeRow row;
  row.number = number;
  row.collided = true;
  const double perSecond = static_cast<double>(frequency);
  row.judgement = JudgeStroke(CounterToMilliseconds(leftStamp, perSecond), CounterToMilliseconds(rightStamp, perSecond),
                              true);
  row.leftStamp = leftStamp;
  row.rightStamp = rightStamp;
  row.frequency = frequency;
  row.leftDevice = std::move(leftDevice);
  row.rightDevice = std::move(rightDevice);
  row.aRight = aRight;
  if (leftStamp != rightStamp) row.faster = (rightStamp > leftStamp) != aRight ? FasterMouse::A : FasterMouse::B;
  row.counted = Counted::Yes;
  return row;
}

// The same stroke that did not collide: failed, no faster mouse.
inline StrokeRow FailedRow(StrokeRow row) {
  row.collided = false;
  const double perSecond = static_cast<double>(row.frequency);
  row.judgement = JudgeStroke(CounterToMilliseconds(row.leftStamp, perSecond),
                              CounterToMilliseconds(row.rightStamp, perSecond), false);
  row.faster = FasterMouse::Unknown;
  row.counted = Counted::Failed;
  return row;
}

// The same stroke flagged: it does not count, for the weightiest of its flags' reasons.
inline StrokeRow FlaggedRow(StrokeRow row, StrokeFlags flags) {
  row.flags = flags;
  row.counted = flags.chatter      ? Counted::Chatter
                : flags.beforeRun  ? Counted::BeforeRun
                : flags.injected   ? Counted::Injected
                : flags.sameDevice ? Counted::SameMouse
                                   : Counted::OtherDevice;
  return row;
}

}  // namespace click_race::test_rows
