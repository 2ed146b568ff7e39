// The terminal view: the keys as a terminal sends them, the screen as lines fitted to its width,
// the interface language from the locale, and the terminal's own mode, put back on every way out.
#pragma once

#include <termios.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "texts/language.h"

namespace terminal {

enum class Key { Start, Stop, Swap, Save, Quit };

// Turns the bytes a terminal sends into keys: F1-F3 in both the xterm (ESC O P) and the console
// (ESC [ 1 1 ~, ESC [ [ A) spellings, Ctrl+S, Esc, q and Ctrl+C. A sequence cut between two reads
// waits for its rest; a lone Esc at the end of a read is the Esc key.
class KeyDecoder {
 public:
  std::vector<Key> Feed(std::string_view bytes);

 private:
  std::string pending_;
};

// Chinese when the first of LC_ALL, LC_MESSAGES and LANG that is set starts with "zh", else English.
texts::Language LocaleLanguage(const char* lcAll, const char* lcMessages, const char* lang);

// How many columns the text takes on a terminal: East Asian wide characters take two.
std::size_t ColumnsOf(std::wstring_view text);
// The text cut to at most `columns` columns, never through a wide character.
std::wstring FitColumns(std::wstring_view text, std::size_t columns);

// A table's cells as lines: each column as wide as its widest cell, two spaces between columns.
std::vector<std::wstring> AlignedColumns(const std::vector<std::vector<std::wstring>>& table);

// What the view shows, each line in the interface language.
struct ViewModel {
  std::wstring title;  // the program and the reader's priority
  std::wstring keys;   // the keys' help
  std::vector<std::wstring> devices;
  std::wstring mice;                  // mouse A and mouse B, with their report rates
  std::wstring gauge;                 // the gauge's line
  std::vector<std::wstring> polling;  // what the report rates say of the margin
  std::vector<std::wstring> notes;    // warnings and the latest messages
  std::wstring heads;                 // the table's column heads
  std::vector<std::wstring> rows;     // the table, oldest first
};

// The screen: every line fitted to `columns`, at most `lines` of them; the table shows its heads
// and its latest rows in the room left. Nothing for a terminal too small to show anything.
std::vector<std::wstring> ScreenLines(const ViewModel& model, std::size_t columns, std::size_t lines);

// The terminal in raw mode on the alternate screen while it lives; its own mode and screen come
// back when it goes, and from a crash (a fatal signal) too.
class TerminalMode {
 public:
  explicit TerminalMode(int fd);
  TerminalMode(const TerminalMode&) = delete;
  TerminalMode& operator=(const TerminalMode&) = delete;
  ~TerminalMode();
  bool Active() const { return active_; }
  // Draws the lines from the top left, each line cleared to its end, the rest of the screen cleared.
  void Draw(const std::vector<std::wstring>& lines) const;
  // The terminal's size; 80 x 24 when it cannot say.
  void Size(std::size_t& columns, std::size_t& lines) const;

 private:
  int fd_;
  termios saved_{};
  bool active_ = false;
};

}  // namespace terminal
