// A run's raw events as text, for --record and --replay; format: docs/recording.md
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "evdev/evdev_identity.h"
#include "evdev/evdev_reports.h"

namespace evdev {

using DeviceId = std::uint32_t;

std::string RecordingHeader();
std::string DeviceLine(DeviceId device, const EvdevIdentity& identity);
std::string EventLine(DeviceId device, const InputEvent& event);
std::string StateLine(DeviceId device, ButtonState state);
std::string GoneLine(DeviceId device);
std::string TimeLine(std::int64_t now);

struct RecordingLine {
  enum Kind { Device, Event, State, Gone, Time } kind;
  std::size_t number = 0;  // the line's number in the file, from 1
  DeviceId device = 0;
  EvdevIdentity identity;
  InputEvent event;
  ButtonState state;
  std::int64_t time = 0;
};

// Problems named one by one; those beyond are counted. A file of nothing but bad lines stays small.
inline constexpr std::size_t kProblemsShown = 20;

struct RecordingText {
  std::vector<RecordingLine> lines;
  std::vector<std::string> problems;  // one sentence each, with its line number; kProblemsShown at most
  std::size_t moreProblems = 0;       // beyond those
  bool readable = false;              // it starts as a recording of the version this program reads does
};

// Every well-formed line; a malformed or unknown line, and a last line without its line end (the
// file was cut off while it was written), are left out and named in `problems`, what they hold cut
// short. A recording of another version is not read, and says its version.
RecordingText ReadRecording(std::string_view text);

}  // namespace evdev
