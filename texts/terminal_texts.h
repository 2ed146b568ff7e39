// Every word of click-race, the Linux program, beyond the window's own: its screen's lines and
// column heads, and what it says on its standard error, in both interface languages. The system's
// error texts (strerror) come in as they are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "texts/language.h"

namespace texts {

struct TerminalTexts {
  const wchar_t* keys;     // the keys' help
  const wchar_t* running;  // after the title while a run is on
  const wchar_t* gone;     // after a device that vanished
  const wchar_t* grabbed;  // after a device read by this program alone
  const wchar_t* drops;    // then how often the kernel dropped the device's events
  // The table's column heads, left to right.
  const wchar_t* strokeHead;
  const wchar_t* verdictHead;
  const wchar_t* marginHead;
  const wchar_t* fasterHead;
  const wchar_t* flagsHead;
};
const TerminalTexts& TerminalTextsFor(Language language);

// The screen's first line: the program and the priority its reader runs at.
std::wstring TitleLine(std::wstring_view priority, Language language);
// The run's journal, at its end.
std::wstring JournalLine(std::wstring_view path, Language language);
// A device another program holds: the run did not start.
std::wstring CannotGrabLine(std::wstring_view device, std::wstring_view reason, bool unattended, Language language);
std::wstring CannotReadLine(std::wstring_view path, std::wstring_view reason, Language language);
std::wstring CannotSaveLine(std::wstring_view path, std::wstring_view reason, Language language);
std::wstring ReplayProblemLine(std::wstring_view problem, Language language);
std::wstring ReadingMiceLine(std::size_t mice, std::wstring_view priority, Language language);
std::wstring SavedToLine(std::wstring_view path, Language language);
std::wstring NoEventNodeLine(std::wstring_view folder, Language language);
std::wstring UnreadableNodesLine(std::wstring_view path, std::size_t others, std::wstring_view reason, bool permission,
                                 Language language);
std::wstring NoMouseLine(std::size_t nodes, std::wstring_view folder, Language language);
std::wstring NamedMiceUnreadableLine(Language language);
std::wstring NoRawModeLine(Language language);

}  // namespace texts
