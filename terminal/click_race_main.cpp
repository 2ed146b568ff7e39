// click-race: the race on Linux from the kernel's own event stamps, with a terminal view or
// unattended for one run.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "base/file_bytes.h"
#include "base/text.h"
#include "evdev/evdev_node.h"
#include "evdev/evdev_reader.h"
#include "evdev/event_replay.h"
#include "front/run_keeper.h"
#include "posix/whole_file.h"
#include "terminal/command_line.h"
#include "terminal/race_desk.h"
#include "terminal/run_files.h"
#include "terminal/terminal_view.h"
#include "texts/terminal_texts.h"

namespace {

using namespace terminal;
namespace cr = click_race;

// Process exit codes: 2 for a bad command line or no raw terminal mode, 3 when no event node can
// be read or the signal descriptor or reader cannot be set up, 4 when nodes are readable but hold
// too few mice, 5 when the grab is refused, 6 for an unreadable recording, 7 when a file cannot be
// written.
enum Exit { kDone = 0, kUsage = 2, kNoNode = 3, kNoMouse = 4, kGrabRefused = 5, kBadReplay = 6, kFiles = 7 };

// Diagnostics go to standard error, UTF-8 encoded and prefixed with the program's name; the
// verdict line goes to standard output instead.
void Say(const std::wstring& line) { std::fprintf(stderr, "click-race: %s\n", base::Utf8(line).c_str()); }

// Prints the line and hands back the exit code, so a caller can return Fail(...) in one statement.
int Fail(int code, const std::wstring& line) {
  Say(line);
  return code;
}

// The text of an errno value, widened for the texts layer.
std::wstring SystemText(int error) { return base::Utf16(std::strerror(error)); }
std::wstring Wide(const std::string& text) { return base::Utf16(text); }

// The identities of the devices by their number, for the session's device table.
class DeviceNames {
 public:
  // A later Set for the same number replaces the stored identity, so refreshing from the reader's
  // device list keeps the latest.
  void Set(evdev::DeviceId id, const evdev::EvdevIdentity& identity) { names_[id] = identity; }
  // Empty for a number never Set; main's name lookup uses that to refresh from the reader and try
  // again.
  std::wstring Name(cr::DeviceKey key) const {
    const auto found = names_.find(static_cast<evdev::DeviceId>(key));
    return found == names_.end() ? std::wstring() : evdev::SessionDeviceName(found->second);
  }

 private:
  std::map<evdev::DeviceId, evdev::EvdevIdentity> names_;
};

// One run's race: the core's hand-over drained into the desk, the run kept in its journal as every
// front end keeps a run.
class RunKeeper {
 public:
  // `tellsErrors`: the journal's trouble goes to standard error too (no terminal view to show it).
  RunKeeper(capture::StampingCore& core, RaceDesk& desk, bool tellsErrors = false)
      : core_(core), desk_(desk), keeper_(files_, desk.WindowLanguage(), L'.'), tellsErrors_(tellsErrors) {}
  RunKeeper(const RunKeeper&) = delete;  // its keeping holds on to its files
  RunKeeper& operator=(const RunKeeper&) = delete;

  // Starts a new journal run and takes baselines: the core's drop count and the reader's lost
  // changes as they stand now, so Pump reports only what was lost during this run. The retry clock
  // starts now too.
  void Begin(std::uint64_t lostNow) {
    keeper_.BeginRun(LocalNow());
    journal_ = {};
    droppedBase_ = core_.Dropped();
    lostBase_ = lostNow;
    lastTry_ = std::chrono::steady_clock::now();
  }
  // Takes what the core handed over; `lostNow`: the reader's lost button changes so far. A journal
  // whose writes stopped tries again every kJournalRetrySpacing, and when `retry` says so.
  void Pump(std::uint64_t lostNow, bool retry = false) {
    // Every event the core has handed over since the last drain reaches the desk before the loss
    // count and the journal are updated, so the rows kept include them.
    core_.Drain([this](const capture::StampedEvent& event) { desk_.Take(event); });
    // Lost presses for this run are the core's drops plus the reader's lost changes, each minus
    // its baseline from Begin. With 12 drops at Begin and 15 now, and 3 lost then and 4 now: 15 -
    // 12 + 4 - 3 = 4.
    desk_.Lost(core_.Dropped() - droppedBase_ + lostNow - lostBase_);
    // A suggestion is held until TakeNote takes it; a newer one replaces one not yet taken.
    if (const auto suggestion = desk_.TakeSuggestion()) note_ = *suggestion;
    const auto now = std::chrono::steady_clock::now();
    // Forces a retry at least once per kJournalRetrySpacing however often Pump is called; the
    // clock resets only when a retry is made.
    if (now - lastTry_ >= front::kJournalRetrySpacing) retry = true;
    if (retry) lastTry_ = now;
    const front::JournalOutcome before = journal_;
    journal_ = keeper_.Keep(desk_.Session(), desk_.TakeChangedRows(), retry);
    // The note and standard error change only when the outcome changed, so a steady failure is not
    // repeated on every pump.
    if (journal_ == before) return;
    // The saved file's note and standard error say it in English whatever the language, as the
    // window's file does.
    const std::wstring trouble =
        journal_.error == 0
            ? std::wstring()
            : texts::JournalStoppedLine(journal_.state == front::JournalOutcome::State::Paused, journal_.rowsKept,
                                        SystemText(static_cast<int>(journal_.error)), texts::Language::English);
    // An outcome with no error passes an empty text, which clears the note.
    desk_.JournalNote(trouble);
    if (tellsErrors_ && !trouble.empty()) std::fprintf(stderr, "click-race: %s\n", base::Utf8(trouble).c_str());
  }
  // The run ended: the last rows to the journal (a paused one's last chance) and its page beside it.
  void End(std::uint64_t lostNow) {
    // Pumps before the desk stops so events already handed over are counted, then once after with
    // retry forced so a paused journal is tried regardless of the spacing.
    Pump(lostNow);
    desk_.Stop();
    Pump(lostNow, true);
    // The journal's path is read before EndRun.
    journalPath_ = files_.Path();
    keeper_.EndRun(desk_.Session(), desk_.Summary());
  }
  // The ended run's journal; empty when it had none.
  const std::string& JournalPath() const { return journalPath_; }
  const reports::DateTime& Start() const { return keeper_.RunStart(); }
  // Hands the pending suggestion over once; a second call before a new one arrives returns
  // nothing.
  std::optional<std::wstring> TakeNote() { return std::exchange(note_, std::nullopt); }
  // The run's warnings as the window words them, its journal's among them.
  std::vector<std::wstring> Warnings() const {
    // The errno text is passed only when the journal has an error.
    return desk_.Warnings(journal_, journal_.error ? SystemText(static_cast<int>(journal_.error)) : std::wstring());
  }

 private:
  capture::StampingCore& core_;
  RaceDesk& desk_;
  // keeper_ is built from files_, which is declared before it and so is constructed first.
  RunJournalFiles files_;
  front::RunKeeper keeper_;
  front::JournalOutcome journal_;
  std::string journalPath_;
  std::chrono::steady_clock::time_point lastTry_;
  std::uint64_t droppedBase_ = 0, lostBase_ = 0;
  std::optional<std::wstring> note_;
  bool tellsErrors_;
};

// The session saved: at `path` (whole, or as it was) when given, else new in the documents folder,
// and its page beside it. 0, or the error of the step that failed; `path` is where the CSV went and
// `failed` the file that could not be written.
int Save(std::string& path, const RaceDesk& desk, const reports::DateTime& date, std::string& failed) {
  int error = 0;
  // With no path a new file is made in the documents folder under a name from the date, and path
  // is set to where it went.
  if (path.empty()) {
    const posix::NewFile saved = posix::WriteNewFile(posix::DocumentsFolder(), SessionFileName(date), desk.Csv());
    path = saved.path;
    error = saved.error;
  } else {
    error = posix::WriteWholeFile(path, desk.Csv());
  }
  // failed names the CSV until the CSV is written, then the page, so the caller can report
  // whichever write failed.
  failed = path;
  if (error) return error;
  failed = PagePath(path);
  // The page is written beside the CSV at PagePath(path), and only after the CSV was written.
  return posix::WriteWholeFile(failed, desk.Page(date));
}

// Plays a recording through the same intake, desk and keeper as a live run, saves only when --save
// was given, and prints the verdict.
int Replay(const CommandLine& line, texts::Language language) {
  const RecordingFile file = ReadRecordingFile(line.replay);
  if (!file.problem.empty()) return Fail(kBadReplay, Wide(file.problem));
  const evdev::RecordingText recording = evdev::ReadRecording(file.text);
  if (!recording.readable)
    return Fail(kBadReplay, texts::CannotReadLine(Wide(line.replay), Wide(recording.problems.front()), language));
  // No node is open, so device names come from the recording's device lines.
  DeviceNames names;
  for (const evdev::RecordingLine& item : recording.lines)
    if (item.kind == evdev::RecordingLine::Device) names.Set(item.device, item.identity);
  capture::StampingCore core;
  evdev::EventIntake intake(core);
  RaceDesk desk(language, [&names](cr::DeviceKey key) { return names.Name(key); });
  RunKeeper keeper(core, desk, true);
  // The baseline is 0; later pumps pass the intake's own lost count.
  keeper.Begin(0);
  intake.StartRun(false);
  const std::vector<std::string> problems =
      evdev::Replay(recording, intake, [&] { keeper.Pump(intake.LostChanges()); });
  intake.StopRun();
  keeper.End(intake.LostChanges());
  // Replay problems are reported after the run has ended and do not change the exit code.
  for (const std::string& problem : problems) Say(texts::ReplayProblemLine(Wide(problem), language));
  if (!line.save.empty()) {
    std::string path = line.save, failed;
    // Dated by the run's start, where a live run is dated by the time of saving.
    if (const int error = Save(path, desk, keeper.Start(), failed))
      return Fail(kFiles, texts::CannotSaveLine(Wide(failed), SystemText(error), language));
  }
  std::printf("%s\n", base::Utf8(desk.VerdictLine()).c_str());
  return kDone;
}

// What is needed to read the nodes, in one line.
std::wstring NoReadableNode(const evdev::MiceFound& found, const std::string& folder, texts::Language language) {
  if (found.nodes == 0) return texts::NoEventNodeLine(Wide(folder), language);
  // The first unreadable node is named and the rest only counted, hence unreadable - 1; the flag
  // tells the texts whether the error was a permission refusal.
  return texts::UnreadableNodesLine(Wide(found.firstUnreadable), found.unreadable - 1, SystemText(found.firstError),
                                    found.firstError == EACCES || found.firstError == EPERM, language);
}

// State a live run shares across main, Unattended and Interactive: the core the reader feeds, the
// names the desk looks up, and the reader's priority text for display.
struct Live {
  capture::StampingCore core;
  DeviceNames names;
  std::unique_ptr<evdev::EvdevReader> reader;
  std::string priority;
};

// One unattended live run: grabs, polls until a signal, the stroke count or the loss of every
// device, then writes the recording if asked and always saves.
int Unattended(const CommandLine& line, Live& live, RaceDesk& desk, int signals) {
  const texts::Language language = desk.WindowLanguage();
  RunKeeper keeper(live.core, desk, true);
  // Begin comes before StartRun so the run's baselines are taken before it reads anything.
  keeper.Begin(live.reader->LostChanges());
  const evdev::EvdevReader::RunStart start = live.reader->StartRun(!line.record.empty());
  if (start.error != 0)
    return Fail(kGrabRefused, texts::CannotGrabLine(Wide(start.device), SystemText(start.error), true, language));
  Say(texts::ReadingMiceLine(live.reader->Devices().size(), Wide(live.priority), language));
  for (;;) {
    // Waits at most 200 ms for the reader's wake descriptor or a signal; on a timeout the loop
    // still pumps, so the journal's retry spacing is kept.
    pollfd fds[2] = {{live.reader->WakeFd(), POLLIN, 0}, {signals, POLLIN, 0}};
    poll(fds, 2, 200);
    live.reader->ClearWake();
    for (const std::string& notice : live.reader->TakeNotices()) Say(Wide(notice));
    keeper.Pump(live.reader->LostChanges());
    // The break checks come after the pump, so events that arrived with the signal or the last
    // stroke are counted.
    if (fds[1].revents & POLLIN) break;
    // Counts valid strokes only: with --strokes 330 the run ends on the pump that brings the count
    // to 330 or more.
    if (line.strokes && desk.ValidStrokes() >= *line.strokes) break;
    if (live.reader->AllGone()) break;
  }
  const std::string recording = live.reader->StopRun();
  keeper.End(live.reader->LostChanges());
  // A failed recording write sets kFiles, but the session is still saved and the verdict still
  // printed.
  int status = kDone;
  if (!line.record.empty()) {
    if (const int error = posix::WriteWholeFile(line.record, recording))
      status = Fail(kFiles, texts::CannotSaveLine(Wide(line.record), SystemText(error), language));
  }
  // Without --save the path is empty and Save makes a new file in the documents folder.
  std::string path = line.save, failed;
  if (const int error = Save(path, desk, LocalNow(), failed))
    status = Fail(kFiles, texts::CannotSaveLine(Wide(failed), SystemText(error), language));
  else
    Say(texts::SavedToLine(Wide(path), language));
  std::printf("%s\n", base::Utf8(desk.VerdictLine()).c_str());
  return status;
}

// Each device: its number and node, its state before its identity, so that a narrow terminal
// still shows it.
std::wstring DeviceLine(const evdev::DeviceView& device, texts::Language language) {
  const texts::TerminalTexts& words = texts::TerminalTextsFor(language);
  std::wstring text = Wide("  " + std::to_string(device.id) + " " + device.identity.path);
  // State words come before the identity in this order: gone, grabbed, then the drop count only
  // when it is not zero.
  if (device.counts.gone) text += words.gone;
  if (device.grabbed) text += words.grabbed;
  if (device.counts.reports.drops) text += words.drops + std::to_wstring(device.counts.reports.drops);
  return text + Wide("  " + evdev::IdentityLine(device.identity));
}

// The terminal view: keys start, stop, swap and save runs, any number of times, while the screen
// is redrawn after each wake-up, at least every 100 ms.
int Interactive(const CommandLine& line, Live& live, RaceDesk& desk, int signals) {
  const texts::Language language = desk.WindowLanguage();
  const texts::TerminalTexts& words = texts::TerminalTextsFor(language);
  TerminalMode terminal(STDIN_FILENO);
  if (!terminal.Active()) return Fail(kUsage, texts::NoRawModeLine(language));
  RunKeeper keeper(live.core, desk);
  KeyDecoder decoder;
  bool running = false, quit = false;
  std::vector<std::wstring> messages;
  // Only the last three messages are kept; a fourth pushes out the oldest.
  const auto say = [&](std::wstring message) {
    messages.push_back(std::move(message));
    if (messages.size() > 3) messages.erase(messages.begin());
  };
  std::string recording;
  // Does nothing when no run is going, so a Stop key between runs and the call after the loop
  // cannot end a run twice.
  const auto stopRun = [&] {
    if (!running) return;
    recording = live.reader->StopRun();
    keeper.End(live.reader->LostChanges());
    running = false;
    if (!line.record.empty()) {
      if (const int error = posix::WriteWholeFile(line.record, recording))
        say(texts::CannotSaveLine(Wide(line.record), SystemText(error), language));
    }
    // The journal's path is shown only when the run had one.
    if (!keeper.JournalPath().empty()) say(texts::JournalLine(Wide(keeper.JournalPath()), language));
  };
  while (!quit) {
    pollfd fds[3] = {{live.reader->WakeFd(), POLLIN, 0}, {signals, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    poll(fds, 3, 100);
    live.reader->ClearWake();
    for (const std::string& notice : live.reader->TakeNotices()) say(Wide(notice));
    // Between runs nothing is pumped.
    if (running) keeper.Pump(live.reader->LostChanges());
    if (const auto note = keeper.TakeNote()) say(*note);
    if (fds[1].revents & POLLIN) quit = true;
    if (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) {
      char bytes[64];
      const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
      // A read of 0 is end of input, and any error other than EINTR is treated the same; both end
      // the program. An interrupted read feeds the decoder nothing.
      if (got <= 0 && !(got < 0 && errno == EINTR)) quit = true;  // the terminal is gone
      for (const Key key : decoder.Feed(std::string_view(bytes, got > 0 ? static_cast<std::size_t>(got) : 0))) {
        if (key == Key::Quit) quit = true;
        // If the grab is refused the message is shown and running stays false, so another Start
        // can try again.
        if (key == Key::Start && !running) {
          keeper.Begin(live.reader->LostChanges());
          const evdev::EvdevReader::RunStart start = live.reader->StartRun(!line.record.empty());
          if (start.error != 0)
            say(texts::CannotGrabLine(Wide(start.device), SystemText(start.error), false, language));
          else
            running = true;
        }
        if (key == Key::Stop) stopRun();
        // Swapping has effect only during a run.
        if (key == Key::Swap && running) desk.SwapHands();
        if (key == Key::Save) {
          // Nothing is saved before a run has started or while its ledger has no entries; continue
          // moves on to the next decoded key.
          if (!desk.Started() || desk.Session().Ledger().Entries().empty()) {
            say(texts::NothingToSaveLine(language));
            continue;
          }
          // An empty path: each save from the view makes a new file in the documents folder.
          std::string path, failed;
          const int error = Save(path, desk, LocalNow(), failed);
          say(error ? texts::SaveFailedText(SystemText(error), language) : texts::SavedLine(Wide(path), language));
        }
      }
    }
    // Quitting skips the redraw; stopRun after the loop ends any run still in progress.
    if (quit) break;
    ViewModel model;
    model.title = texts::TitleLine(Wide(live.priority), language) + (running ? words.running : L"");
    model.keys = words.keys;
    for (const evdev::DeviceView& device : live.reader->Devices()) {
      // Names are refreshed every frame, so devices that appear later get names in the desk's
      // table.
      live.names.Set(device.id, device.identity);
      model.devices.push_back(DeviceLine(device, language));
    }
    model.mice = desk.MiceLine();
    model.gauge = desk.VerdictLine();
    model.polling = desk.PollingLines();
    model.notes = keeper.Warnings();
    for (const std::wstring& message : messages) model.notes.push_back(message);
    // The first aligned row is the heading and the rest are data rows; the table must hold at
    // least the heading.
    std::vector<std::wstring> table = AlignedColumns(desk.Table());
    model.heads = std::move(table.front());
    model.rows.assign(std::make_move_iterator(table.begin() + 1), std::make_move_iterator(table.end()));
    // 80 by 24 are the starting values, which Size may overwrite with the terminal's size.
    std::size_t columns = 80, lines = 24;
    terminal.Size(columns, lines);
    terminal.Draw(ScreenLines(model, columns, lines));
  }
  stopRun();
  return kDone;
}

}  // namespace

int main(int argc, char** argv) {
  const ParsedCommandLine parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) return Fail(kUsage, Wide(parsed.error));
  if (const std::string problem = RunFilesProblem(parsed.line); !problem.empty()) return Fail(kUsage, Wide(problem));
  const CommandLine& line = parsed.line;
  // A sound line with --help prints the usage and exits, whatever else it holds.
  if (line.help) {
    std::fputs(Usage().c_str(), stdout);
    return kDone;
  }
  // The language comes from the locale variables, passed in their order of precedence.
  const texts::Language language =
      LocaleLanguage(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
  ::signal(SIGPIPE, SIG_IGN);
  WriteUnfinishedRunsPage(posix::DocumentsFolder(), language);  // a run killed before its end, as the window does
  // A replay reads no device, so it is dispatched before any search for nodes.
  if (!line.replay.empty()) return Replay(line, language);

  std::vector<std::string> paths;
  // The parser lets through both mouse paths or neither, so paths holds two nodes or none.
  if (!line.mouseA.empty()) paths = {line.mouseA, line.mouseB};
  evdev::MiceFound found = evdev::FindMice(line.inputFolder, paths);
  // kNoNode when there is nothing to read at all, or when some node was unreadable and fewer mice
  // were found than needed: both named ones, or at least one. With no paths, one mouse found and
  // two nodes unreadable, 1 < 1 is false and this passes.
  if ((found.mice.empty() && found.nodes == 0) ||
      (found.unreadable > 0 && found.mice.size() < std::max<std::size_t>(paths.size(), 1)))
    return Fail(kNoNode, NoReadableNode(found, line.inputFolder, language));
  // Nodes were readable but no mouse was found, or a named node was not found as a mouse.
  if (found.mice.empty() || found.mice.size() < paths.size())
    return Fail(kNoMouse, paths.empty() ? texts::NoMouseLine(found.nodes, Wide(line.inputFolder), language)
                                        : texts::NamedMiceUnreadableLine(language));

  // The signals come to the loop as a file: the reader's thread, started after, never takes them.
  sigset_t handled;
  sigemptyset(&handled);
  for (const int handledSignal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&handled, handledSignal);
  // Blocked in this thread before the reader starts, so threads it creates inherit the mask and
  // the signals wait in the descriptor instead of ending the process.
  pthread_sigmask(SIG_BLOCK, &handled, nullptr);
  // Non-blocking and never read: the loops only watch it for readiness.
  const posix::UniqueFd signals(signalfd(-1, &handled, SFD_CLOEXEC | SFD_NONBLOCK));
  if (!signals) return Fail(kNoNode, Wide(std::string("cannot take signals as a file: ") + std::strerror(errno)));

  Live live;
  // With named mice the reader gets no folder, only the two paths.
  live.reader = std::make_unique<evdev::EvdevReader>(
      live.core, evdev::ReaderOptions{paths.empty() ? line.inputFolder : std::string(), paths});
  if (const int error = live.reader->Error())
    return Fail(kNoNode,
                Wide(std::string("cannot start the reader: ") + std::strerror(error) +
                     (error == EMFILE || error == ENFILE ? " (raise the limit of open files, ulimit -n)" : "")));
  for (auto& mouse : found.mice) {
    // The identity is read before the mouse is moved into the reader, whose Add returns the
    // device's number.
    const evdev::EvdevIdentity identity = mouse->Identity();
    live.names.Set(live.reader->Add(std::move(mouse)), identity);
  }
  // Start returns the priority text shown in the title and in the reading line.
  live.priority = live.reader->Start();
  // An unknown key makes the lookup refresh names from the reader once; a key still unknown gives
  // an empty name.
  RaceDesk desk(language, [&live](cr::DeviceKey key) {
    std::wstring name = live.names.Name(key);
    if (name.empty()) {  // a device that appeared during the run
      for (const evdev::DeviceView& device : live.reader->Devices()) live.names.Set(device.id, device.identity);
      name = live.names.Name(key);
    }
    return name;
  });
  // The view needs both standard input and output on a terminal; with output piped the run is
  // unattended even without options.
  const bool attended = !line.Unattended() && isatty(STDOUT_FILENO) && isatty(STDIN_FILENO);
  return attended ? Interactive(line, live, desk, signals.Get()) : Unattended(line, live, desk, signals.Get());
}
