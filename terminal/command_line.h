// The program's command line, read without touching anything it names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace terminal {

struct CommandLine {
  std::optional<std::uint32_t> strokes;    // --strokes N: end the run after N valid strokes
  std::string save;                        // --save FILE: the CSV; its page goes to FILE's .html
  std::string mouseA, mouseB;              // --mouse-a PATH --mouse-b PATH: only these two nodes
  std::string record;                      // --record FILE: keep the run's raw events
  std::string replay;                      // --replay FILE: play a recording instead of the nodes
  std::string inputFolder = "/dev/input";  // --input-folder DIR: where the event nodes are
  bool help = false;
  // One run without the terminal view, even on a terminal.
  bool Unattended() const { return strokes.has_value() || !save.empty() || !replay.empty(); }
};

struct ParsedCommandLine {
  CommandLine line;
  std::string error;  // empty when the line is sound
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// What --help prints.
std::string Usage();

}  // namespace terminal
