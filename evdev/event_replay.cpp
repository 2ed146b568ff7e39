/*
 * Replays recorded lines through an EventIntake in file order. Each event is turned back into
 * kernel input_event bytes and read as if it came from the device; each clock line ends a batch
 * and calls afterBatch. After the last line, a final batch and a full expiry close the run. A K
 * line is taken only by the resync of the event just before it; anywhere else it is named as a
 * problem.
 */
#include "evdev/event_replay.h"

#include <linux/input.h>

#include <array>
#include <cstring>

namespace evdev {
namespace {

class Problems {
 public:
  // Starts from the reading's own shown problems and count, so the kProblemsShown cap covers both
  // together.
  Problems(const RecordingText& recording) : list_(recording.problems), more_(recording.moreProblems) {}
  void Add(std::string problem) {
    if (list_.size() < kProblemsShown)
      list_.push_back(std::move(problem));
    else
      ++more_;
  }
  std::vector<std::string> Take() {
    if (more_ > 0) list_.push_back("and " + std::to_string(more_) + " more");
    return std::move(list_);
  }

 private:
  std::vector<std::string> list_;
  std::size_t more_ = 0;
};

std::array<std::uint8_t, sizeof(input_event)> Bytes(const InputEvent& event) {
  input_event record{};
  // Splits the microsecond stamp back into the record's seconds and microseconds; the
  // zero-initialized record leaves every other byte zero.
  record.input_event_sec = static_cast<decltype(record.input_event_sec)>(event.stamp / 1'000'000);
  record.input_event_usec = static_cast<decltype(record.input_event_usec)>(event.stamp % 1'000'000);
  record.type = event.type;
  record.code = event.code;
  record.value = event.value;
  std::array<std::uint8_t, sizeof(input_event)> bytes;
  std::memcpy(bytes.data(), &record, sizeof record);
  return bytes;
}

}  // namespace

std::vector<std::string> Replay(const RecordingText& recording, EventIntake& intake,
                                const std::function<void()>& afterBatch) {
  Problems problems(recording);
  const std::vector<RecordingLine>& lines = recording.lines;
  std::int64_t lastTime = 0;
  const auto at = [](const RecordingLine& line) { return "line " + std::to_string(line.number) + ": "; };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const RecordingLine& line = lines[i];
    const std::string device = "device " + std::to_string(line.device);
    switch (line.kind) {
      case RecordingLine::Device:
        if (!intake.AddDevice(line.device, line.identity))
          problems.Add(at(line) + device + " is announced twice: the later announcement is ignored");
        break;
      case RecordingLine::Event: {
        const auto readState = [&](DeviceId id) -> std::optional<ButtonState> {
          // The button state must be the very next line and for the same device; taking it
          // advances i, so the loop never meets that K line again and reports it as following no
          // drop.
          if (i + 1 < lines.size() && lines[i + 1].kind == RecordingLine::State && lines[i + 1].device == id)
            return lines[++i].state;
          problems.Add(at(line) + device +
                       " dropped events and no button state follows: its buttons are taken as they were");
          return std::nullopt;
        };
        const auto bytes = Bytes(line.event);
        if (!intake.Read(line.device, bytes, readState))
          problems.Add(at(line) + "an event of " + device + ", which is not announced or is gone: left out");
        break;
      }
      case RecordingLine::State:
        problems.Add(at(line) + "a button state of " + device + " that follows no drop: left out");
        break;
      case RecordingLine::Gone:
        if (!intake.Gone(line.device))
          problems.Add(at(line) + "the end of " + device + ", which is not announced or is gone already: left out");
        break;
      case RecordingLine::Time:
        lastTime = line.time;
        intake.EndBatch(line.time);
        afterBatch();
        break;
    }
  }
  intake.EndBatch(lastTime);  // reads after the last clock line
  intake.ExpireAll();
  afterBatch();
  // Counts are totals kept per device in the intake, so unknown types and backward stamps are
  // named once per device after the run.
  for (const auto& [id, counts] : intake.Counts()) {
    const std::string device = "device " + std::to_string(id);
    if (counts.reports.unknownTypes > 0)
      problems.Add(device + ": " + std::to_string(counts.reports.unknownTypes) +
                   " events of unknown types, passed over");
    if (counts.reports.backwardStamps > 0)
      problems.Add(device + ": " + std::to_string(counts.reports.backwardStamps) +
                   " events stamped before the one before them, taken as stamped");
  }
  return problems.Take();
}

}  // namespace evdev
