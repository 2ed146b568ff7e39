// click-race: the race on Linux from the kernel's own event stamps, with a terminal view or
// unattended for one run.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "base/file_bytes.h"
#include "base/text.h"
#include "evdev/evdev_node.h"
#include "evdev/evdev_reader.h"
#include "evdev/event_replay.h"
#include "posix/whole_file.h"
#include "terminal/command_line.h"
#include "terminal/race_desk.h"
#include "terminal/run_files.h"
#include "terminal/terminal_view.h"

namespace {

using namespace terminal;
namespace cr = click_race;

enum Exit { kDone = 0, kUsage = 2, kNoNode = 3, kNoMouse = 4, kGrabRefused = 5, kBadReplay = 6, kFiles = 7 };

int Fail(int code, const std::string& line) {
  std::fprintf(stderr, "click-race: %s\n", line.c_str());
  return code;
}

// The identities of the devices by their number, for the session's device table.
class DeviceNames {
 public:
  void Set(evdev::DeviceId id, const evdev::EvdevIdentity& identity) { names_[id] = identity; }
  std::wstring Name(cr::DeviceKey key) const {
    const auto found = names_.find(static_cast<evdev::DeviceId>(key));
    return found == names_.end() ? std::wstring() : evdev::SessionDeviceName(found->second);
  }

 private:
  std::map<evdev::DeviceId, evdev::EvdevIdentity> names_;
};

// One run's race: the core's hand-over drained into the desk, every final row into the journal.
class RunKeeper {
 public:
  // `tellsErrors`: the journal's trouble goes to standard error too (no terminal view to show it).
  RunKeeper(capture::StampingCore& core, RaceDesk& desk, bool tellsErrors = false)
      : core_(core), desk_(desk), tellsErrors_(tellsErrors) {}

  void Begin(std::uint64_t lostNow) {
    start_ = LocalNow();
    droppedBase_ = core_.Dropped();
    lostBase_ = lostNow;
    journal_ = {};
    desk_.JournalKept(0, false);
    journalTold_.clear();
  }
  // Takes what the core handed over; `lostNow`: the reader's lost button changes so far.
  void Pump(std::uint64_t lostNow) {
    core_.Drain([this](const capture::StampedEvent& event) { desk_.Take(event); });
    desk_.Lost(core_.Dropped() - droppedBase_ + lostNow - lostBase_);
    if (const auto suggestion = desk_.TakeSuggestion()) note_ = *suggestion;
    const std::optional<cr::JournalWrite> write = desk_.JournalNext();
    if (!write) return;
    if (!journal_.Began()) journal_ = RunJournal::Begin(posix::DocumentsFolder(), start_);
    if (!journal_.Write(*write) && journal_.Writing()) desk_.JournalUnwritten(*write);
    desk_.JournalKept(journal_.Error(), journal_.Writing());
    if (const std::wstring trouble = desk_.JournalTrouble(shell::Language::English); trouble != journalTold_) {
      if (tellsErrors_ && !trouble.empty()) std::fprintf(stderr, "click-race: %s\n", base::Utf8(trouble).c_str());
      journalTold_ = trouble;
    }
  }
  // The run ended: the last rows to the journal and its page beside it.
  void End(std::uint64_t lostNow) {
    Pump(lostNow);
    desk_.Stop();
    Pump(lostNow);
    if (journal_.Writing() && !desk_.Session().Ledger().Entries().empty())
      posix::WriteWholeFile(PagePath(journal_.Path()), desk_.Page(start_));
  }
  const RunJournal& Journal() const { return journal_; }
  const cr::DateTime& Start() const { return start_; }
  std::optional<std::wstring> TakeNote() { return std::exchange(note_, std::nullopt); }

 private:
  capture::StampingCore& core_;
  RaceDesk& desk_;
  RunJournal journal_;
  cr::DateTime start_{};
  std::uint64_t droppedBase_ = 0, lostBase_ = 0;
  std::optional<std::wstring> note_;
  bool tellsErrors_;
  std::wstring journalTold_;  // what standard error last said of the journal
};

// Saves the CSV at `path` (whole, or as it was) and its page beside it: 0, or the errno of the
// file named `failed`.
int SaveTo(const std::string& path, const RaceDesk& desk, const cr::DateTime& date, std::string& failed) {
  failed = path;
  if (const int error = posix::WriteWholeFile(path, desk.Csv())) return error;
  failed = PagePath(path);
  return posix::WriteWholeFile(failed, desk.Page(date));
}

std::string SaveFailure(const std::string& path, int error) {
  return "cannot save " + path + ": " + std::strerror(error);
}

int Replay(const CommandLine& line, shell::Language language) {
  const RecordingFile file = ReadRecordingFile(line.replay);
  if (!file.problem.empty()) return Fail(kBadReplay, file.problem);
  const evdev::RecordingText recording = evdev::ReadRecording(file.text);
  if (!recording.readable) return Fail(kBadReplay, line.replay + ": " + recording.problems.front());
  DeviceNames names;
  for (const evdev::RecordingLine& item : recording.lines)
    if (item.kind == evdev::RecordingLine::Device) names.Set(item.device, item.identity);
  capture::StampingCore core;
  evdev::EventIntake intake(core);
  RaceDesk desk(language, [&names](cr::DeviceKey key) { return names.Name(key); });
  RunKeeper keeper(core, desk, true);
  keeper.Begin(0);
  intake.StartRun(false);
  const std::vector<std::string> problems =
      evdev::Replay(recording, intake, [&] { keeper.Pump(intake.LostChanges()); });
  intake.StopRun();
  keeper.End(intake.LostChanges());
  for (const std::string& problem : problems) std::fprintf(stderr, "click-race: replay: %s\n", problem.c_str());
  if (std::string failed; !line.save.empty()) {
    if (const int error = SaveTo(line.save, desk, keeper.Start(), failed))
      return Fail(kFiles, SaveFailure(failed, error));
  }
  std::printf("%s\n", base::Utf8(desk.VerdictLine()).c_str());
  return kDone;
}

// What is needed to read the nodes, in one line.
std::string NoReadableNode(const evdev::MiceFound& found, const std::string& folder) {
  if (found.nodes == 0) return "no event node in " + folder + ": no input devices, or no devtmpfs mounted";
  const std::size_t others = found.unreadable - 1;
  const std::string what = "cannot read " + found.firstUnreadable +
                           (others ? " and " + std::to_string(others) + " other nodes" : "") + " (" +
                           std::strerror(found.firstError) + ")";
  if (found.firstError != EACCES && found.firstError != EPERM) return what;
  return what + ": add yourself to the 'input' group (sudo usermod -aG input $USER, then log in again) or run as root";
}

struct Live {
  capture::StampingCore core;
  DeviceNames names;
  std::unique_ptr<evdev::EvdevReader> reader;
  std::string priority;
};

int Unattended(const CommandLine& line, Live& live, RaceDesk& desk, int signals) {
  RunKeeper keeper(live.core, desk, true);
  keeper.Begin(live.reader->LostChanges());
  const evdev::EvdevReader::RunStart start = live.reader->StartRun(!line.record.empty());
  if (start.error != 0)
    return Fail(kGrabRefused, "cannot grab " + start.device + " (" + std::strerror(start.error) +
                                  "): another program holds it; close that program and start again");
  std::fprintf(stderr, "click-race: reading %zu mice, reader at %s\n", live.reader->Devices().size(),
               live.priority.c_str());
  for (;;) {
    pollfd fds[2] = {{live.reader->WakeFd(), POLLIN, 0}, {signals, POLLIN, 0}};
    poll(fds, 2, 200);
    live.reader->ClearWake();
    for (const std::string& notice : live.reader->TakeNotices())
      std::fprintf(stderr, "click-race: %s\n", notice.c_str());
    keeper.Pump(live.reader->LostChanges());
    if (fds[1].revents & POLLIN) break;
    if (line.strokes && desk.ValidStrokes() >= *line.strokes) break;
    if (live.reader->AllGone()) break;
  }
  const std::string recording = live.reader->StopRun();
  keeper.End(live.reader->LostChanges());
  int status = kDone;
  if (!line.record.empty()) {
    if (const int error = posix::WriteWholeFile(line.record, recording))
      status = Fail(kFiles, SaveFailure(line.record, error));
  }
  const cr::DateTime now = LocalNow();
  std::string path = line.save, failed;
  int error = 0;
  if (path.empty()) {
    const posix::NewFile saved = posix::WriteNewFile(posix::DocumentsFolder(), SessionFileName(now), desk.Csv());
    path = failed = saved.path;
    error = saved.error;
    if (!error) error = posix::WriteWholeFile(failed = PagePath(path), desk.Page(now));
  } else {
    error = SaveTo(path, desk, now, failed);
  }
  if (error)
    status = Fail(kFiles, SaveFailure(failed, error));
  else
    std::fprintf(stderr, "click-race: saved %s\n", path.c_str());
  std::printf("%s\n", base::Utf8(desk.VerdictLine()).c_str());
  return status;
}

std::wstring Said(shell::Language language, const wchar_t* english, const wchar_t* chinese) {
  return language == shell::Language::Chinese ? chinese : english;
}

int Interactive(const CommandLine& line, Live& live, RaceDesk& desk, int signals) {
  const shell::Language language = desk.WindowLanguage();
  TerminalMode terminal(STDIN_FILENO);
  if (!terminal.Active()) return Fail(kUsage, "the terminal cannot be put in raw mode: use --strokes N --save FILE");
  RunKeeper keeper(live.core, desk);
  KeyDecoder decoder;
  bool running = false, quit = false;
  std::vector<std::wstring> messages;
  const auto say = [&](std::wstring message) {
    messages.push_back(std::move(message));
    if (messages.size() > 3) messages.erase(messages.begin());
  };
  std::string recording;
  const auto stopRun = [&] {
    if (!running) return;
    recording = live.reader->StopRun();
    keeper.End(live.reader->LostChanges());
    running = false;
    if (!line.record.empty()) {
      if (const int error = posix::WriteWholeFile(line.record, recording))
        say(base::Utf16(SaveFailure(line.record, error)));
    }
    if (keeper.Journal().Writing()) say(base::Utf16("journal: " + keeper.Journal().Path()));
  };
  while (!quit) {
    pollfd fds[3] = {{live.reader->WakeFd(), POLLIN, 0}, {signals, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    poll(fds, 3, 100);
    live.reader->ClearWake();
    for (const std::string& notice : live.reader->TakeNotices()) say(base::Utf16(notice));
    if (running) keeper.Pump(live.reader->LostChanges());
    if (const auto note = keeper.TakeNote()) say(*note);
    if (fds[1].revents & POLLIN) quit = true;
    if (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) {
      char bytes[64];
      const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
      if (got <= 0 && !(got < 0 && errno == EINTR)) quit = true;  // the terminal is gone
      for (const Key key : decoder.Feed(std::string_view(bytes, got > 0 ? static_cast<std::size_t>(got) : 0))) {
        if (key == Key::Quit) quit = true;
        if (key == Key::Start && !running) {
          keeper.Begin(live.reader->LostChanges());
          const evdev::EvdevReader::RunStart start = live.reader->StartRun(!line.record.empty());
          if (start.error != 0)
            say(base::Utf16("cannot grab " + start.device + ": " + std::strerror(start.error)));
          else
            running = true;
        }
        if (key == Key::Stop) stopRun();
        if (key == Key::Swap && running) desk.SwapHands();
        if (key == Key::Save) {
          if (!desk.Started() || desk.Session().Ledger().Entries().empty()) {
            say(shell::NothingToSaveLine(language));
            continue;
          }
          const cr::DateTime now = LocalNow();
          const posix::NewFile saved = posix::WriteNewFile(posix::DocumentsFolder(), SessionFileName(now), desk.Csv());
          const int error = saved.error ? saved.error : posix::WriteWholeFile(PagePath(saved.path), desk.Page(now));
          say(error ? shell::SaveFailedText(base::Utf16(std::strerror(error)), language)
                    : shell::SavedLine(base::Utf16(saved.path), language));
        }
      }
    }
    if (quit) break;
    ViewModel model;
    model.title = base::Utf16("click-race  reader: " + live.priority) +
                  (running ? Said(language, L"  [run]", L"  [測試中]") : L"");
    model.keys = Said(language, L"F1 start  F2 stop  F3 hands swapped  Ctrl+S save  Esc/q quit",
                      L"F1 開始  F2 停止  F3 換手  Ctrl+S 儲存  Esc/q 離開");
    for (const evdev::DeviceView& device : live.reader->Devices()) {
      live.names.Set(device.id, device.identity);
      // Its state before its identity, so that a narrow terminal still shows it.
      std::wstring text = base::Utf16("  " + std::to_string(device.id) + " " + device.identity.path);
      if (device.counts.gone) text += Said(language, L"  (gone)", L"  (已移除)");
      if (device.grabbed) text += Said(language, L"  (grabbed)", L"  (獨占中)");
      if (device.counts.reports.drops)
        text += Said(language, L"  drops ", L"  遺漏 ") + std::to_wstring(device.counts.reports.drops);
      model.devices.push_back(text + base::Utf16("  " + evdev::IdentityLine(device.identity)));
    }
    model.mice = desk.MiceLine();
    model.gauge = desk.VerdictLine();
    model.notes = desk.Warnings();
    for (const std::wstring& message : messages) model.notes.push_back(message);
    for (const cr::StrokeRow& row : desk.Rows()) {
      model.rows.push_back(std::to_wstring(row.number) + L"  " +
                           std::wstring(shell::VerdictWord(row.judgement.verdict, language)) + L"  " +
                           (row.collided ? shell::MarginText(row.judgement.difference, L'.') : std::wstring()) + L"  " +
                           std::wstring(shell::FasterWord(row.faster)) + L"  " + shell::FlagWords(row.flags, language));
    }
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
  if (!parsed.error.empty()) return Fail(kUsage, parsed.error);
  if (const std::string problem = RunFilesProblem(parsed.line); !problem.empty()) return Fail(kUsage, problem);
  const CommandLine& line = parsed.line;
  if (line.help) {
    std::fputs(Usage().c_str(), stdout);
    return kDone;
  }
  const shell::Language language =
      LocaleLanguage(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
  ::signal(SIGPIPE, SIG_IGN);
  WriteUnfinishedRunsPage(posix::DocumentsFolder(), language);  // a run killed before its end, as the window does
  if (!line.replay.empty()) return Replay(line, language);

  std::vector<std::string> paths;
  if (!line.mouseA.empty()) paths = {line.mouseA, line.mouseB};
  evdev::MiceFound found = evdev::FindMice(line.inputFolder, paths);
  if ((found.mice.empty() && found.nodes == 0) ||
      (found.unreadable > 0 && found.mice.size() < std::max<std::size_t>(paths.size(), 1)))
    return Fail(kNoNode, NoReadableNode(found, line.inputFolder));
  if (found.mice.empty() || found.mice.size() < paths.size())
    return Fail(kNoMouse, paths.empty()
                              ? "no mouse with both a left and a right button among the " +
                                    std::to_string(found.nodes) + " event nodes in " + line.inputFolder
                              : "--mouse-a and --mouse-b must both be readable mice with a left and a right button");

  // The signals come to the loop as a file: the reader's thread, started after, never takes them.
  sigset_t handled;
  sigemptyset(&handled);
  for (const int handledSignal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&handled, handledSignal);
  pthread_sigmask(SIG_BLOCK, &handled, nullptr);
  const posix::UniqueFd signals(signalfd(-1, &handled, SFD_CLOEXEC | SFD_NONBLOCK));
  if (!signals) return Fail(kNoNode, std::string("cannot take signals as a file: ") + std::strerror(errno));

  Live live;
  live.reader = std::make_unique<evdev::EvdevReader>(
      live.core, evdev::ReaderOptions{paths.empty() ? line.inputFolder : std::string(), paths});
  if (const int error = live.reader->Error())
    return Fail(kNoNode, std::string("cannot start the reader: ") + std::strerror(error) +
                             (error == EMFILE || error == ENFILE ? " (raise the limit of open files, ulimit -n)" : ""));
  for (auto& mouse : found.mice) {
    const evdev::EvdevIdentity identity = mouse->Identity();
    live.names.Set(live.reader->Add(std::move(mouse)), identity);
  }
  live.priority = live.reader->Start();
  RaceDesk desk(language, [&live](cr::DeviceKey key) {
    std::wstring name = live.names.Name(key);
    if (name.empty()) {  // a device that appeared during the run
      for (const evdev::DeviceView& device : live.reader->Devices()) live.names.Set(device.id, device.identity);
      name = live.names.Name(key);
    }
    return name;
  });
  const bool attended = !line.Unattended() && isatty(STDOUT_FILENO) && isatty(STDIN_FILENO);
  return attended ? Interactive(line, live, desk, signals.Get()) : Unattended(line, live, desk, signals.Get());
}
