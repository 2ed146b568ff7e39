/*
 * Builds the Linux terminal program's screen words and its error and status lines, in English or
 * Chinese. TerminalTextsFor hands out one of two static tables of fixed words. Each ...Line
 * function joins the caller's paths, reasons, counts or priority into one sentence. Only
 * Language::Chinese selects Chinese, and every other value gets English. Nothing here keeps state,
 * so the functions may be called in any order.
 */
#include "texts/terminal_texts.h"

namespace texts {
namespace {

bool Chinese(Language language) { return language == Language::Chinese; }
// std::wstring_view has no operator+ with a string literal, so each view is copied into a
// std::wstring before it joins a chain.
std::wstring Text(std::wstring_view text) { return std::wstring(text); }

}  // namespace

const TerminalTexts& TerminalTextsFor(Language language) {
  // The braces fill TerminalTexts' fields by position, so their order must follow the struct's:
  // the key help, the four suffixes, then the five column heads. Both tables are compile-time
  // constants, and the function returns a reference to one of them.
  static constexpr TerminalTexts kEnglish = {
      L"F1 start  F2 stop  F3 hands swapped  Ctrl+S save  Esc/q quit",
      L"  [run]",
      L"  (gone)",
      L"  (grabbed)",
      L"  drops ",
      L"Stroke",
      L"Verdict",
      L"Margin",
      L"Faster",
      L"Flags",
  };
  static constexpr TerminalTexts kChinese = {
      L"F1 開始  F2 停止  F3 換手  Ctrl+S 儲存  Esc/q 離開",
      L"  [測試中]",
      L"  (已移除)",
      L"  (獨占中)",
      L"  遺漏 ",
      L"撞擊",
      L"結果",
      L"差距",
      L"較快",
      L"標記",
  };
  return Chinese(language) ? kChinese : kEnglish;
}

std::wstring TitleLine(std::wstring_view priority, Language language) {
  return (Chinese(language) ? L"click-race  讀取執行緒：" : L"click-race  reader: ") + Text(priority);
}

std::wstring JournalLine(std::wstring_view path, Language language) {
  return (Chinese(language) ? L"記錄檔：" : L"journal: ") + Text(path);
}

// In English, an unattended run puts the reason in parentheses and adds advice to close the other
// program, as in "cannot grab D (R): another program holds it…". Otherwise the reason follows a
// colon. The Chinese line always puts the reason in parentheses and adds the advice only when
// unattended.
std::wstring CannotGrabLine(std::wstring_view device, std::wstring_view reason, bool unattended, Language language) {
  if (Chinese(language)) {
    return L"無法獨占 " + Text(device) + L"（" + Text(reason) + L"）" +
           (unattended ? L"：另一個程式佔用它，請關閉該程式後重新開始" : L"");
  }
  return L"cannot grab " + Text(device) + (unattended ? L" (" + Text(reason) + L")" : L": " + Text(reason)) +
         (unattended ? L": another program holds it; close that program and start again" : L"");
}

std::wstring CannotReadLine(std::wstring_view path, std::wstring_view reason, Language language) {
  return (Chinese(language) ? L"無法讀取 " : L"cannot read ") + Text(path) + L": " + Text(reason);
}

std::wstring CannotSaveLine(std::wstring_view path, std::wstring_view reason, Language language) {
  return (Chinese(language) ? L"無法儲存 " : L"cannot save ") + Text(path) + L": " + Text(reason);
}

std::wstring ReplayProblemLine(std::wstring_view problem, Language language) {
  return (Chinese(language) ? L"重播：" : L"replay: ") + Text(problem);
}

std::wstring ReadingMiceLine(std::size_t mice, std::wstring_view priority, Language language) {
  if (Chinese(language)) return L"正在讀取 " + std::to_wstring(mice) + L" 個滑鼠，讀取執行緒：" + Text(priority);
  return L"reading " + std::to_wstring(mice) + L" mice, reader at " + Text(priority);
}

std::wstring SavedToLine(std::wstring_view path, Language language) {
  return (Chinese(language) ? L"已儲存 " : L"saved ") + Text(path);
}

std::wstring NoEventNodeLine(std::wstring_view folder, Language language) {
  if (Chinese(language)) return Text(folder) + L" 中沒有事件節點：沒有輸入裝置，或未掛載 devtmpfs";
  return L"no event node in " + Text(folder) + L": no input devices, or no devtmpfs mounted";
}

// others counts the unreadable nodes beyond path. Zero drops that clause, and 2 gives "cannot read
// P and 2 other nodes (R)". permission appends how to join the input group or run as root.
std::wstring UnreadableNodesLine(std::wstring_view path, std::size_t others, std::wstring_view reason, bool permission,
                                 Language language) {
  if (Chinese(language)) {
    return L"無法讀取 " + Text(path) + (others ? L" 及其他 " + std::to_wstring(others) + L" 個節點" : L"") + L"（" +
           Text(reason) + L"）" +
           (permission ? L"：請加入 'input' 群組（sudo usermod -aG input $USER，再重新登入）或以 root 執行" : L"");
  }
  return L"cannot read " + Text(path) + (others ? L" and " + std::to_wstring(others) + L" other nodes" : L"") + L" (" +
         Text(reason) + L")" +
         (permission
              ? L": add yourself to the 'input' group (sudo usermod -aG input $USER, then log in again) or run as root"
              : L"");
}

// nodes is how many event nodes in folder were examined, none of which had both a left and a right
// button.
std::wstring NoMouseLine(std::size_t nodes, std::wstring_view folder, Language language) {
  if (Chinese(language)) {
    return Text(folder) + L" 的 " + std::to_wstring(nodes) + L" 個事件節點中沒有同時具備左鍵與右鍵的滑鼠";
  }
  return L"no mouse with both a left and a right button among the " + std::to_wstring(nodes) + L" event nodes in " +
         Text(folder);
}

std::wstring NamedMiceUnreadableLine(Language language) {
  return Chinese(language) ? L"--mouse-a 與 --mouse-b 必須都是可讀取且有左右鍵的滑鼠"
                           : L"--mouse-a and --mouse-b must both be readable mice with a left and a right button";
}

std::wstring NoRawModeLine(Language language) {
  return Chinese(language) ? L"無法將終端機設為 raw 模式：請用 --strokes N --save FILE"
                           : L"the terminal cannot be put in raw mode: use --strokes N --save FILE";
}

}  // namespace texts
