// Every text and picture name of the window in both interface languages: captions, hints, the
// verdict words, flag words, the lines under the pictures, the gauge's texts and the messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "click_race/mouse_rates.h"
#include "click_race/self_check.h"
#include "click_race/session_statistics.h"
#include "click_race/stroke_devices.h"
#include "click_race/stroke_judge.h"
#include "click_race/stroke_row.h"
#include "texts/language.h"

namespace texts {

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
const UiTexts& TextsFor(Language language);

// The word the results table shows for a verdict.
std::wstring_view VerdictWord(click_race::StrokeVerdict verdict, Language language);

// A stroke that cannot count: the short mark its row shows (one mouse on both buttons wins over an
// injected press), and every flag in words, as Ctrl+C gives them. Empty when nothing is flagged.
std::wstring_view FlagMark(click_race::StrokeFlags flags, Language language);
// The mark of a row struck with the hands swapped (A's right against B's left).
std::wstring_view SwappedMark(Language language);
std::wstring FlagWords(click_race::StrokeFlags flags, Language language);
// The flags of words FlagWords gives in either language; nothing for any other text.
std::optional<click_race::StrokeFlags> FlagsOfWords(std::wstring_view words);
// Why a stroke counts or not: "yes", or why it is not in the statistics. The English words are
// the session file's "counted" column, which files are read back by: they never change.
std::wstring_view CountedReason(click_race::Counted counted, Language language);

// A stroke's margin as the table and the session file show it: "3.2 ms", with `decimalSeparator`.
std::wstring MarginText(double difference, wchar_t decimalSeparator);
// The mouse that pressed first as the file and the copied table name it: "A", "B", or nothing.
std::wstring_view FasterWord(click_race::FasterMouse faster);
// A device's text in a cell of the copied table: an unpaired surrogate as U+FFFD, tabs and line
// breaks as spaces.
std::wstring DeviceCell(std::wstring_view device);
// The columns Ctrl+C gives after a row's three cells, each led by a tab: the two devices, the flags
// in words and the mouse that was faster.
std::wstring CopyColumns(const click_race::StrokeRow& row, Language language);

// Which device is mouse A and which mouse B, each as "vendor:product".
std::wstring MiceLine(std::wstring_view mouseA, std::wstring_view mouseB, Language language);
// A mouse's report rate beside its name: the nominal rate when the measured one stands for one,
// else the measured figure rounded ("1000 Hz", "1733 Hz"); "(changed)" when the mouse changed its
// rate while it was measured.
std::wstring RateText(const click_race::ReportRate& rate, Language language);
// The rates of the mice measured before A and B are named, in the order they first reported:
// "Report rates: 1000 Hz, 500 Hz".
std::wstring MeasuredRatesLine(const std::vector<click_race::ReportRate>& rates, Language language);
// Whose report rate is still to be measured: one named mouse or both, or, before the mice are
// named, every mouse or one more.
enum class RateWanted { MouseA, MouseB, BothMice, EachMouse, OneMoreMouse };
std::wstring MoveToMeasureLine(RateWanted wanted, Language language);
// What the mice's report rates say of the session, for the gauge: the median margin polling alone
// gives and what lies beyond it ("polling alone: B 0.44 ms", "beyond polling: A 0.31 ms"), each named after
// the mouse it favours; and how many more strokes would decide ("about 40 more strokes to decide",
// "even within polling"). Empty while there is nothing to say.
struct FloorTexts {
  std::wstring pollingAlone;    // "polling alone: B 0.44 ms"
  std::wstring beyond;          // "beyond polling: A 0.31 ms"
  std::wstring beyondInterval;  // "95%: -0.20 to 0.90 ms": what the page adds to it
  std::wstring needed;
};
FloorTexts FloorTextsFor(const click_race::MouseFloor& floor, Language language, wchar_t decimalSeparator);
// Presses that raw input saw and the hook did not; whether the hook could be put back.
std::wstring MissedPressesLine(std::uint64_t count, bool hookRestored, Language language);
// Presses, strokes or raw button-downs lost because the window fell behind the stamping thread.
std::wstring DroppedEventsLine(std::uint64_t count, Language language);
// F1 could not start a run; `reason` is the system's text, if any.
enum class RunFailure { NoStampingThread, NoHook, PinOffScreen };
std::wstring RunNotStartedText(RunFailure failure, std::wstring_view reason, Language language);
// The window moved, was minimised or the display changed during a run: the run was stopped.
std::wstring RunStoppedLine(Language language);
// The device library could not be deployed or loaded: runs leave the mice in their normal mode.
std::wstring MiceNotSwitchedLine(Language language);
// The run's journal could not be made (`rowsKept` is 0 and nothing is retried), or its writes stopped
// after `rowsKept` strokes and go on once they get through (a full disk with room again); `reason`
// is the system's text.
std::wstring JournalStoppedLine(bool paused, std::size_t rowsKept, std::wstring_view reason, Language language);

// The live gauge's texts for a reading of the session, its figures with the user's decimal
// separator. Until the session has the strokes an interval needs it waits, and says how many it has.
struct GaugeTexts {
  bool waiting = true;
  std::wstring figure;    // the leader and its median margin ("A 3.27 ms"); "even so far" while the interval holds 0
  std::wstring interval;  // "95%: 2.10 to 4.35 ms"
  std::wstring summary;   // "A faster in 38 of 50 · p = 0.0003"
};
GaugeTexts GaugeTextsFor(const click_race::GaugeReading& reading, Language language, wchar_t decimalSeparator);
// p with two significant digits, "< 0.0001" below that.
std::wstring PValueText(const click_race::SignTest& test, wchar_t decimalSeparator);

// After every 20 valid strokes in one arrangement: strike the other way round. Without device
// attribution F3 tells the tool that the hands were swapped.
std::wstring SwapSuggestion(bool nowSwapped, bool byKey, Language language);
// The saved session file: where it went, or why it could not be written.
std::wstring SavedLine(std::wstring_view fileName, Language language);
// The self-check (F4): while it strikes, why it cannot start, and what it found.
std::wstring SelfCheckRunningLine(Language language);
std::wstring SelfCheckNeedsNoRunLine(Language language);
std::wstring SelfCheckLine(const click_race::SelfCheckResult& result, Language language, wchar_t decimalSeparator);
// Presses that were a switch bouncing (chatter), per mouse.
std::wstring ChatterLine(std::uint32_t mouseA, std::uint32_t mouseB, Language language);
// Ctrl+S during a run: rows whose devices were not known yet went into the file as pending.
std::wstring PendingRowsLine(std::size_t rows, Language language);
std::wstring NothingToSaveLine(Language language);
std::wstring SaveFailedText(std::wstring_view reason, Language language);

}  // namespace texts
