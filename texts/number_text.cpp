#include "texts/number_text.h"

#include <charconv>

namespace click_race {
namespace {

// The one path every number text takes: digits from to_chars (locale-free, exact), the point
// replaced by the user's separator.
std::wstring Shown(double value, std::chars_format format, int precision, wchar_t decimalSeparator) {
  char digits[400];  // the longest fixed text of a double with the precisions used here
  const auto result = std::to_chars(digits, digits + sizeof digits, value, format, precision);
  if (result.ec != std::errc()) return L"?";
  std::wstring text(digits, result.ptr);  // ASCII only: widening char by char is exact
  for (wchar_t& c : text) {
    if (c == L'.') c = decimalSeparator;
  }
  return text;
}

}  // namespace

std::wstring FormatDifference(double difference, wchar_t decimalSeparator) {
  return Shown(difference, std::chars_format::general, 15, decimalSeparator);
}

std::wstring FormatFixed(double value, int decimals, wchar_t decimalSeparator) {
  return Shown(value, std::chars_format::fixed, decimals, decimalSeparator);
}

std::wstring FormatSignificant(double value, int digits, wchar_t decimalSeparator) {
  return Shown(value, std::chars_format::general, digits, decimalSeparator);
}

}  // namespace click_race
