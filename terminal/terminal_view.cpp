/*
 * Turns terminal input bytes into keys, measures and cuts text in screen columns, lays a ViewModel
 * out as screen lines, and holds the terminal in raw mode. KeyDecoder::Feed keeps an unfinished
 * escape sequence until a later read completes it, using SequenceLength to find its end and
 * kSequences to name it. TerminalMode copies its saved settings into file-level globals before
 * installing RestoreOnCrash, and clears them again in its destructor, so a crash restores the
 * terminal only while a mode is active.
 */
#include "terminal/terminal_view.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "base/text.h"

namespace terminal {
namespace {

struct Sequence {
  std::string_view bytes;
  Key key;
};
// Matched only as whole sequences, so a complete sequence not listed, such as an arrow key or F5,
// is consumed and yields no key.
constexpr Sequence kSequences[] = {
    {"\x1bOP", Key::Start}, {"\x1b[11~", Key::Start}, {"\x1b[[A", Key::Start},
    {"\x1bOQ", Key::Stop},  {"\x1b[12~", Key::Stop},  {"\x1b[[B", Key::Stop},
    {"\x1bOR", Key::Swap},  {"\x1b[13~", Key::Swap},  {"\x1b[[C", Key::Swap},
};

// A sequence starts with ESC and ends at its first letter or '~' after the introducer.
std::size_t SequenceLength(std::string_view text) {
  // After ESC, anything but '[' or 'O' makes the ESC alone the Esc key, and the next byte is read
  // on its own.
  if (text.size() < 2 || (text[1] != '[' && text[1] != 'O')) return 1;
  for (std::size_t i = 2; i < text.size(); ++i) {
    const char c = text[i];
    if (i == 2 && text[1] == '[' && c == '[') continue;  // the console's ESC [ [ A
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '~') return i + 1;
    if (i > 16) return i;  // no terminal sends so long a key: pass over it
  }
  // Zero makes Feed stop and keep the bytes from this ESC on: "\x1b[1" waits, and a later "1~"
  // completes it as F1.
  return 0;  // not complete yet
}

// The terminal's state for the fatal-signal handler: written once, before the handler is set.
termios g_saved;
int g_fd = -1;
constexpr char kLeave[] = "\x1b[?25h\x1b[?1049l";

// Puts back the saved settings and screen, then restores the default action and raises the same
// signal, so the process still ends by that signal.
void RestoreOnCrash(int signal) {
  if (g_fd >= 0) {
    tcsetattr(g_fd, TCSANOW, &g_saved);
    [[maybe_unused]] const ssize_t wrote = write(g_fd, kLeave, sizeof kLeave - 1);
  }
  ::signal(signal, SIG_DFL);
  raise(signal);
}

}  // namespace

// Appends the new bytes to the leftover ones and walks them: an ESC starts a sequence, any other
// byte is a key or ignored.
std::vector<Key> KeyDecoder::Feed(std::string_view bytes) {
  pending_ += bytes;
  std::vector<Key> keys;
  std::size_t at = 0;
  while (at < pending_.size()) {
    const std::string_view rest = std::string_view(pending_).substr(at);
    const char c = rest[0];
    if (c == '\x1b') {
      // A buffer that ends in a single ESC gives the Esc key at once instead of waiting for more
      // bytes.
      const std::size_t length = rest.size() == 1 ? 1 : SequenceLength(rest);
      if (length == 0) break;
      if (length == 1) {
        keys.push_back(Key::Quit);
      } else {
        for (const Sequence& sequence : kSequences)
          if (rest.substr(0, length) == sequence.bytes) keys.push_back(sequence.key);
      }
      at += length;
      continue;
    }
    if (c == 'q' || c == 'Q' || c == '\x03') keys.push_back(Key::Quit);
    if (c == '\x13') keys.push_back(Key::Save);
    ++at;
  }
  pending_.erase(0, at);
  return keys;
}

// Null and empty values are both skipped, and the first set value alone decides: "C" in LC_ALL
// gives English even with a "zh" LANG. Only a lower-case "zh" prefix counts.
texts::Language LocaleLanguage(const char* lcAll, const char* lcMessages, const char* lang) {
  for (const char* value : {lcAll, lcMessages, lang}) {
    if (value && *value) return std::strncmp(value, "zh", 2) == 0 ? texts::Language::Chinese : texts::Language::English;
  }
  return texts::Language::English;
}

namespace {
bool Wide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}
}  // namespace

std::size_t ColumnsOf(std::wstring_view text) {
  std::size_t columns = 0;
  for (const wchar_t c : text) columns += Wide(static_cast<char32_t>(c)) ? 2 : 1;
  return columns;
}

std::wstring FitColumns(std::wstring_view text, std::size_t columns) {
  std::wstring fitted;
  std::size_t used = 0;
  for (const wchar_t c : text) {
    if (c < 0x20) continue;  // a control character would move the cursor
    const std::size_t width = Wide(static_cast<char32_t>(c)) ? 2 : 1;
    // Stops at the first character that does not fit: "開始" in 3 columns keeps "開" (2 columns),
    // since "始" would make 4.
    if (used + width > columns) break;
    used += width;
    fitted += c;
  }
  return fitted;
}

// The first pass takes each column's widest cell in screen columns, rows may differ in length; the
// second pads each cell except a row's last.
std::vector<std::wstring> AlignedColumns(const std::vector<std::vector<std::wstring>>& table) {
  std::vector<std::size_t> widths;
  for (const std::vector<std::wstring>& row : table) {
    if (widths.size() < row.size()) widths.resize(row.size());
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], ColumnsOf(row[i]));
  }
  std::vector<std::wstring> lines;
  lines.reserve(table.size());
  for (const std::vector<std::wstring>& row : table) {
    std::wstring line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      // Padding follows screen columns, not characters: under a width of 4, "撞擊" (two characters,
      // four columns) gets two spaces.
      if (i > 0) line.append(widths[i - 1] - ColumnsOf(row[i - 1]) + 2, L' ');
      line += row[i];
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// Fixed lines come first, each added only while room remains; the table rows take what is left.
// Empty mice and heads lines are skipped, while an empty title, keys or gauge still takes a line.
std::vector<std::wstring> ScreenLines(const ViewModel& model, std::size_t columns, std::size_t lines) {
  std::vector<std::wstring> screen;
  if (columns == 0 || lines == 0) return screen;
  const auto add = [&](std::wstring_view line) {
    if (screen.size() < lines) screen.push_back(FitColumns(line, columns));
  };
  add(model.title);
  add(model.keys);
  for (const std::wstring& device : model.devices) add(device);
  if (!model.mice.empty()) add(model.mice);
  add(model.gauge);
  for (const std::wstring& line : model.polling) add(line);
  for (const std::wstring& note : model.notes) add(note);
  if (!model.heads.empty()) add(model.heads);
  const std::size_t room = lines - screen.size();
  const std::size_t shown = std::min(room, model.rows.size());
  // Counting from the end keeps the newest rows: with 19 lines of room and 30 rows, rows 12 to 30
  // are shown.
  for (std::size_t i = model.rows.size() - shown; i < model.rows.size(); ++i) add(model.rows[i]);
  return screen;
}

TerminalMode::TerminalMode(int fd) : fd_(fd) {
  // On failure active_ stays false, and the destructor then does nothing.
  if (!isatty(fd) || tcgetattr(fd, &saved_) != 0) return;
  termios raw = saved_;
  // No line editing, no echo, no signals from keys (Ctrl+C is read as quit), no flow control
  // (Ctrl+S is save).
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
  // VMIN and VTIME of 0 make a read return at once with whatever bytes are waiting, possibly none.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &raw) != 0) return;
  active_ = true;
  g_saved = saved_;
  g_fd = fd;
  for (const int fatal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::signal(fatal, RestoreOnCrash);
  constexpr char kEnter[] = "\x1b[?1049h\x1b[?25l";
  [[maybe_unused]] const ssize_t wrote = write(fd, kEnter, sizeof kEnter - 1);
}

// Clearing g_fd last means a signal after this finds no terminal to restore.
TerminalMode::~TerminalMode() {
  if (!active_) return;
  tcsetattr(fd_, TCSANOW, &saved_);
  [[maybe_unused]] const ssize_t wrote = write(fd_, kLeave, sizeof kLeave - 1);
  for (const int fatal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::signal(fatal, SIG_DFL);
  g_fd = -1;
}

void TerminalMode::Draw(const std::vector<std::wstring>& lines) const {
  std::string out = "\x1b[H";
  for (const std::wstring& line : lines) out += base::Utf8(line) + "\x1b[K\r\n";
  out += "\x1b[J";
  for (std::size_t done = 0; done < out.size();) {
    const ssize_t wrote = write(fd_, out.data() + done, out.size() - done);
    if (wrote <= 0) return;  // the terminal is gone: the loop learns it from its input
    done += static_cast<std::size_t>(wrote);
  }
}

// A zero size from ioctl is treated as unknown too, so callers never get zero.
void TerminalMode::Size(std::size_t& columns, std::size_t& lines) const {
  winsize size{};
  if (ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns = size.ws_col;
    lines = size.ws_row;
  } else {
    columns = 80;
    lines = 24;
  }
}

}  // namespace terminal
