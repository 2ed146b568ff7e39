// Every text and picture name of the window in both interface languages: captions, hints, the
// verdict words, flag words, the lines under the pictures, the gauge's texts and the messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "click_race/self_check.h"
#include "click_race/session_statistics.h"
#include "click_race/stroke_devices.h"
#include "click_race/stroke_judge.h"

namespace shell {

// Every text and picture name of the window that depends on the language.
struct UiTexts {
  const wchar_t* Caption;
  const wchar_t* BackgroundPicture;
  const wchar_t* ExitPicture;
  const wchar_t* F1Hint;
  const wchar_t* F2Hint;
  const wchar_t* EscHint;
  const wchar_t* Version;
  const wchar_t* WebPage;
};
const UiTexts& TextsFor(bool isChinese);

// The word the results table shows for a verdict.
std::wstring_view VerdictWord(click_race::StrokeVerdict verdict, bool isChinese);

// A stroke that cannot count: the short mark its row shows (one mouse on both buttons wins over an
// injected press), and every flag in words, as Ctrl+C gives them. Empty when nothing is flagged.
std::wstring_view FlagMark(click_race::StrokeFlags flags, bool isChinese);
// The mark of a row struck with the hands swapped (A's right against B's left).
std::wstring_view SwappedMark(bool isChinese);
std::wstring FlagWords(click_race::StrokeFlags flags, bool isChinese);

// Which device is mouse A and which mouse B, each as "vendor:product".
std::wstring MiceLine(std::wstring_view mouseA, std::wstring_view mouseB, bool isChinese);
// Presses that raw input saw and the hook did not; whether the hook could be put back.
std::wstring MissedPressesLine(std::uint64_t count, bool hookRestored, bool isChinese);
// Presses, strokes or raw button-downs lost because the window fell behind the stamping thread.
std::wstring DroppedEventsLine(std::uint64_t count, bool isChinese);
// F1 could not start a run; `reason` is the system's text, if any.
enum class RunFailure { NoStampingThread, NoHook, PinOffScreen };
std::wstring RunNotStartedText(RunFailure failure, std::wstring_view reason, bool isChinese);
// The window moved, was minimised or the display changed during a run: the run was stopped.
std::wstring RunStoppedLine(bool isChinese);
// The device library could not be deployed or loaded: runs leave the mice in their normal mode.
std::wstring MiceNotSwitchedLine(bool isChinese);
// The run's journal could not be made (`rowsKept` is 0 and nothing is retried), or its writes stopped
// after `rowsKept` strokes and go on once they get through (a full disk with room again); `reason`
// is the system's text.
std::wstring JournalStoppedLine(bool paused, std::size_t rowsKept, std::wstring_view reason, bool isChinese);

// The live gauge's texts for a reading of the session, its figures with the user's decimal
// separator. Until the session has the strokes an interval needs it waits, and says how many it has.
struct GaugeTexts {
  bool waiting = true;
  std::wstring figure;    // the leader and its median margin ("A 3.27 ms"); "even so far" while the interval holds 0
  std::wstring interval;  // "95%: 2.10 to 4.35 ms"
  std::wstring summary;   // "A faster in 38 of 50 · p = 0.0003"
};
GaugeTexts GaugeTextsFor(const click_race::GaugeReading& reading, bool isChinese, wchar_t decimalSeparator);
// p with two significant digits, "< 0.0001" below that.
std::wstring PValueText(const click_race::SignTest& test, wchar_t decimalSeparator);

// After every 20 valid strokes in one arrangement: strike the other way round. Without device
// attribution F3 tells the tool that the hands were swapped.
std::wstring SwapSuggestion(bool nowSwapped, bool byKey, bool isChinese);
// The saved session file: where it went, or why it could not be written.
std::wstring SavedLine(std::wstring_view fileName, bool isChinese);
// The self-check (F4): while it strikes, why it cannot start, and what it found.
std::wstring SelfCheckRunningLine(bool isChinese);
std::wstring SelfCheckNeedsNoRunLine(bool isChinese);
std::wstring SelfCheckLine(const click_race::SelfCheckResult& result, bool isChinese, wchar_t decimalSeparator);
// Presses that were a switch bouncing (chatter), per mouse.
std::wstring ChatterLine(std::uint32_t mouseA, std::uint32_t mouseB, bool isChinese);
// Ctrl+S during a run: rows whose devices were not known yet went into the file as pending.
std::wstring PendingRowsLine(std::size_t rows, bool isChinese);
std::wstring NothingToSaveLine(bool isChinese);
std::wstring SaveFailedText(std::wstring_view reason, bool isChinese);

}  // namespace shell
