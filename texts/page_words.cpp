/*
 * Holds the saved page's fixed words in English and in Chinese, as three pairs of constant tables:
 * general labels, the switch and chatter section, and the report-rate section. Each lookup picks
 * the Chinese table for Language::Chinese and the English table for any other value, returning a
 * reference to a namespace-scope constant that lives as long as the program. Every table is filled
 * by position, so each entry must stand at the same place in both languages and in its struct's
 * field order.
 */
#include "texts/page_words.h"

namespace texts {
namespace {

// Entries reach PageWords' fields by order alone: inserting or removing one shifts every later
// text into the wrong field, and kChinese must change in step. The first entry is a language tag.
// Several entries, such as "… and " and " more, listed in the CSV file", are sentence pieces
// rather than whole sentences, so their leading and trailing spaces belong to the text and must be
// kept.
constexpr PageWords kEnglish = {"en",
                                "Click race session",
                                "Mouse A",
                                "Mouse B",
                                "unknown",
                                "Date",
                                "Counter frequency",
                                "ticks/s",
                                "Strokes",
                                "valid",
                                "failed",
                                "flagged",
                                "Note",
                                "Margins of the valid strokes (ms, in A’s favour)",
                                "A left",
                                "A right",
                                "session",
                                "median",
                                "95% interval",
                                "Margins in stroke order (ms, in A’s favour)",
                                "stroke",
                                "Flagged strokes",
                                "Stroke",
                                "Verdict",
                                "Margin",
                                "Left device",
                                "Right device",
                                "Why",
                                "no counter frequency",
                                "No valid stroke to draw.",
                                "No stroke is flagged.",
                                "… and ",
                                " more, listed in the CSV file",
                                "",
                                " valid strokes, drawn as a density",
                                ", "};

// The same fields in the same order as kEnglish. English labels that differ only in capitals or
// number, such as "Strokes", "stroke" and "Stroke", all become "撞擊" here, and the last entry is a
// full-width comma in place of a comma and a space.
constexpr PageWords kChinese = {"zh-Hant",
                                "滑鼠競速測試記錄",
                                "滑鼠A",
                                "滑鼠B",
                                "未知",
                                "日期",
                                "計數器頻率",
                                "計數/秒",
                                "撞擊",
                                "有效",
                                "失敗",
                                "被標記",
                                "備註",
                                "有效撞擊的差距（毫秒，正值為滑鼠A較快）",
                                "A 左鍵",
                                "A 右鍵",
                                "全部",
                                "中位數",
                                "95% 區間",
                                "依撞擊順序的差距（毫秒，正值為滑鼠A較快）",
                                "撞擊",
                                "被標記的撞擊",
                                "撞擊",
                                "結果",
                                "差距",
                                "左鍵裝置",
                                "右鍵裝置",
                                "原因",
                                "沒有計數器頻率",
                                "沒有可繪製的有效撞擊。",
                                "沒有被標記的撞擊。",
                                "…另有 ",
                                " 次，見 CSV 檔",
                                "",
                                " 次有效撞擊，以密度顯示",
                                "，"};

// Long sentences are split over adjacent string literals, which the compiler joins into one, so
// each still fills a single field; the split points carry no meaning.
constexpr PageSwitchWords kEnglishSwitches = {"Switches: how long each press was held, and chatter",
                                              "Mouse",
                                              "Presses",
                                              "Median hold (ms)",
                                              "90% held under (ms)",
                                              "Longest (ms)",
                                              "Switch chatter, presses that came too soon after their button's release "
                                              "and were left out: ",
                                              "Strokes flagged as switch chatter: ",
                                              "Lost: ",
                                              " events after stroke ",
                                              " (the tool could not take them in time): strokes may be missing there.",
                                              "No release was seen.",
                                              "self-check floor",
                                              "Grey band: ",
                                              "; a margin inside it is no larger than this machine’s own timing error.",
                                              "The ",
                                              " is wider than this axis: every margin above is within this machine’s "
                                              "own timing error."};
// At the place where the English table has "The ", this entry is empty; it must still stay, or
// every later entry would move into the wrong field.
constexpr PageSwitchWords kChineseSwitches = {"按鍵：每次按壓的時間與連擊",
                                              "滑鼠",
                                              "按壓次數",
                                              "按壓時間中位數（毫秒）",
                                              "90% 短於（毫秒）",
                                              "最長（毫秒）",
                                              "按鍵連擊，緊接於放開之後而未計入的按壓：",
                                              "被標記為按鍵連擊的撞擊：",
                                              "遺失：",
                                              " 個事件，於第 ",
                                              " 次撞擊之後（工具未能及時接收），此處可能缺少撞擊。",
                                              "沒有看到放開。",
                                              "自我檢測下限",
                                              "灰色區域：",
                                              "，其中的差距不大於本機自身的計時誤差。",
                                              "",
                                              "，比此軸更寬：上圖所有差距都在本機自身的計時誤差之內。"};

// The report-rate words: the two mice's titles, the measured and unmeasured states, the interval
// chart's labels, and the reasons no histogram is drawn, each of those reasons a piece that begins
// with a colon.
constexpr PageRateWords kEnglishRates = {
    "Report rate of mouse A",
    "Report rate of mouse B",
    "measured",
    "not moved enough to be measured",
    "Report intervals: the gaps between each mouse’s reports",
    "gap between reports (ms)",
    "nominal interval",
    " gaps",
    ": its reports came in batches, so the gaps between them say nothing of its polling and no histogram is "
    "drawn.",
    ": too few of its reports came one at a time to draw the gaps between them.",
    ": not moved enough for its report rate to be measured.",
    "Outline: the margins polling alone would give presses at the same instant, from the two mice’s report rates."};
// In the same order as kEnglishRates, with a full-width colon opening each reason piece.
constexpr PageRateWords kChineseRates = {"滑鼠A回報率",
                                         "滑鼠B回報率",
                                         "實測",
                                         "移動不足，未能測量",
                                         "回報間隔：每隻滑鼠相鄰兩次回報的間隔",
                                         "回報間隔（毫秒）",
                                         "標稱間隔",
                                         " 個間隔",
                                         "：回報成批送達，其間隔無法反映輪詢，故不繪製直方圖。",
                                         "：逐筆送達的回報太少，無法繪製其間隔。",
                                         "：移動不足，未能測得回報率。",
                                         "外框：兩鍵同時按下時，僅由兩隻滑鼠的回報率（輪詢）所造成的差距分布。"};

}  // namespace

// Compares only with Language::Chinese, so every other Language value gets the English table.
const PageRateWords& PageRateWordsFor(Language language) {
  return language == Language::Chinese ? kChineseRates : kEnglishRates;
}

// The same choice as PageRateWordsFor, and the same object is returned on each call for a given
// language.
const PageWords& PageWordsFor(Language language) { return language == Language::Chinese ? kChinese : kEnglish; }

// The same choice again; the three lookups are independent and may be called in any order.
const PageSwitchWords& PageSwitchWordsFor(Language language) {
  return language == Language::Chinese ? kChineseSwitches : kEnglishSwitches;
}

}  // namespace texts
