#include "texts/number_text.h"

#include <charconv>

namespace texts {
namespace {

// The one path every number text takes: digits from to_chars (locale-free, exact).
std::string Digits(double value, std::chars_format format, int precision) {
  char digits[400];  // the longest fixed text of a double with the precisions used here
  const auto result = std::to_chars(digits, digits + sizeof digits, value, format, precision);
  if (result.ec != std::errc()) return "?";
  return std::string(digits, result.ptr);
}

// The digits with the point replaced by the user's separator.
std::wstring Shown(double value, std::chars_format format, int precision, wchar_t decimalSeparator) {
  const std::string digits = Digits(value, format, precision);
  std::wstring text(digits.begin(), digits.end());  // ASCII only: widening char by char is exact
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

std::string FixedForFiles(double value, int decimals) {
  std::string text = Digits(value, std::chars_format::fixed, decimals);
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

std::wstring FormatSignificant(double value, int digits, wchar_t decimalSeparator) {
  return Shown(value, std::chars_format::general, digits, decimalSeparator);
}

}  // namespace texts
