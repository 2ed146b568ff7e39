// Typed rows for the reports' tests, made as the session makes them: the verdict and margin judged
// from the stamps by the engine's rule, the faster mouse from the stamps and the arrangement.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "click_race/extended_arithmetic.h"
#include "click_race/stroke_row.h"

namespace reports::test_rows {

// A counted stroke of mouse A against mouse B, A on the right when `aRight`.
inline click_race::StrokeRow CountedRow(std::uint32_t number, std::int64_t leftStamp, std::int64_t rightStamp,
                                        std::int64_t frequency, bool aRight = false, std::wstring leftDevice = {},
                                        std::wstring rightDevice = {}) {
  click_race::StrokeRow row;
  row.number = number;
  row.collided = true;
  const double perSecond = static_cast<double>(frequency);
  row.judgement = click_race::JudgeStroke(click_race::CounterToMilliseconds(leftStamp, perSecond),
                                          click_race::CounterToMilliseconds(rightStamp, perSecond), true);
  row.leftStamp = leftStamp;
  row.rightStamp = rightStamp;
  row.frequency = frequency;
  row.leftDevice = std::move(leftDevice);
  row.rightDevice = std::move(rightDevice);
  row.aRight = aRight;
  if (leftStamp != rightStamp)
    row.faster = (rightStamp > leftStamp) != aRight ? click_race::FasterMouse::A : click_race::FasterMouse::B;
  row.counted = click_race::Counted::Yes;
  return row;
}

// The same stroke that did not collide: failed, no faster mouse.
inline click_race::StrokeRow FailedRow(click_race::StrokeRow row) {
  row.collided = false;
  const double perSecond = static_cast<double>(row.frequency);
  row.judgement = click_race::JudgeStroke(click_race::CounterToMilliseconds(row.leftStamp, perSecond),
                                          click_race::CounterToMilliseconds(row.rightStamp, perSecond), false);
  row.faster = click_race::FasterMouse::Unknown;
  row.counted = click_race::Counted::Failed;
  return row;
}

// The same stroke flagged: it does not count, for the weightiest of its flags' reasons.
inline click_race::StrokeRow FlaggedRow(click_race::StrokeRow row, click_race::StrokeFlags flags) {
  row.flags = flags;
  row.counted = flags.chatter      ? click_race::Counted::Chatter
                : flags.beforeRun  ? click_race::Counted::BeforeRun
                : flags.injected   ? click_race::Counted::Injected
                : flags.sameDevice ? click_race::Counted::SameMouse
                                   : click_race::Counted::OtherDevice;
  return row;
}

}  // namespace reports::test_rows
