// One stroke of a run as every output reads it: the results table, the session file, the run
// journal and the page. The session builds it once; whether the stroke counts, its arrangement and
// its faster mouse are values here, so no output decides them again or reads them back from text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "click_race/stroke_devices.h"
#include "click_race/stroke_judge.h"

namespace click_race {

// Whether a stroke is in the statistics, and if not, why. A bounce makes a stroke fail or closes
// another's window: when both hold, the bounce is the news.
enum class Counted { Yes, Pending, Chatter, Failed, BeforeRun, Injected, SameMouse, OtherDevice };

// The mouse whose press came first; Unknown when A and B are not known for the stroke or the
// stamps are equal.
enum class FasterMouse { Unknown, A, B };

struct StrokeRow {
  std::uint32_t number = 0;
  bool collided = false;
  StrokeJudgement judgement{StrokeVerdict::CollisionFailed, 0};  // the margin shown, for a collided stroke
  std::int64_t leftStamp = 0, rightStamp = 0;                    // raw counter ticks of the two button-downs
  std::int64_t frequency = 0;                                    // counter ticks per second
  std::wstring leftDevice, rightDevice;                          // "vendor:product"; empty when unknown
  StrokeFlags flags;
  // Which side mouse A struck with: nothing while the stroke is pending or not of A against B.
  std::optional<bool> aRight;
  FasterMouse faster = FasterMouse::Unknown;
  Counted counted = Counted::Pending;
  std::int64_t leftUp = 0, rightUp = 0;  // counter ticks of each press's release; 0 when not seen
  // Events the stamping thread's full hand-over lost just before this stroke (only the first stroke
  // of a run has such) and just after it: strokes may be missing there.
  std::uint64_t lostBefore = 0, lostAfter = 0;
};

// A stroke's margin in A's favour in ms: B's stamp − A's stamp by the one rule (CounterToMilliseconds),
// as the statistics and the file's rules take it, for stamps any distance apart.
double MarginOfAMs(std::int64_t leftStamp, std::int64_t rightStamp, bool aRight, std::int64_t frequency);
// The counted stroke's margin in A's favour; nothing for a stroke that does not count.
std::optional<double> MarginOfA(const StrokeRow& row);

}  // namespace click_race
