/*
 * Formats a DateTime as fixed-width "YYYY-MM-DD hh?mm?ss" text and parses back only that exact
 * shape. The parser consumes the view piece by piece with TakeDigits and Take, fails at the first
 * mismatch, then requires that nothing is left and that Possible accepts the ranges. Milliseconds
 * are never written, and parsing sets them to 0.
 */
#include "reports/date_time.h"

#include <cstdio>

namespace reports {
namespace {

// Exactly `digits` decimal digits at the front of `text`, consumed.
std::optional<unsigned> TakeDigits(std::wstring_view& text, std::size_t digits) {
  // On a short text or a non-digit the view is left unconsumed, since remove_prefix runs only
  // after every digit passes; only ASCII '0' to '9' count.
  if (text.size() < digits) return std::nullopt;
  unsigned value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    if (text[i] < L'0' || text[i] > L'9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(text[i] - L'0');
  }
  text.remove_prefix(digits);
  return value;
}

bool Take(std::wstring_view& text, wchar_t expected) {
  if (!text.starts_with(expected)) return false;
  text.remove_prefix(1);
  return true;
}

bool Possible(const DateTime& t) {
  // Each part is checked against its own range only: the day is not checked against the month's
  // length, and any four-digit year passes.
  return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 && t.hour < 24 && t.minute < 60 && t.second < 60;
}

}  // namespace

std::wstring DateTimeText(const DateTime& t, wchar_t timeSeparator) {
  wchar_t text[80];  // seven parts of at most 10 digits each
  // %04u pads the year, so 999 becomes "0999"; each other part is padded to two digits.
  std::swprintf(text, 80, L"%04u-%02u-%02u %02u%lc%02u%lc%02u", t.year, t.month, t.day, t.hour,
                static_cast<wint_t>(timeSeparator), t.minute, static_cast<wint_t>(timeSeparator), t.second);
  return text;
}

std::optional<DateTime> ParseDateTimeText(std::wstring_view text, wchar_t timeSeparator) {
  const auto year = TakeDigits(text, 4);
  if (!year || !Take(text, L'-')) return std::nullopt;
  const auto month = TakeDigits(text, 2);
  if (!month || !Take(text, L'-')) return std::nullopt;
  const auto day = TakeDigits(text, 2);
  if (!day || !Take(text, L' ')) return std::nullopt;
  const auto hour = TakeDigits(text, 2);
  if (!hour || !Take(text, timeSeparator)) return std::nullopt;
  const auto minute = TakeDigits(text, 2);
  if (!minute || !Take(text, timeSeparator)) return std::nullopt;
  const auto second = TakeDigits(text, 2);
  // Anything after the seconds, such as a trailing space, rejects the whole text.
  if (!second || !text.empty()) return std::nullopt;
  const DateTime t{*year, *month, *day, *hour, *minute, *second, 0};
  if (!Possible(t)) return std::nullopt;
  return t;
}

}  // namespace reports
