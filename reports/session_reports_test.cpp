// One session's rows through every output: the window's counts, the session file and the page
// read the same typed rows and say the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "click_race/race_session.h"
#include "click_race/test_mice.h"
#include "click_race/test_session_script.h"
#include "reports/session_csv.h"
#include "reports/session_page.h"

namespace click_race {
namespace {

constexpr std::int64_t kFrequency = 1'000'000;  // one tick a microsecond
using namespace test_mice;

// The window, the saved file and its page give one chatter count per mouse: every press that
// bounced, a bounce whose stamp a later press of its button replaced too.
TEST(SessionReports, ChatterIsOneCountPerMouseInTheWindowTheFileAndThePage) {
  using namespace test_script;
  // Mouse 1 against mouse 2 at 1 s: A and B are named.
  const Script named = {{1'000'000, Down(Side::Left)},   {1'000'300, Raw(Side::Left, kMouse1)},
                        {1'002'000, Down(Side::Right)},  {1'002'300, Raw(Side::Right, kMouse2)},
                        {1'080'000, Up(Side::Left)},     {1'082'000, Up(Side::Right)}};
  // A left press at `at` by `mouse` that bounces 5 ms later, then a finger 30 ms after it in the
  // same window, closed by B's right: the bounce's stamp is replaced, no row holds it.
  const auto restamped = [](std::int64_t at, DeviceKey mouse) {
    return Script{{at, Down(Side::Left)},           {at + 300, Raw(Side::Left, mouse)},
                  {at + 2'000, Up(Side::Left)},     {at + 5'000, Down(Side::Left)},
                  {at + 5'300, Raw(Side::Left, mouse)}, {at + 7'000, Up(Side::Left)},
                  {at + 30'000, Down(Side::Left)},  {at + 30'300, Raw(Side::Left, mouse)},
                  {at + 32'000, Down(Side::Right)}, {at + 32'300, Raw(Side::Right, kMouse2)},
                  {at + 90'000, Up(Side::Left)},    {at + 95'000, Up(Side::Right)}};
  };
  const auto join = [](Script a, const Script& b) {
    a.insert(b.begin(), b.end());
    return a;
  };
  struct Case {
    const char* name;
    bool rawInput;
    Script script;
    ChatterCounts chatter;
  };
  const Case cases[] = {
      {"no bounce", true, named, {0, 0}},
      {"a bounce a later press restamped", true, join(named, restamped(1'500'000, kMouse1)), {1, 0}},
      {"B's bounce in a row of its own", true,
       join(named, {{1'500'000, Down(Side::Right)}, {1'500'300, Raw(Side::Right, kMouse2)},
                    {1'502'000, Up(Side::Right)}, {1'510'000, Down(Side::Right)},
                    {1'510'300, Raw(Side::Right, kMouse2)}, {1'590'000, Up(Side::Right)}}),
       {0, 1}},
      {"a third mouse's bounce is nobody's", true, join(named, restamped(1'500'000, kMouse3)), {0, 0}},
      {"without raw input, after F3 the left is B's", false,
       join({{1'400'000, {Event::Swap}}}, restamped(1'500'000, 0)), {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Player player(kFrequency, c.rawInput);
    player.Play(c.script, 3'000'000);
    const RaceSession& session = player.Session();
    EXPECT_EQ(session.Chatter(), c.chatter);
    std::vector<CsvStrokeRow> rows;
    for (const LedgerEntry& entry : session.Ledger().Entries()) rows.push_back(CsvRowOf(session.Row(entry), {}));
    const std::string file = SessionCsv(rows, SummaryOf(session));
    EXPECT_NE(file.find("switch chatter," + std::to_string(c.chatter.a) + "," + std::to_string(c.chatter.b) + ",,"),
              std::string::npos)
        << file;
    const std::string page = SessionPage(rows, SummaryOf(session), {});
    EXPECT_NE(page.find("Mouse A " + std::to_string(c.chatter.a) + ", Mouse B " + std::to_string(c.chatter.b) + "<"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace click_race
