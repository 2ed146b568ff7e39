/*
 * Writes a run's intake items as text lines (a header, then D device, E event, K button state, X
 * end and T clock lines) and reads such text back into RecordingLine values. Stamps are written as
 * seconds and six-digit microseconds, and are parsed only in that exact shape, non-negative and
 * bounded. ReadRecording checks the header's prefix and version first, then cuts the text at
 * newlines, drops a trailing carriage return, skips blank and '#' lines and parses the rest field
 * by field. Each bad line becomes a problem sentence with its number while the good lines are
 * kept; problems are capped in count and quoted length.
 */
#include "evdev/event_recording.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>

namespace evdev {
namespace {

// The header is matched on this prefix first, so a recording of another version is told apart from
// text that is no recording at all.
constexpr std::string_view kFirstLineStart = "# click-race events ";
constexpr std::string_view kVersion = "1";
constexpr std::string_view kFirstLine = "# click-race events 1";
// What a problem quotes of a line, at most: a line of any length gives a sentence of one.
constexpr std::size_t kQuotedBytes = 120;
// Seconds beyond this are no clock's: refused before they could overflow a stamp.
constexpr std::int64_t kMaxSeconds = std::int64_t{1} << 40;

std::string Stamp(std::int64_t microseconds) {
  char text[40];
  const char* sign = microseconds < 0 ? "-" : "";
  // The magnitude is taken in unsigned arithmetic so even the most negative value negates;
  // -1500000 gives the sign '-', then 1 and 500000, written -1.500000.
  const std::uint64_t magnitude =
      microseconds < 0 ? 0 - static_cast<std::uint64_t>(microseconds) : static_cast<std::uint64_t>(microseconds);
  std::snprintf(text, sizeof text, "%s%" PRIu64 ".%06" PRIu64, sign, magnitude / 1'000'000, magnitude % 1'000'000);
  return text;
}

template <typename Number>
bool ParseNumber(std::string_view text, Number& value, int base = 10) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // The whole field must be consumed: "12x" yields 12 from from_chars but is refused because
  // parsing stops short of the end.
  return error == std::errc() && end == text.data() + text.size();
}

bool ParseStamp(std::string_view text, std::int64_t& stamp) {
  const std::size_t dot = text.find('.');
  // Exactly six digits must follow the dot, so "1.10" is refused rather than read as ten
  // microseconds.
  if (dot == std::string_view::npos || text.size() - dot - 1 != 6) return false;
  std::int64_t seconds = 0, micros = 0;
  if (!ParseNumber(text.substr(0, dot), seconds) || !ParseNumber(text.substr(dot + 1), micros)) return false;
  // Both parts parse as signed numbers, so a leading minus is caught here; seconds of at most 2^40
  // keep seconds times a million inside int64.
  if (seconds < 0 || seconds > kMaxSeconds || micros < 0) return false;
  stamp = seconds * 1'000'000 + micros;
  return true;
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  while (!line.empty()) {
    const std::size_t space = line.find(' ');
    // A space at the start, or two in a row, gives an empty piece that is skipped, so a run of
    // spaces separates like one.
    if (space != 0) fields.push_back(line.substr(0, space));
    if (space == std::string_view::npos) break;
    line = line.substr(space + 1);
  }
  return fields;
}

// Fills `line` from the text; false with `why` set when it is malformed.
bool ParseLine(std::string_view text, RecordingLine& line, std::string& why) {
  const std::vector<std::string_view> fields = Fields(text);
  // Every kind is a single letter; a first field such as "EV" is refused before its kind is looked
  // at.
  if (fields.empty() || fields[0].size() != 1) {
    why = "not a line of a recording";
    return false;
  }
  const char kind = fields[0][0];
  if (kind == 'T') {
    line.kind = RecordingLine::Time;
    if (fields.size() == 2 && ParseStamp(fields[1], line.time)) return true;
    why = "a clock line needs one stamp <sec>.<usec>";
    return false;
  }
  // Every kind except the clock line carries a device number from 1 in its second field.
  if (fields.size() < 2 || !ParseNumber(fields[1], line.device) || line.device == 0) {
    why = "the device number is missing or not a number from 1";
    return false;
  }
  switch (kind) {
    case 'D': {
      line.kind = RecordingLine::Device;
      // The identity's text begins right after the device number, found by its offset within the
      // line, so the identity parser gets the rest with its own spacing intact.
      const std::size_t rest = static_cast<std::size_t>(fields[1].data() - text.data()) + fields[1].size();
      const std::optional<EvdevIdentity> identity = ParseIdentityFields(text.substr(rest), why);
      if (!identity) return false;
      line.identity = *identity;
      return true;
    }
    case 'E':
      line.kind = RecordingLine::Event;
      // Type and code must each be exactly four hex digits, as EventLine writes them with %04x.
      if (fields.size() == 6 && ParseStamp(fields[2], line.event.stamp) && fields[3].size() == 4 &&
          fields[4].size() == 4 && ParseNumber(fields[3], line.event.type, 16) &&
          ParseNumber(fields[4], line.event.code, 16) && ParseNumber(fields[5], line.event.value))
        return true;
      why = "an event line needs <device> <sec>.<usec> <type> <code> <value>";
      return false;
    case 'K': {
      line.kind = RecordingLine::State;
      int left = 0, right = 0;
      if (fields.size() == 4 && ParseNumber(fields[2], left) && ParseNumber(fields[3], right) && left >= 0 &&
          left <= 1 && right >= 0 && right <= 1) {
        line.state = {left == 1, right == 1};
        return true;
      }
      why = "a button state line needs <device> <left 0|1> <right 0|1>";
      return false;
    }
    case 'X':
      line.kind = RecordingLine::Gone;
      if (fields.size() == 2) return true;
      why = "a device's end takes nothing but its number";
      return false;
    default:
      why = "an unknown kind of line";
      return false;
  }
}

// `text` cut to kQuotedBytes at a character's start, marked when cut.
std::string Quoted(std::string_view text) {
  if (text.size() <= kQuotedBytes) return std::string(text);
  std::size_t end = kQuotedBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end)) + "... (" + std::to_string(text.size()) + " bytes)";
}

// The problems of a reading: the first kProblemsShown, and a count of the rest.
void AddProblem(RecordingText& read, std::string problem) {
  if (read.problems.size() < kProblemsShown)
    read.problems.push_back(std::move(problem));
  else
    ++read.moreProblems;
}

}  // namespace

std::string RecordingHeader() {
  return std::string(kFirstLine) +
         "\n# clock CLOCK_MONOTONIC; stamps in microseconds, written <seconds>.<microseconds>\n";
}

std::string DeviceLine(DeviceId device, const EvdevIdentity& identity) {
  return "D " + std::to_string(device) + " " + IdentityFields(identity) + "\n";
}

std::string EventLine(DeviceId device, const InputEvent& event) {
  char text[96];
  std::snprintf(text, sizeof text, "E %u %s %04x %04x %d\n", device, Stamp(event.stamp).c_str(), event.type, event.code,
                event.value);
  return text;
}

std::string StateLine(DeviceId device, ButtonState state) {
  return "K " + std::to_string(device) + (state.left ? " 1" : " 0") + (state.right ? " 1\n" : " 0\n");
}

std::string GoneLine(DeviceId device) { return "X " + std::to_string(device) + "\n"; }

std::string TimeLine(std::int64_t now) { return "T " + Stamp(now) + "\n"; }

RecordingText ReadRecording(std::string_view text) {
  RecordingText read;
  const std::string_view firstLine = text.substr(0, text.find('\n'));
  if (!firstLine.starts_with(kFirstLineStart)) {
    read.problems.push_back("this is not a recording: it does not start with \"" + std::string(kFirstLine) + "\"");
    return read;
  }
  if (std::string_view version = firstLine.substr(kFirstLineStart.size()); version != kVersion) {
    // With CRLF line ends the version still holds the carriage return, because the first line was
    // cut at the newline alone.
    if (version.ends_with('\r')) version.remove_suffix(1);
    if (version != kVersion) {
      read.problems.push_back("this recording is of version " + Quoted(version) +
                              ", which this click-race does not read (it reads version " + std::string(kVersion) + ")");
      return read;
    }
  }
  read.readable = true;
  std::size_t number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    // A last line without its newline is named as a problem and never parsed, even if its text is
    // well-formed.
    if (end == std::string_view::npos) {
      AddProblem(read, "line " + std::to_string(number) + " is cut off (no line end): left out");
      break;
    }
    std::string_view lineText = text.substr(0, end);
    text = text.substr(end + 1);
    if (!lineText.empty() && lineText.back() == '\r') lineText.remove_suffix(1);
    if (lineText.empty() || lineText[0] == '#') continue;
    // Each line starts from a fresh RecordingLine, so fields its kind does not set keep their
    // defaults.
    RecordingLine line{};
    line.number = number;
    std::string why;
    if (ParseLine(lineText, line, why))
      read.lines.push_back(std::move(line));
    else
      AddProblem(read, "line " + std::to_string(number) + ": " + Quoted(why) + ": left out");
  }
  return read;
}

}  // namespace evdev
