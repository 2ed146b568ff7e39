/*
 * Tests the view's pure parts: key decoding across terminal spellings and split reads, the locale
 * rule, line fitting, and column alignment with wide characters.
 */
#include "terminal/terminal_view.h"

#include <gtest/gtest.h>

namespace terminal {
namespace {

TEST(KeyDecoder, ReadsTheKeysInEveryTerminalsSpellingEvenWhenCut) {
  struct Case {
    const char* name;
    // Each string is one Feed call on the same decoder, so two strings test a sequence cut between
    // reads.
    std::vector<std::string> reads;
    std::vector<Key> keys;
  };
  // The endless case: SequenceLength gives up after 17 bytes, the remaining '1's form no key, and
  // the final q is Quit.
  const std::vector<Case> cases = {
      {"xterm F1 F2 F3", {"\x1bOP\x1bOQ\x1bOR"}, {Key::Start, Key::Stop, Key::Swap}},
      {"vt220 F1 F2 F3", {"\x1b[11~\x1b[12~\x1b[13~"}, {Key::Start, Key::Stop, Key::Swap}},
      {"linux console F1 F2 F3", {"\x1b[[A\x1b[[B\x1b[[C"}, {Key::Start, Key::Stop, Key::Swap}},
      {"F1 cut between reads", {"\x1b[1", "1~"}, {Key::Start}},
      {"a lone Esc", {"\x1b"}, {Key::Quit}},
      {"q, Ctrl+C and Ctrl+S", {"x\x13q\x03"}, {Key::Save, Key::Quit, Key::Quit}},
      {"arrow keys and F5 are nothing", {"\x1b[A\x1b[15~"}, {}},
      {"an endless sequence is passed over", {"\x1b[" + std::string(40, '1') + "q"}, {Key::Quit}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    std::vector<Key> keys;
    for (const std::string& read : c.reads)
      for (const Key key : decoder.Feed(read)) keys.push_back(key);
    EXPECT_EQ(keys, c.keys) << c.name;
  }
}

TEST(TerminalView, LanguageComesFromTheFirstLocaleVariableSet) {
  using texts::Language;
  EXPECT_EQ(LocaleLanguage(nullptr, nullptr, "zh_TW.UTF-8"), Language::Chinese);
  EXPECT_EQ(LocaleLanguage("", "zh_CN.UTF-8", "en_US.UTF-8"), Language::Chinese);
  // "C" in LC_ALL is set and decides, so the Chinese LC_MESSAGES after it is never looked at.
  EXPECT_EQ(LocaleLanguage("C", "zh_CN.UTF-8", nullptr), Language::English);
  EXPECT_EQ(LocaleLanguage(nullptr, nullptr, nullptr), Language::English);
}

TEST(TerminalView, EveryLineFitsTheWidthWideCharactersWhole) {
  ViewModel model;
  model.title = L"click-race  reader: real-time (SCHED_FIFO 40)";
  model.keys = L"F1 開始  F2 停止  F3 換手  Ctrl+S 儲存  Esc/q 離開";
  model.devices = {L"  1 /dev/input/event4  0627:0001 QEMU QEMU USB Tablet"};
  model.gauge = L"A 3.27 ms";
  model.heads = L"撞擊  結果      差距";
  for (int i = 1; i <= 30; ++i) model.rows.push_back(std::to_wstring(i) + L"  左鍵快  3.2 ms  A");
  // Widths of 1 and 2 force wide characters to be dropped whole.
  for (const std::size_t columns : {std::size_t{1}, std::size_t{2}, std::size_t{10}, std::size_t{80}}) {
    for (const std::size_t lines : {std::size_t{1}, std::size_t{5}, std::size_t{24}}) {
      const std::vector<std::wstring> screen = ScreenLines(model, columns, lines);
      EXPECT_LE(screen.size(), lines);
      for (const std::wstring& line : screen) EXPECT_LE(ColumnsOf(line), columns) << columns;
      if (lines == 24 && columns == 80) {
        // At 80 by 24, title, keys, one device, gauge and heads take five lines, leaving 19 for
        // rows 12 to 30.
        EXPECT_EQ(screen.back().substr(0, 2), L"30") << "the latest row is shown";
      }
    }
  }
  EXPECT_TRUE(ScreenLines(model, 0, 24).empty());
  EXPECT_EQ(FitColumns(L"開始", 3), L"開");
  // The ESC is dropped as a control character; the printable bytes after it stay.
  EXPECT_EQ(FitColumns(L"a\x1b[2Jb", 10), L"a[2Jb");
}

// Wide characters take two columns: the columns line up on the screen, not in characters.
TEST(TerminalView, ColumnsLineUpUnderTheirHeadsInWideCharactersToo) {
  // Column widths come out as 4, 8 and 6: "12" gets 4 - 2 + 2 = 4 spaces, "B" gets 8 - 1 + 2 = 9,
  // and the empty last cell adds nothing.
  const std::vector<std::wstring> lines =
      AlignedColumns({{L"撞擊", L"結果", L"差距"}, {L"1", L"左鍵較快", L"3.2 ms"}, {L"12", L"B", L""}});
  EXPECT_EQ(lines,
            (std::vector<std::wstring>{L"撞擊  結果      差距", L"1     左鍵較快  3.2 ms", L"12    B         "}));
}

}  // namespace
}  // namespace terminal
