// What the window shows of a race session, worded in the interface language: the results table's
// rows and their marks, the gauge, the warnings line and the lines under the pictures. Pure: the
// window hands these to its widgets and labels and decides nothing of what they say.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "click_race/mouse_rates.h"
#include "click_race/race_session.h"
#include "click_race/session_statistics.h"
#include "texts/gauge_view.h"
#include "texts/language.h"
#include "texts/table_row.h"

namespace front {

// The interface language and the user's decimal separator, decided once when the window opens.
struct ViewLanguage {
  texts::Language words = texts::Language::English;
  wchar_t separator = L'.';
};

// The stroke's row as the table shows it; its mark from the session's entry of it, once the
// session has the stroke.
texts::TableRow TableRowOf(const click_race::RaceSession& session, const click_race::Stroke& stroke,
                           ViewLanguage language);
// The short mark of stroke `number`'s row: a flag that keeps it from counting, else whether it was
// struck the other way round; empty for none.
std::wstring RowMarkOf(const click_race::RaceSession& session, std::int32_t number, ViewLanguage language);
std::vector<texts::RowMark> RowMarksOf(const click_race::RaceSession& session, std::span<const std::int32_t> numbers,
                                       ViewLanguage language);
// What Ctrl+C adds after each of the table's first `rows` rows: the devices (vendor:product) of the
// stroke's two presses, its flags and the mouse that was faster, each led by a tab.
std::vector<std::wstring> CopyColumnsOf(const click_race::RaceSession& session, std::size_t rows,
                                        ViewLanguage language);

texts::GaugeView GaugeViewOf(const click_race::GaugeReading& reading, ViewLanguage language);
// With the lines the mice's report rates give beneath the session's.
texts::GaugeView GaugeViewOf(const click_race::GaugeReading& reading, const click_race::MouseFloor& floor,
                             ViewLanguage language);

// What the warnings line may have to say: none of it passes without a word.
struct WarningFacts {
  bool miceSwitched = true;  // the device library is loaded
  struct JournalTrouble {
    bool paused;           // its writes stopped and are tried again
    std::size_t rowsKept;  // what it holds of the run
    std::wstring reason;   // the system's text
  };
  std::optional<JournalTrouble> journal;
  std::uint64_t missedPresses = 0;  // raw button-downs the hook never saw
  bool hookRestored = true;         // the hook was put back the last time it was tried
  std::uint64_t droppedEvents = 0;  // lost to a full hand-over
  click_race::ChatterCounts chatter;
};
// The warnings line's warnings, in the order they stack; none when all is well.
std::vector<std::wstring> WarningLines(const WarningFacts& facts, ViewLanguage language);

// Which device is mouse A and which B, once the session has named them, each with its report rate,
// and what to do for a rate still unknown; before they are named, the rates measured so far and
// how many mice still have to be moved to measure theirs. A front end that measures no rates
// (`measuring` false) gives no advice to move a mouse.
std::wstring MiceCaptionOf(const click_race::RaceSession& session, const click_race::MouseFloor& floor,
                           ViewLanguage language, bool measuring = true);
// The session was saved as `fileName`; strokes still waiting for their devices went in as they were.
std::wstring SavedCaptionOf(const click_race::RaceSession& session, std::wstring_view fileName, ViewLanguage language);

}  // namespace front
