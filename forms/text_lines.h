// Breaking a label's text into lines no wider than its box, for texts in English and in Chinese.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

// The width in pixels of a piece of text, in the font it is drawn with.
using TextWidth = std::function<int(std::wstring_view)>;

// `text` as lines no wider than `width`: a line feed always breaks; otherwise a line breaks at its
// last space that fits (the space goes), or between two characters where Chinese allows it (before
// a CJK character, after one unless a closing mark follows), or, for a word wider than the whole
// line, after its last character that fits. Every character but the spaces and line feeds broken
// at is kept, in order. A width too narrow for one character still gives one character a line.
std::vector<std::wstring> BreakIntoLines(std::wstring_view text, int width, const TextWidth& widthOf);

}  // namespace forms
