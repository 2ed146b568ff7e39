#include "forms/text_lines.h"

#include <cstddef>

namespace forms {
namespace {

bool IsWide(wchar_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Marks a Chinese line never starts with.
bool IsClosing(wchar_t c) {
  return std::wstring_view(L"，。、；：！？）」』】〉》．,.;:!?)").find(c) != std::wstring_view::npos;
}

// A line may end after text[i - 1] and the next start at text[i].
bool MayBreakBefore(std::wstring_view text, std::size_t i) {
  if (i == 0 || i >= text.size() || IsClosing(text[i])) return false;
  // Never inside a surrogate pair.
  if (text[i] >= 0xDC00 && text[i] <= 0xDFFF) return false;
  return IsWide(text[i]) || IsWide(text[i - 1]);
}

void BreakParagraph(std::wstring_view text, int width, const TextWidth& widthOf, std::vector<std::wstring>& lines) {
  while (!text.empty()) {
    // The longest start of the text that fits (one character at least).
    std::size_t fits = 0;
    while (fits < text.size() && widthOf(text.substr(0, fits + 1)) <= width) ++fits;
    if (fits == text.size()) {
      lines.emplace_back(text);
      return;
    }
    if (fits == 0) fits = 1;
    if (fits < text.size() && text[fits - 1] >= 0xD800 && text[fits - 1] <= 0xDBFF) ++fits;  // a whole pair
    // Where to break: the last space or CJK break within what fits; a word too long is cut.
    std::size_t end = fits, next = fits;
    for (std::size_t i = fits; i > 0; --i) {
      if (text[i] == L' ' || text[i - 1] == L' ') {
        if (text[i] == L' ') {
          end = i, next = i + 1;
        } else {
          end = i - 1, next = i;
        }
        break;
      }
      if (MayBreakBefore(text, i)) {
        end = next = i;
        break;
      }
    }
    while (end > 0 && text[end - 1] == L' ') --end;
    if (end == 0) end = next = fits;  // nothing but spaces before the break: cut the word
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(next);
    while (!text.empty() && text.front() == L' ') text.remove_prefix(1);
  }
}

}  // namespace

std::vector<std::wstring> BreakIntoLines(std::wstring_view text, int width, const TextWidth& widthOf) {
  std::vector<std::wstring> lines;
  while (true) {
    const std::size_t feed = text.find(L'\n');
    std::wstring_view paragraph = text.substr(0, feed);
    if (!paragraph.empty() && paragraph.back() == L'\r') paragraph.remove_suffix(1);
    if (paragraph.empty()) {
      if (feed != std::wstring_view::npos || !lines.empty()) lines.emplace_back();
    } else {
      BreakParagraph(paragraph, width, widthOf, lines);
    }
    if (feed == std::wstring_view::npos) break;
    text.remove_prefix(feed + 1);
  }
  return lines;
}

}  // namespace forms
