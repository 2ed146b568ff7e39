// The race's side of the Linux program, without a file or a terminal: what the stamping core hands
// over goes into the race session as the window feeds it, and the session gives the rows, the
// gauge's words, the mice, the warnings, the saved file and its page, from the window's session view.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "capture/stamping_core.h"
#include "click_race/race_session.h"
#include "front/run_keeper.h"
#include "front/session_view.h"
#include "reports/session_page.h"
#include "texts/window_texts.h"

namespace terminal {

// The saved file's note: where the stamps come from and in which unit.
inline constexpr const wchar_t* kStampsNote =
    L"stamps: the kernel's evdev event times, CLOCK_MONOTONIC, in microseconds (1000000 ticks a second)";

class RaceDesk {
 public:
  using DeviceNamer = click_race::DeviceNamer;
  RaceDesk(texts::Language language, click_race::DeviceNamer deviceName)
      : language_(language), deviceName_(std::move(deviceName)) {}

  // One event of the core's hand-over, in order.
  void Take(const capture::StampedEvent& event);
  // Events of the run lost so far: the core's full hand-over and button changes a drop took.
  void Lost(std::uint64_t total);
  void SwapHands() { session_.SwapHands(); }
  void Stop();

  // After each batch of events: the rows that became final or changed, for the run's keeping.
  std::vector<std::int32_t> TakeChangedRows() { return session_.TakeChangedRows(); }
  // Where the run's journal stopped and why, for the saved file's note; empty while it keeps every row.
  void JournalNote(std::wstring note) { journalNote_ = std::move(note); }
  // The suggestion to swap hands, in the window's words, once when it is due.
  std::optional<std::wstring> TakeSuggestion();

  bool Started() const { return started_; }
  const click_race::RaceSession& Session() const { return session_; }
  std::uint32_t ValidStrokes() const { return session_.Statistics().Whole().strokes; }
  std::vector<click_race::StrokeRow> Rows() const;
  reports::CsvSummary Summary() const;
  std::string Csv() const;
  std::string Page(const reports::DateTime& date) const;
  texts::GaugeTexts Gauge() const;
  // The gauge's texts on one line: the figure, then the interval and summary when there are.
  std::wstring VerdictLine() const;
  // What polling alone explains of the margin, what lies beyond it and how many more strokes would
  // decide, each on a line of its own; none while the mice's report rates are unknown (the Linux
  // reader measures none yet).
  std::vector<std::wstring> PollingLines() const;
  // Mouse A and mouse B, once the session has named them.
  std::wstring MiceLine() const;
  // Warnings as the window shows them: the run's journal stopped (`journalReason` the system's
  // text), events lost, chatter. No hook here: nothing of presses it missed.
  std::vector<std::wstring> Warnings(const front::JournalOutcome& journal, const std::wstring& journalReason) const;
  // The table as the window's rows give it: column heads, then a row of cells a stroke.
  std::vector<std::vector<std::wstring>> Table() const;
  texts::Language WindowLanguage() const { return language_; }

 private:
  texts::Language language_;
  click_race::DeviceNamer deviceName_;
  click_race::RaceSession session_;
  bool started_ = false;
  click_race::MouseFloor Floor() const;
  front::ViewLanguage View() const { return {language_, L'.'}; }
  std::wstring journalNote_;
};

}  // namespace terminal
