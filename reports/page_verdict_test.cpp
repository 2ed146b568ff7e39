/*
 * Checks that the session page's big figure reads exactly as the window gauge's figure text, for
 * either leader, both languages, an interval holding zero and a reading with few strokes. One
 * helper builds gauge readings and another strips tags from the rendered page, so the figure is
 * compared both as a UTF-16 heading field and as page text.
 */
#include "reports/page_verdict.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/text.h"
#include "texts/window_texts.h"

namespace reports {
namespace {

// The leader, when set, wins every stroke; margin, interval and sign test are filled only from
// kMinimumStrokesForInterval strokes on, so smaller counts leave them unset.
click_race::GaugeReading Reading(std::uint32_t strokes, std::optional<click_race::Mouse> leader, double marginMs,
                                 double lowMs = 0.02, double highMs = 1.6) {
  click_race::GaugeReading reading;
  reading.strokes = strokes;
  reading.leader = leader;
  reading.leaderWins = leader ? strokes : 0;
  if (strokes >= click_race::kMinimumStrokesForInterval) {
    reading.marginMs = marginMs;
    reading.interval = click_race::MedianInterval{lowMs, highMs, 1, 0.97};
    reading.signTest = click_race::SignTest{1, 0};
  }
  return reading;
}

// The words of the page's big figure, tags taken out: what a reader sees above the interval.
std::string FigureAsRead(const std::string& page) {
  // The figure runs from the end of this opening tag up to the next " <span id="verdict-"; a page
  // lacking either marker reads "(no figure)".
  constexpr std::string_view kFigure = "id=\"verdict-figure\">";
  const std::size_t found = page.find(kFigure);
  if (found == std::string::npos) return "(no figure)";
  const std::size_t start = found + kFigure.size();
  const std::size_t end = page.find(" <span id=\"verdict-", start);
  if (end == std::string::npos) return "(no figure)";
  std::string words;
  bool inTag = false;
  // Characters from '<' through '>' are dropped and the rest kept, so "<b>B</b> 0.07 ms" reads "B
  // 0.07 ms".
  for (const char c : page.substr(start, end - start)) {
    if (c == '<' || c == '>')
      inTag = c == '<';
    else if (!inTag)
      words += c;
  }
  return words;
}

// The page's figure reads exactly as the window's gauge: one unit, whichever language or state.
TEST(PageVerdict, TheFigureReadsAsTheGaugeShowsIt) {
  // The zero-in-interval cases pass lowMs -0.5 and highMs 0.9, and the expected figure is the even
  // text although B is set as leader.
  const struct {
    const char* name;
    texts::Language language;
    click_race::GaugeReading reading;
    const char* figure;
  } cases[] = {
      {"B ahead", texts::Language::English, Reading(16, click_race::Mouse::B, 0.07), "B 0.07 ms"},
      {"A ahead, Chinese", texts::Language::Chinese, Reading(8, click_race::Mouse::A, 1.5),
       "\u6ED1\u9F20A\u5FEB 1.50 ms"},
      {"even", texts::Language::English, Reading(6, std::nullopt, 0, -0.5, 0.9), "even so far"},
      {"B ahead, zero in the interval", texts::Language::English, Reading(16, click_race::Mouse::B, 0.07, -0.5, 0.9),
       "even so far"},
      {"B ahead, zero in the interval, Chinese", texts::Language::Chinese,
       Reading(16, click_race::Mouse::B, 0.07, -0.5, 0.9), "\u76EE\u524D\u5E73\u624B"},
      {"waiting", texts::Language::English, Reading(3, click_race::Mouse::A, 0), "waiting"},
  };
  // Each case is checked twice: the heading's figure field, and the figure as read on a page that
  // SessionPage builds from that heading with both other arguments empty.
  for (const auto& c : cases) {
    reports::PageHeading heading;
    heading.language = c.language;
    heading = WithVerdict(std::move(heading), c.reading);
    EXPECT_EQ(base::Utf16(c.figure), heading.figure) << c.name;
    EXPECT_EQ(FigureAsRead(reports::SessionPage({}, {}, heading)), c.figure) << c.name;
  }
}

}  // namespace
}  // namespace reports
