// The race's side of the Linux program, without a file or a terminal: what the stamping core hands
// over goes into the race session as the window takes it, and the session gives the rows, the
// gauge's words, the journal's writes, the saved file and its page, worded as the window words them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "capture/stamping_core.h"
#include "click_race/race_session.h"
#include "reports/journal_rows.h"
#include "reports/session_page.h"
#include "texts/window_texts.h"

namespace terminal {

// The saved file's note: where the stamps come from and in which unit.
inline constexpr const wchar_t* kStampsNote =
    L"stamps: the kernel's evdev event times, CLOCK_MONOTONIC, in microseconds (1000000 ticks a second)";

class RaceDesk {
 public:
  using DeviceNamer = click_race::DeviceNamer;
  RaceDesk(shell::Language language, click_race::DeviceNamer deviceName)
      : language_(language), deviceName_(std::move(deviceName)) {}

  // One event of the core's hand-over, in order.
  void Take(const capture::StampedEvent& event);
  // Events of the run lost so far: the core's full hand-over and button changes a drop took.
  void Lost(std::uint64_t total);
  void SwapHands() { session_.SwapHands(); }
  void Stop();

  // After each batch of events: the journal's next write, when rows became final or changed.
  std::optional<click_race::JournalWrite> JournalNext();
  void JournalUnwritten(const click_race::JournalWrite& write) { journal_.Unwritten(write); }
  // How the run's journal stands after a write: `error` (an errno) 0 while every row gets through;
  // `writing` false when it has no file. The warnings, and the saved file's note, say it as the
  // window says it.
  void JournalKept(int error, bool writing) { journalError_ = error, journalWriting_ = writing; }
  // After which stroke the journal stopped and why, in `language`; empty while it keeps every row.
  std::wstring JournalTrouble(shell::Language language) const;
  // The suggestion to swap hands, in the window's words, once when it is due.
  std::optional<std::wstring> TakeSuggestion();

  bool Started() const { return started_; }
  const click_race::RaceSession& Session() const { return session_; }
  std::uint32_t ValidStrokes() const { return session_.Statistics().Whole().strokes; }
  std::vector<click_race::StrokeRow> Rows() const;
  click_race::CsvSummary Summary() const;
  std::string Csv() const;
  std::string Page(const click_race::DateTime& date) const;
  shell::GaugeTexts Gauge() const;
  // The gauge's texts on one line: the figure, then the interval and summary when there are.
  std::wstring VerdictLine() const;
  // Mouse A and mouse B, once the session has named them.
  std::wstring MiceLine() const;
  // Warnings as the window shows them: chatter and events lost.
  std::vector<std::wstring> Warnings() const;
  shell::Language WindowLanguage() const { return language_; }

 private:
  shell::Language language_;
  click_race::DeviceNamer deviceName_;
  click_race::RaceSession session_;
  click_race::JournalRows journal_;
  bool started_ = false;
  std::vector<std::int32_t> changed_;
  int journalError_ = 0;
  bool journalWriting_ = false;
};

}  // namespace terminal
