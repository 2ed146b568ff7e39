/*
 * Turns a race session and its readings into the words and figures the window shows. A table row
 * takes its number, verdict word, margin and tone from the stroke's judgement, and its mark from
 * the session's ledger entry, found by the stroke's 1-based number. The gauge view copies the
 * reading's figures beside their texts and puts each floor figure on a line of its own. Warnings
 * stack in a fixed order. The captions name the mice with their rates or say which mice still have
 * to move. Each function builds its result from its arguments alone and keeps nothing between
 * calls.
 */
#include "front/session_view.h"

#include "texts/number_text.h"
#include "texts/window_texts.h"

namespace front {

using namespace texts;  // the words

namespace {

// Stroke numbers are 1-based positions in the ledger. Zero, negative numbers and numbers past the
// end give null; for example, 5 with four entries gives null, which callers turn into no mark or
// empty cells.
const click_race::LedgerEntry* EntryOf(const click_race::RaceSession& session, std::int32_t number) {
  const auto& entries = session.Ledger().Entries();
  if (number < 1 || static_cast<std::size_t>(number) > entries.size()) return nullptr;
  return &entries[static_cast<std::size_t>(number) - 1];
}

// CollisionFailed breaks out of the switch to the return after it, so every verdict gets a tone.
texts::WordTone ToneOf(click_race::StrokeVerdict verdict) {
  switch (verdict) {
    case click_race::StrokeVerdict::LeftFaster:
      return texts::WordTone::LeftFaster;
    case click_race::StrokeVerdict::RightFaster:
      return texts::WordTone::RightFaster;
    case click_race::StrokeVerdict::CollisionFailed:
      break;
  }
  return texts::WordTone::CollisionFailed;
}

}  // namespace

texts::TableRow TableRowOf(const click_race::RaceSession& session, const click_race::Stroke& stroke,
                           ViewLanguage language) {
  const click_race::StrokeJudgement& judgement = stroke.judgement;
  texts::TableRow row;
  row.number = std::to_wstring(stroke.number);
  row.verdict = std::wstring(VerdictWord(judgement.verdict, language.words));
  // A failed collision has no difference to show, so its margin stays empty.
  if (judgement.verdict != click_race::StrokeVerdict::CollisionFailed)
    row.margin = MarginText(judgement.difference, language.separator);
  row.tone = ToneOf(judgement.verdict);
  // The mark is looked up by number, so a stroke the ledger does not hold yet gets an empty mark.
  row.mark = RowMarkOf(session, stroke.number, language);
  return row;
}

// A flag takes the place of the swapped mark. Only a complete entry is checked for being swapped.
std::wstring RowMarkOf(const click_race::RaceSession& session, std::int32_t number, ViewLanguage language) {
  const click_race::LedgerEntry* entry = EntryOf(session, number);
  if (!entry) return {};
  const std::wstring_view flag = FlagMark(entry->flags, language.words);
  if (!flag.empty()) return std::wstring(flag);
  // A row struck the other way round: its verdict's left is mouse B.
  if (entry->complete && session.Swapped(*entry)) return std::wstring(SwappedMark(language.words));
  return {};
}

std::vector<texts::RowMark> RowMarksOf(const click_race::RaceSession& session, std::span<const std::int32_t> numbers,
                                       ViewLanguage language) {
  std::vector<texts::RowMark> marks;
  marks.reserve(numbers.size());
  // One mark per number, in the order given, with numbers that have no mark included as empty
  // marks.
  for (const std::int32_t number : numbers) marks.push_back({number, RowMarkOf(session, number, language)});
  return marks;
}

std::vector<std::wstring> CopyColumnsOf(const click_race::RaceSession& session, std::size_t rows,
                                        ViewLanguage language) {
  std::vector<std::wstring> columns;
  columns.reserve(rows);
  for (std::size_t row = 0; row < rows; ++row) {
    const click_race::LedgerEntry* entry = EntryOf(session, static_cast<std::int32_t>(row + 1));
    if (!entry) {
      // Four empty cells, each led by a tab, as a row with devices would have, so pasted columns
      // still line up.
      columns.emplace_back(L"\t\t\t\t");
      continue;
    }
    columns.push_back(CopyColumns(session.Row(*entry), language.words));
  }
  return columns;
}

namespace {

// "polling alone: A 3.50 ms" as the gauge shows it beside the dial: the figure on a line of its own.
std::wstring BrokenAfterLabel(std::wstring text) {
  // The full-width colon keeps everything and gets a break after it. Otherwise ": " becomes ":\n",
  // dropping the space, so "polling alone: B 0.44 ms" becomes "polling alone:\nB 0.44 ms". Text
  // with neither colon, including empty text, comes back unchanged.
  if (const std::size_t colon = text.find(L"\uFF1A"); colon != std::wstring::npos) return text.insert(colon + 1, L"\n");
  if (const std::size_t colon = text.find(L": "); colon != std::wstring::npos) text.replace(colon, 2, L":\n");
  return text;
}

}  // namespace

texts::GaugeView GaugeViewOf(const click_race::GaugeReading& reading, ViewLanguage language) {
  // A default floor, whose three lines come out empty.
  return GaugeViewOf(reading, click_race::MouseFloor{}, language);
}

texts::GaugeView GaugeViewOf(const click_race::GaugeReading& reading, const click_race::MouseFloor& floor,
                             ViewLanguage language) {
  GaugeTexts texts = GaugeTextsFor(reading, language.words, language.separator);
  texts::GaugeView view;
  view.waiting = texts.waiting;
  // While waiting, the figures stay at 0 and only the texts are set. A missing margin also gives
  // 0.
  if (!texts.waiting) {
    view.marginMs = reading.marginMs.value_or(0.0);
    view.lowMs = reading.interval->lowMs;
    view.highMs = reading.interval->highMs;
  }
  view.figure = std::move(texts.figure);
  view.interval = std::move(texts.interval);
  view.summary = std::move(texts.summary);
  FloorTexts floorTexts = FloorTextsFor(floor, language.words, language.separator);
  view.pollingAlone = BrokenAfterLabel(std::move(floorTexts.pollingAlone));
  view.beyond = BrokenAfterLabel(std::move(floorTexts.beyond));
  view.needed = std::move(floorTexts.needed);
  return view;
}

// The order is mice not switched, journal, missed presses, dropped events, then chatter. Each
// warning appears only when it has something to say.
std::vector<std::wstring> WarningLines(const WarningFacts& facts, ViewLanguage language) {
  std::vector<std::wstring> warnings;
  if (!facts.miceSwitched) warnings.push_back(MiceNotSwitchedLine(language.words));
  if (facts.journal) {
    warnings.push_back(
        JournalStoppedLine(facts.journal->paused, facts.journal->rowsKept, facts.journal->reason, language.words));
  }
  if (facts.missedPresses > 0)
    warnings.push_back(MissedPressesLine(facts.missedPresses, facts.hookRestored, language.words));
  if (facts.droppedEvents > 0) warnings.push_back(DroppedEventsLine(facts.droppedEvents, language.words));
  // Either count alone is enough, and both are passed, so "A 2, B 0" is shown.
  if (facts.chatter.a + facts.chatter.b > 0)
    warnings.push_back(ChatterLine(facts.chatter.a, facts.chatter.b, language.words));
  return warnings;
}

namespace {

std::wstring IdsOf(const click_race::RaceSession& session, click_race::DeviceIndex device) {
  const std::wstring text = session.DeviceText(device);
  // A device without text shows as "?".
  return text.empty() ? std::wstring(L"?") : text;
}

}  // namespace

std::wstring MiceCaptionOf(const click_race::RaceSession& session, const click_race::MouseFloor& floor,
                           ViewLanguage language, bool measuring) {
  const click_race::MouseNaming& naming = session.Ledger().Naming();
  // A full-width space in Chinese, three spaces otherwise.
  const std::wstring gap = language.words == Language::Chinese ? L"　" : L"   ";
  // Until both the floor and the session have named the mice, the caption gives only the measured
  // rates and the advice.
  if (!floor.named || !naming.Named()) {
    std::wstring line;
    if (!floor.measured.empty()) line = MeasuredRatesLine(floor.measured, language.words);
    // With two rates measured, or a front end that does not measure, there is no advice. With one
    // rate, the caption is "Report rates: 1000 Hz", the gap, then the one-more-mouse advice.
    if (floor.measuredMice >= 2 || !measuring) return line;
    if (!line.empty()) line += gap;
    return line + MoveToMeasureLine(floor.measuredMice == 0 ? RateWanted::EachMouse : RateWanted::OneMoreMouse,
                                    language.words);
  }
  // The device's ids, then the rate if it is known.
  const auto named = [&](click_race::DeviceIndex device, const std::optional<click_race::ReportRate>& rate) {
    return IdsOf(session, device) + (rate ? L" " + RateText(*rate, language.words) : std::wstring());
  };
  std::wstring line = MiceLine(named(naming.A(), floor.a), named(naming.B(), floor.b), language.words);
  // The advice names whichever mice still lack a rate.
  if (measuring && (!floor.a || !floor.b)) {
    const RateWanted wanted = !floor.a && !floor.b ? RateWanted::BothMice
                              : !floor.a           ? RateWanted::MouseA
                                                   : RateWanted::MouseB;
    line += gap + MoveToMeasureLine(wanted, language.words);
  }
  return line;
}

std::wstring SavedCaptionOf(const click_race::RaceSession& session, std::wstring_view fileName, ViewLanguage language) {
  std::wstring line = SavedLine(fileName, language.words);
  // Strokes still waiting for their devices went into the file as they are: say so.
  if (const std::size_t pending = session.PendingRows()) line += L"  " + PendingRowsLine(pending, language.words);
  return line;
}

}  // namespace front
