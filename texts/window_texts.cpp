/*
 * Turns the program's measurements and states into the window's words, in English or Chinese. It
 * covers the static title texts, the verdict and flag words, the copied table's columns, the
 * report rates, the gauge's figure and summary, the polling floor's notes and the status lines.
 * Every function is stateless and takes the language. Those that print decimals also take the
 * separator the caller read from the user's settings, so the same value reads "0.31" or "0,31".
 * FlagWords writes flag cells from the kFlagWords table, and FlagsOfWords parses only text in that
 * exact form back into flags, in either language.
 */
#include "texts/window_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <optional>

#include "base/text.h"
#include "texts/app_version.h"
#include "texts/number_text.h"

namespace texts {
namespace {

// Any language other than Chinese gets the English words throughout this file.
bool Chinese(Language language) { return language == Language::Chinese; }

// "95%: 2.10 to 4.35 ms"
std::wstring IntervalText(double lowMs, double highMs, Language language, wchar_t decimalSeparator) {
  // Each bound is printed with two decimals and the given separator.
  return L"95%: " + texts::FormatFixed(lowMs, 2, decimalSeparator) + (Chinese(language) ? L" 至 " : L" to ") +
         texts::FormatFixed(highMs, 2, decimalSeparator) + L" ms";
}

}  // namespace

// Both tables are function-local statics, built once at the first call and returned by reference,
// so a caller may keep the reference. The version macro is joined to the preceding literal at
// compile time, so it must expand to a string literal.
const UiTexts& TextsFor(Language language) {
  // The title and the key hints are in simplified script (as the picture's own hints are), the
  // table's and the notes' words below in traditional script. The mix is deliberate: these are the
  // words the tool's users already know, each as they have always read it; none is to be made to
  // match the other script.
  static const UiTexts kChinese{L"测试鼠标击发速度",
                                L"Bitmap_Chinese",
                                L"Bitmap_Cancel",
                                L"F1键：开始测试",
                                L"F2键：停止测试",
                                L"ESC键：离开测试程式",
                                L"版本：" CLICK_RACE_VERSION,
                                L"https://www.sarnevo.example/zh/"};
  static const UiTexts kEnglish{L"Sarnevo",
                                L"Bitmap_English",
                                L"Bitmap_Cancel2",
                                L"F1: Start",
                                L"F2: Stop",
                                L"ESC: Exit Software",
                                L"Version:" CLICK_RACE_VERSION,
                                L"https://www.sarnevo.example/en/"};
  return Chinese(language) ? kChinese : kEnglish;
}

// English names the mouse letter, while Chinese names the left or right button. CollisionFailed
// and any value outside the enum both reach the final return, so the switch needs no default.
std::wstring_view VerdictWord(click_race::StrokeVerdict verdict, Language language) {
  using click_race::StrokeVerdict;
  switch (verdict) {
    case StrokeVerdict::LeftFaster:
      return Chinese(language) ? L"左鍵較快" : L"A";
    case StrokeVerdict::RightFaster:
      return Chinese(language) ? L"右鍵較快" : L"B";
    case StrokeVerdict::CollisionFailed:
      break;
  }
  return Chinese(language) ? L"碰撞失敗" : L"Failed";
}

// Only one short mark fits beside a row's number. When several flags are set, the first in this
// order wins: beforeRun, chatter, sameDevice, injected, otherDevice. For example, chatter with
// injected shows "chat.". No flag gives an empty view, which a row treats as no mark.
std::wstring_view FlagMark(click_race::StrokeFlags flags, Language language) {
  if (flags.beforeRun) return Chinese(language) ? L"開始前" : L"early";
  if (flags.chatter) return Chinese(language) ? L"連擊" : L"chat.";
  if (flags.sameDevice) return Chinese(language) ? L"同鼠" : L"same";
  if (flags.injected) return Chinese(language) ? L"模擬" : L"inj.";
  if (flags.otherDevice) return Chinese(language) ? L"他鼠" : L"other";
  return {};
}

std::wstring_view SwappedMark(Language language) { return Chinese(language) ? L"換手" : L"swap"; }

// The flags' words in the order FlagWords lists them, and what separates them.
struct FlagWord {
  bool click_race::StrokeFlags::*flag;
  const wchar_t* chinese;
  const wchar_t* english;
};
// FlagWords writes the words in this row order, and FlagsOfWords accepts only that order. It
// differs from FlagMark's priority.
constexpr FlagWord kFlagWords[] = {
    {&click_race::StrokeFlags::sameDevice, L"同一滑鼠", L"same mouse"},
    {&click_race::StrokeFlags::injected, L"模擬點擊", L"injected"},
    {&click_race::StrokeFlags::otherDevice, L"非滑鼠A或B", L"not mouse A or B"},
    {&click_race::StrokeFlags::beforeRun, L"一鍵按於開始前", L"a press before the start"},
    {&click_race::StrokeFlags::chatter, L"按鍵連擊", L"switch chatter"},
};
// FlagsOfWords splits on these same separators, so no flag word may contain its language's
// separator.
std::wstring_view FlagSeparator(Language language) { return Chinese(language) ? L"、" : L"; "; }

// Joins the words of the set flags in table order. For example, sameDevice with chatter in English
// gives "same mouse; switch chatter". No set flag gives an empty string.
std::wstring FlagWords(click_race::StrokeFlags flags, Language language) {
  std::wstring words;
  for (const FlagWord& word : kFlagWords) {
    if (!(flags.*word.flag)) continue;
    if (!words.empty()) words += FlagSeparator(language);
    words += Chinese(language) ? word.chinese : word.english;
  }
  return words;
}

// Tries English first, then Chinese. Each attempt splits the text at that language's separator and
// sets the flag whose word matches each piece; one unknown piece abandons the attempt. Text naming
// every piece correctly can still fail the final comparison with FlagWords. Examples are a word
// given twice, words out of table order, or a trailing separator: "same mouse; " parses as
// sameDevice, but it is rejected because FlagWords writes "same mouse".
std::optional<click_race::StrokeFlags> FlagsOfWords(std::wstring_view words) {
  for (const Language language : {Language::English, Language::Chinese}) {
    click_race::StrokeFlags flags;
    std::wstring_view rest = words;
    bool known = true;
    while (known && !rest.empty()) {
      const std::size_t end = rest.find(FlagSeparator(language));
      const std::wstring_view word = rest.substr(0, end);
      // With no separator left, this piece is the last one, and rest becomes empty, which ends the
      // loop.
      rest = end == std::wstring_view::npos ? std::wstring_view() : rest.substr(end + FlagSeparator(language).size());
      known = false;
      for (const FlagWord& flag : kFlagWords) {
        if (word != (Chinese(language) ? flag.chinese : flag.english)) continue;
        flags.*flag.flag = true;
        known = true;
      }
    }
    // known is still true here only if every piece matched some word.
    if (known && FlagWords(flags, language) == words) return flags;
  }
  return std::nullopt;
}

// The Chinese reasons for Failed, BeforeRun, Injected, SameMouse and Chatter reuse the verdict and
// flag words above, so the columns agree. OtherDevice and any value outside the enum share the
// last return.
std::wstring_view CountedReason(click_race::Counted counted, Language language) {
  using click_race::Counted;
  const bool chinese = Chinese(language);
  switch (counted) {
    case Counted::Yes:
      return chinese ? L"計入" : L"yes";
    case Counted::Pending:
      return chinese ? L"尚待裝置確認" : L"pending";
    case Counted::Chatter:
      return chinese ? L"按鍵連擊" : L"chatter";
    case Counted::Failed:
      return chinese ? L"碰撞失敗" : L"failed";
    case Counted::BeforeRun:
      return chinese ? L"一鍵按於開始前" : L"before run";
    case Counted::Injected:
      return chinese ? L"模擬點擊" : L"injected";
    case Counted::SameMouse:
      return chinese ? L"同一滑鼠" : L"same mouse";
    case Counted::OtherDevice:
      break;
  }
  return chinese ? L"非滑鼠A對滑鼠B" : L"other device";
}

std::wstring MarginText(double difference, wchar_t decimalSeparator) {
  return texts::FormatDifference(difference, decimalSeparator) + L" ms";
}

// Unknown yields an empty view, which leaves the copied row's last cell empty.
std::wstring_view FasterWord(click_race::FasterMouse faster) {
  switch (faster) {
    case click_race::FasterMouse::A:
      return L"A";
    case click_race::FasterMouse::B:
      return L"B";
    case click_race::FasterMouse::Unknown:
      break;
  }
  return {};
}

// A device's text in a cell of the copied table: as the files write it (an unpaired surrogate as
// U+FFFD), a tab or line break as a space, since those end a cell or a row.
std::wstring DeviceCell(std::wstring_view device) {
  std::wstring cell = base::Utf16(base::Utf8(device));
  std::replace_if(
      cell.begin(), cell.end(), [](wchar_t c) { return c == L'\t' || c == L'\r' || c == L'\n'; }, L' ');
  return cell;
}

// Begins with a tab because these columns follow cells the caller has already written. Then, one
// tab apart, come the left device, the right device, the flag words and the faster mouse. The flag
// cell is in FlagWords' form, so FlagsOfWords can read it back.
std::wstring CopyColumns(const click_race::StrokeRow& row, Language language) {
  return L"\t" + DeviceCell(row.leftDevice) + L"\t" + DeviceCell(row.rightDevice) + L"\t" +
         FlagWords(row.flags, language) + L"\t" + std::wstring(FasterWord(row.faster));
}

// Chinese puts a full-width space between the two mice, and English uses three spaces.
std::wstring MiceLine(std::wstring_view mouseA, std::wstring_view mouseB, Language language) {
  if (Chinese(language)) return L"滑鼠A：" + std::wstring(mouseA) + L"　滑鼠B：" + std::wstring(mouseB);
  return L"Mouse A: " + std::wstring(mouseA) + L"   Mouse B: " + std::wstring(mouseB);
}

std::wstring RateText(const click_race::ReportRate& rate, Language language) {
  const double hz = rate.nominalHz ? *rate.nominalHz : std::round(rate.measuredHz);
  std::wstring text = texts::FormatFixed(hz, 0, L'.') + L" Hz";
  if (rate.changed) text += Chinese(language) ? L"（已變動）" : L" (changed)";
  return text;
}

// Rates appear in the vector's order. An empty vector leaves only the label.
std::wstring MeasuredRatesLine(const std::vector<click_race::ReportRate>& rates, Language language) {
  std::wstring line = Chinese(language) ? L"回報率：" : L"Report rates: ";
  for (std::size_t i = 0; i < rates.size(); ++i) {
    if (i > 0) line += Chinese(language) ? L"、" : L", ";
    line += RateText(rates[i], language);
  }
  return line;
}

// EachMouse and any value outside the enum share the final sentence.
std::wstring MoveToMeasureLine(RateWanted wanted, Language language) {
  switch (wanted) {
    case RateWanted::MouseA:
      return Chinese(language) ? L"請移動滑鼠A兩秒以測量其回報率" : L"move mouse A for two seconds to measure its rate";
    case RateWanted::MouseB:
      return Chinese(language) ? L"請移動滑鼠B兩秒以測量其回報率" : L"move mouse B for two seconds to measure its rate";
    case RateWanted::BothMice:
      return Chinese(language) ? L"請分別移動滑鼠A與B各兩秒以測量回報率"
                               : L"move mice A and B for two seconds each to measure their rates";
    case RateWanted::OneMoreMouse:
      return Chinese(language) ? L"請再移動另一隻滑鼠兩秒以測量其回報率"
                               : L"move one more mouse for two seconds to measure its report rate";
    case RateWanted::EachMouse:
      break;
  }
  return Chinese(language) ? L"請將每隻滑鼠各移動兩秒以測量回報率"
                           : L"move each mouse for two seconds to measure its report rate";
}

namespace {

// A margin in A's favour named after the mouse it favours, as the gauge's figure names its leader:
// "A 0.31 ms", "滑鼠B快 0.44 ms"; "even" when it shows as zero.
std::wstring FavouredText(double marginOfA, Language language, wchar_t decimalSeparator) {
  // The test below compares the printed text, not the number, so -0.004 prints as "0.00" and reads
  // "even" rather than "B 0.00 ms". A positive margin names A, and a negative one names B.
  const std::wstring shown = texts::FormatFixed(std::fabs(marginOfA), 2, decimalSeparator);
  if (shown == texts::FormatFixed(0.0, 2, decimalSeparator)) return Chinese(language) ? L"平手" : L"even";
  const wchar_t* mouse = marginOfA > 0 ? L"A" : L"B";
  return (Chinese(language) ? std::wstring(L"滑鼠") + mouse + L"快 " : std::wstring(mouse) + L" ") + shown + L" ms";
}

}  // namespace

// The polling and beyond texts are filled only when pollingAloneMs is present, so a beyond reading
// without it stays unworded. needed is set for two states only: More gives a count, as in "about 1
// more stroke to decide" (singular only for 1), and EvenWithinPolling gives its sentence. Any
// other state leaves needed as FloorTexts starts it.
FloorTexts FloorTextsFor(const click_race::MouseFloor& floor, Language language, wchar_t decimalSeparator) {
  using State = click_race::StrokesStillNeeded::State;
  FloorTexts texts;
  if (floor.pollingAloneMs) {
    texts.pollingAlone = (Chinese(language) ? L"輪詢本身：" : L"polling alone: ") +
                         FavouredText(*floor.pollingAloneMs, language, decimalSeparator);
    if (floor.beyond) {
      texts.beyond = (Chinese(language) ? L"輪詢以外：" : L"beyond polling: ") +
                     FavouredText(floor.beyond->medianMs, language, decimalSeparator);
      texts.beyondInterval = IntervalText(floor.beyond->lowMs, floor.beyond->highMs, language, decimalSeparator);
    }
  }
  if (floor.still.state == State::More) {
    const std::wstring more = std::to_wstring(floor.still.more);
    texts.needed =
        Chinese(language)
            ? L"約再 " + more + L" 次撞擊可分勝負"
            : L"about " + more + (floor.still.more == 1 ? L" more stroke to decide" : L" more strokes to decide");
  } else if (floor.still.state == State::EvenWithinPolling) {
    texts.needed = Chinese(language) ? L"在輪詢誤差內平手" : L"even within polling";
  }
  return texts;
}

// English is singular only for a count of 1. hookRestored picks whether the line reports the hook
// put back or not.
std::wstring MissedPressesLine(std::uint64_t count, bool hookRestored, Language language) {
  if (Chinese(language)) {
    return L"漏接 " + std::to_wstring(count) +
           (hookRestored ? L" 次按鍵，已重新安裝滑鼠攔截" : L" 次按鍵，無法重新安裝滑鼠攔截");
  }
  return std::to_wstring(count) + (count == 1 ? L" press missed" : L" presses missed") +
         (hookRestored ? L": hook reinstalled" : L": the hook could not be put back");
}

// English uses the singular for one event and the plural otherwise.
std::wstring DroppedEventsLine(std::uint64_t count, Language language) {
  if (Chinese(language)) return L"視窗處理不及，遺失 " + std::to_wstring(count) + L" 筆按鍵事件";
  return std::to_wstring(count) + (count == 1 ? L" input event lost" : L" input events lost") +
         L": the window fell behind";
}

std::wstring RunStoppedLine(Language language) {
  return Chinese(language) ? L"視窗或螢幕已變動，測試已停止" : L"Test stopped: the window or the display changed";
}

std::wstring MiceNotSwitchedLine(Language language) {
  return Chinese(language) ? L"滑鼠未切換到測試模式" : L"Mice not switched to test mode";
}

// When paused, the line names the last stroke kept and says the file catches up once writing works
// again. Otherwise it says the strokes are not kept in a file, with the reason.
std::wstring JournalStoppedLine(bool paused, std::size_t rowsKept, std::wstring_view reason, Language language) {
  const std::wstring why(reason);
  if (!paused) {
    return Chinese(language) ? L"測試記錄無法自動存檔：" + why : L"Strokes not kept in a file: " + why;
  }
  const std::wstring kept = std::to_wstring(rowsKept);
  if (Chinese(language)) return L"自動存檔停在第 " + kept + L" 次撞擊（" + why + L"），可寫入後自動補齊";
  return L"Run file stopped after stroke " + kept + L" (" + why + L"): it catches up once it can write";
}

// Any failure other than the two named ones, including values outside the enum, gets the hook
// sentence. A non-empty reason is added on its own line below.
std::wstring RunNotStartedText(RunFailure failure, std::wstring_view reason, Language language) {
  std::wstring text;
  if (failure == RunFailure::NoStampingThread) {
    text = Chinese(language) ? L"無法啟動計時執行緒，測試未開始。"
                             : L"The timing thread could not be started: no test was started.";
  } else if (failure == RunFailure::PinOffScreen) {
    text = Chinese(language)
               ? L"視窗的打點位置不在螢幕上，請將視窗移回螢幕內再開始測試。"
               : L"The window's strike point is off the screen: move the window onto the screen and start again.";
  } else {
    text = Chinese(language) ? L"無法安裝滑鼠攔截，測試未開始。"
                             : L"The mouse hook could not be installed: no test was started.";
  }
  if (!reason.empty()) text += L"\n" + std::wstring(reason);
  return text;
}

std::wstring PValueText(const click_race::SignTest& test, wchar_t decimalSeparator) {
  // Below 10^-4 the value prints as a bound built with the caller's separator, e.g. "< 0,0001"
  // with a comma. Otherwise it prints two significant digits after "= ".
  if (test.log10PValue < -4.0) return L"< 0" + std::wstring(1, decimalSeparator) + L"0001";
  return L"= " + texts::FormatSignificant(test.pValue, 2, decimalSeparator);
}

GaugeTexts GaugeTextsFor(const click_race::GaugeReading& reading, Language language, wchar_t decimalSeparator) {
  const auto fixed2 = [decimalSeparator](double value) { return texts::FormatFixed(value, 2, decimalSeparator); };
  GaugeTexts texts;
  const std::uint32_t needed = click_race::kMinimumStrokesForInterval;
  // Without both an interval and a margin, the gauge waits. The stroke count is capped at the
  // needed count, so extra strokes never show a count above needed.
  if (!reading.interval || !reading.marginMs) {
    const std::wstring count = std::to_wstring(std::min(reading.strokes, needed));
    texts.figure = Chinese(language) ? L"等待中" : L"waiting";
    texts.summary = Chinese(language) ? L"有效撞擊 " + count + L"／" + std::to_wstring(needed) + L" 次"
                                      : count + L" of " + std::to_wstring(needed) + L" valid strokes";
    return texts;
  }
  texts.waiting = false;
  // The figure names the mouse ahead: the one with more wins, else the one the median favours. While
  // the interval holds zero either mouse may still be ahead, and a figure would read as a verdict.
  const double margin = *reading.marginMs;
  const std::wstring shown = fixed2(std::fabs(margin));
  // An interval from -0.20 to 0.50 holds zero, so the figure reads "even so far" whatever the
  // median. Only when zero lies outside does a mouse get named. Even then, a margin that prints as
  // 0.00 reads "even".
  if (reading.interval->lowMs <= 0 && reading.interval->highMs >= 0) {
    texts.figure = Chinese(language) ? L"目前平手" : L"even so far";
  } else if (shown == fixed2(0.0)) {
    texts.figure = Chinese(language) ? L"平手" : L"even";
  } else {
    const bool aAhead = reading.leader ? *reading.leader == click_race::Mouse::A : margin > 0;
    const wchar_t* ahead = aAhead ? L"A" : L"B";
    texts.figure =
        (Chinese(language) ? std::wstring(L"滑鼠") + ahead + L"快 " : std::wstring(ahead) + L" ") + shown + L" ms";
  }
  texts.interval = IntervalText(reading.interval->lowMs, reading.interval->highMs, language, decimalSeparator);
  // The p part appears only when a sign test exists, set off by a middle dot.
  const std::wstring p = reading.signTest ? L" · p " + PValueText(*reading.signTest, decimalSeparator) : std::wstring();
  const std::wstring of = std::to_wstring(reading.strokes);
  // With no leader, the summary gives only the total stroke count, e.g. "A and B even in 40".
  if (!reading.leader) {
    texts.summary = (Chinese(language) ? L"滑鼠A與B不分勝負，共 " + of + L" 次" : L"A and B even in " + of) + p;
  } else {
    const wchar_t* mouse = *reading.leader == click_race::Mouse::A ? L"A" : L"B";
    const std::wstring wins = std::to_wstring(reading.leaderWins);
    texts.summary = (Chinese(language) ? std::wstring(L"滑鼠") + mouse + L"較快：" + of + L" 次中 " + wins + L" 次"
                                       : std::wstring(mouse) + L" faster in " + wins + L" of " + of) +
                    p;
  }
  return texts;
}

// nowSwapped picks which pairing the user is asked to play next, and byKey adds the F3 hint.
std::wstring SwapSuggestion(bool nowSwapped, bool byKey, Language language) {
  std::wstring text;
  if (Chinese(language)) {
    text = nowSwapped ? L"請換手：A 左鍵對 B 右鍵" : L"請換手：A 右鍵對 B 左鍵";
    if (byKey) text += L"（按 F3）";
  } else {
    text = nowSwapped ? L"Now swap: A's left against B's right" : L"Now swap: A's right against B's left";
    if (byKey) text += L" (F3)";
  }
  return text;
}

std::wstring SavedLine(std::wstring_view fileName, Language language) {
  return (Chinese(language) ? L"已儲存：" : L"Saved: ") + std::wstring(fileName);
}

std::wstring SelfCheckRunningLine(Language language) {
  return Chinese(language) ? L"自我檢測中：程式自行點擊，請勿操作滑鼠"
                           : L"Self-check: the tool is clicking, hands off the mice";
}

std::wstring SelfCheckNeedsNoRunLine(Language language) {
  return Chinese(language) ? L"請先按 F2 停止測試，再按 F4 自我檢測" : L"Stop the run (F2) before the self-check (F4)";
}

// pairs shows stamped over struck, e.g. "48/50". Without medianErrorMs the line says no stroke
// came back. With it, p90ErrorMs is read as well, so both are expected together.
std::wstring SelfCheckLine(const click_race::SelfCheckResult& result, Language language, wchar_t decimalSeparator) {
  const std::wstring pairs = std::to_wstring(result.stamped) + L"/" + std::to_wstring(result.struck);
  if (!result.medianErrorMs) {
    return Chinese(language) ? L"自我檢測：無點擊回傳（" + pairs + L"）"
                             : L"Self-check: no stroke came back (" + pairs + L")";
  }
  const auto fixed2 = [decimalSeparator](double value) { return texts::FormatFixed(value, 2, decimalSeparator); };
  if (Chinese(language)) {
    return L"自我檢測：誤差中位 " + fixed2(*result.medianErrorMs) + L" ms，p90 " + fixed2(*result.p90ErrorMs) +
           L" ms（" + pairs + L"）";
  }
  return L"Self-check: error " + fixed2(*result.medianErrorMs) + L" ms median, " + fixed2(*result.p90ErrorMs) +
         L" ms p90 (" + pairs + L")";
}

// The counts are printed as given, A before B.
std::wstring ChatterLine(std::uint32_t mouseA, std::uint32_t mouseB, Language language) {
  if (Chinese(language)) {
    return L"按鍵連擊：滑鼠A " + std::to_wstring(mouseA) + L" 次、滑鼠B " + std::to_wstring(mouseB) + L" 次";
  }
  return L"Switch chatter: A " + std::to_wstring(mouseA) + L", B " + std::to_wstring(mouseB);
}

// The Chinese line has no plural. English is singular only for one row.
std::wstring PendingRowsLine(std::size_t rows, Language language) {
  const std::wstring count = std::to_wstring(rows);
  if (Chinese(language)) return L"其中 " + count + L" 次撞擊尚待裝置確認（pending）";
  return count + (rows == 1 ? L" stroke still waiting for its mice: saved as pending"
                            : L" strokes still waiting for their mice: saved as pending");
}

std::wstring NothingToSaveLine(Language language) {
  return Chinese(language) ? L"尚無撞擊可儲存" : L"No strokes to save yet";
}

// The reason follows the fixed sentence unchanged, and an empty reason leaves the line ending at
// the colon.
std::wstring SaveFailedText(std::wstring_view reason, Language language) {
  return (Chinese(language) ? L"無法儲存測試結果：" : L"The session could not be saved: ") + std::wstring(reason);
}

}  // namespace texts
