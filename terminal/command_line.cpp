/*
 * Parses the arguments in one pass, then checks the options against each other. Options are
 * matched by their exact text; the first problem found is returned in error, with the line filled
 * as far as it was read.
 */
#include "terminal/command_line.h"

#include <charconv>

namespace terminal {

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  ParsedCommandLine parsed;
  CommandLine& line = parsed.line;
  bool inputFolderGiven = false;
  // Parallel arrays: the option at textOptions[t] fills *texts[t]; a repeated option keeps its
  // last value.
  std::string* const texts[] = {&line.save, &line.mouseA, &line.mouseB, &line.record, &line.replay, &line.inputFolder};
  const char* const textOptions[] = {"--save", "--mouse-a", "--mouse-b", "--record", "--replay", "--input-folder"};
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    // Help is recorded and parsing goes on, so a bad option after it is still reported.
    if (option == "--help" || option == "-h") {
      line.help = true;
      continue;
    }
    const bool last = i + 1 == arguments.size();
    if (option == "--strokes") {
      std::uint32_t count = 0;
      // A missing value becomes empty and is refused below. from_chars must consume the whole
      // value and fit in 32 bits: "12x" stops early, "-3" does not parse, "99999999999" is out of
      // range.
      const std::string value = last ? std::string() : arguments[++i];
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), count);
      if (value.empty() || error != std::errc() || end != value.data() + value.size() || count == 0) {
        parsed.error = "--strokes needs a whole number from 1 to 4294967295";
        return parsed;
      }
      line.strokes = count;
      continue;
    }
    bool known = false;
    for (std::size_t t = 0; t < std::size(texts); ++t) {
      if (option != textOptions[t]) continue;
      known = true;
      // Any next argument is taken as the value, even one beginning with --; only an absent or
      // empty one is refused.
      if (last || arguments[i + 1].empty()) {
        parsed.error = option + " needs a value";
        return parsed;
      }
      *texts[t] = arguments[++i];
      // Tracked apart because inputFolder starts with a default, so its emptiness cannot tell
      // whether it was given.
      inputFolderGiven = inputFolderGiven || texts[t] == &line.inputFolder;
    }
    if (!known) {
      parsed.error = "unknown option " + option + " (see --help)";
      return parsed;
    }
  }
  // The cross checks run after the whole line is read, and only the first one that fails is
  // reported.
  if (line.mouseA.empty() != line.mouseB.empty()) {
    parsed.error = "--mouse-a and --mouse-b go together";
  } else if (!line.mouseA.empty() && line.mouseA == line.mouseB) {
    parsed.error = "--mouse-a and --mouse-b name the same node";
  } else if (!line.replay.empty() && (!line.record.empty() || !line.mouseA.empty())) {
    parsed.error = "--replay reads no device: it takes neither --record nor --mouse-a/--mouse-b";
  } else if (!line.replay.empty() && (line.strokes || inputFolderGiven)) {
    parsed.error = "--replay plays the whole recording and reads no folder: --strokes and --input-folder do not apply";
  }
  return parsed;
}

std::string Usage() {
  return "usage: click-race [--strokes N] [--save FILE] [--mouse-a PATH --mouse-b PATH]\n"
         "                  [--record FILE | --replay FILE] [--input-folder DIR]\n"
         "Races the left button of one mouse against the right button of another, from the\n"
         "kernel's event stamps. On a terminal: F1 start, F2 stop, F3 hands swapped, Ctrl+S save,\n"
         "Esc or q quit. Unattended (output not a terminal, or --strokes/--save/--replay): one run\n"
         "until N valid strokes, the end of input or a signal; the CSV goes to FILE (else the\n"
         "documents folder), its page beside it, and the verdict line is printed.\n";
}

}  // namespace terminal
