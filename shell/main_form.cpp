#include "shell/main_form.h"

#include <shellapi.h>

#include <algorithm>
#include <utility>
#include <variant>

#include "base/text.h"
#include "capture_win32/raw_input_device.h"
#include "device_bridge/library_loader.h"
#include "device_bridge/mode_command.h"
#include "front/run_keeper.h"
#include "front/stamped_feed.h"
#include "reports/local_time.h"
#include "reports/session_csv.h"
#include "shell/device_error_box.h"
#include "shell/window_dpi.h"
#include "shell/window_layout.h"
#include "skin/window_outline_region.h"
#include "texts/system_language.h"
#include "texts/window_texts.h"
#include "win32/device_context.h"
#include "win32/performance_counter.h"
#include "win32/system_message.h"

namespace {

// A lost hook is put back at most this often.
constexpr ULONGLONG kHookReinstallSpacingMs = 250;
// Posted by the stamping thread when stamped events wait for this window.
constexpr UINT kStampedMessage = WM_APP + 1;
// Posted by the stamping thread for a key pressed while its pad has the keyboard (during a run).
constexpr UINT kPadKeyMessage = WM_APP + 2;
// Posted by the self-check's striker when its last pair is struck.
constexpr UINT kSelfCheckDoneMessage = WM_APP + 3;
// Posted to itself when the window lost its thread's activation to the pad: see KeepKeys.
constexpr UINT kKeepKeysMessage = WM_APP + 4;
// Presses whose raw input never comes are given up this often.
constexpr UINT kStaleCheckMs = 100;
// Held hotkeys are looked at this often until they are up. Wine's GetAsyncKeyState answers "up"
// from a cache for 50 ms after it last asked, so a key pressed meanwhile would read up: each look
// must come later than that. No finger taps the same key twice within it.
constexpr UINT kHeldKeyCheckMs = 100;
// How often a journal that stopped on a full disk tries again without waiting for a stroke.
constexpr UINT kJournalRetryMs = static_cast<UINT>(front::kJournalRetrySpacing.count());
// How often the window takes the mouse reports the stamping thread counted during a run: a rate
// needs no hurry, and a second of the fastest mouse's batches fits the hand-over many times.
constexpr UINT kReportTakeMs = 250;
// Raw input read in one go before the window looks at its other messages again.
constexpr int kMaxRawBatchesPerMessage = 16;

forms::FontSpec LabelFont(forms::Color color, bool bold, int height) { return {L"Tahoma", height, bold, color}; }

bool SamePoint(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }
}  // namespace

TMainForm::TMainForm()
    : language_(texts::SystemLanguage()),
      separator_(texts::DecimalSeparator()),
      view_{language_, separator_},
      heldKeyTimer_(kHeldKeyCheckMs),
      keeper_(language_, separator_),
      staleTimer_(kStaleCheckMs),
      journalRetry_(kJournalRetryMs),
      rates_(win32::CounterFrequency()),
      reportTimer_(kReportTakeMs) {
  CreateControls();
  scale_ = shell::WindowDisplayScale(Handle());
  LayOut(nullptr);
  // An exception in the steps that connect the window ends them there; the window still opens.
  try {
    Connect();
  } catch (const std::exception& error) {
    forms::TheApplication().ShowException(base::Utf16(error.what()));
  } catch (...) {
    forms::TheApplication().ShowException(L"");
  }
}

TMainForm::~TMainForm() = default;

// Graphic controls in painting order, then the windowed controls in tab order, each with its words
// in the window's language, its font and colour; PlaceControls gives them their places and sizes.
void TMainForm::CreateControls() {
  using namespace shell;
  const texts::UiTexts& words = texts::TextsFor(language_);
  CreateWindowFor(L"TMainForm", kMainWindowWidth, kMainWindowHeight);
  SetCaption(words.Caption);
  OnClose = [this] { Closing(); };
  OnShortcut = [this](const MSG& message) {
    return (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) &&
           ShortcutKey(static_cast<UINT>(message.wParam), GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0);
  };

  background_ = std::make_unique<forms::Shaper>(*this);
  auto label = [this](const wchar_t* caption, forms::FontSpec font, bool autoSize) {
    auto control = std::make_unique<forms::Label>(*this);
    control->AutoSize = autoSize;
    control->SetCaption(caption);
    control->SetFont(font);
    return control;
  };
  versionLabel_ = label(words.Version, LabelFont(kVersionColor, false, kLabelFontHeight), true);
  hintPanel_ = std::make_unique<forms::Shape>(*this);
  hintPanel_->BrushColor = forms::clBtnText;
  startHint_ = label(words.F1Hint, LabelFont(kHintYellow, true, kLabelFontHeight), false);
  stopHint_ = label(words.F2Hint, LabelFont(kHintRed, true, kLabelFontHeight), false);
  exitHint_ = label(words.EscHint, LabelFont(kHintYellow, true, kLabelFontHeight), false);
  // The notes at the foot of the panels break to their boxes' width and grow upward from the
  // boxes' bottom edge over the panel's own colour: no warning is ever cut. One font for all.
  auto note = [this](forms::Color color) {
    auto control = std::make_unique<forms::Label>(*this);
    control->WordWrap = true;
    control->GrowsUpward = true;
    control->SetFont(LabelFont(color, true, kSmallFontHeight));
    return control;
  };
  miceLine_ = note(kMiceColor);
  warningsLine_ = note(kMissedColor);
  sessionLine_ = note(kSessionColor);
  Gauge = std::make_unique<panel::SessionGauge>(*this, kGauge);

  Results = std::make_unique<panel::ResultsTable>(*this, kResultsTable);
  // Skinned: the pictures show the words, the captions name the buttons for the system.
  exitButton_ = std::make_unique<forms::Button>(*this, 0, 0, 0, 0, L"離開");
  exitButton_->OnClick = [this] { ExitButtonClicked(); };
  webButton_ = std::make_unique<forms::Button>(*this, 0, 0, 0, 0, L"網址");
  webButton_->OnClick = [this] { OpenWebPage(); };
  // Their pictures come with the others', for the window's scale.
  exitButtonSkin_ = std::make_unique<skin::ButtonSkin>(exitButton_->Handle());
  webButtonSkin_ = std::make_unique<skin::ButtonSkin>(webButton_->Handle());

  heldKeyTimer_.OnTimer = [this] {
    heldKeys_.Settle([](unsigned key) { return GetAsyncKeyState(static_cast<int>(key)) < 0; });
    heldKeyTimer_.SetEnabled(heldKeys_.Any());
  };
  staleTimer_.OnTimer = [this] {
    session_.GiveUpStale(win32::CounterNow());
    SessionChanged();
  };
  journalRetry_.OnTimer = [this] { KeepInJournal({}, true); };
  Run = std::make_unique<capture_win32::StampingThread>(Handle(), kStampedMessage, kPadKeyMessage);
  // Moving a mouse before a run measures its report rate.
  reportTimer_.OnTimer = [this] { TakeReports(); };
  reportTimer_.SetEnabled(true);
  capture_win32::ListenToRawMice(Handle());
}

void TMainForm::Connect() {
  // Without the library (no writable documents folder, a foreign file in the way) the tool still
  // measures: the mice stay in their normal mode, and the window says so.
  try {
    DllPath = device_bridge::DeployDeviceLibrary();
    device_bridge::OpenDeviceLibrary(Handle(), DllPath);
  } catch (const std::exception&) {
    DllPath.clear();
  }
  miceSwitched_ = device_bridge::DeviceLibraryLoaded();
  PreviousWindowProc = WindowProc;
  WindowProc = [this](forms::Message& message) { ReceiveMessage(message); };

  ShowMice();  // no rates yet, the gauge waiting for strokes
  ShowWarnings();
  keeper_.WriteUnfinishedRunsPage();

  // Each hotkey's atom is kept with what it does, so a press needs no lookup by name.
  struct Binding {
    const wchar_t* atomName;
    UINT virtualKey;
    Action action;
  };
  static constexpr Binding kHotkeys[] = {{L"OpenMouseHook", VK_F1, Action::StartRun},
                                         {L"StopTest", VK_F2, Action::StopRun},
                                         {L"Close", VK_ESCAPE, Action::Exit},
                                         {L"SwapSides", VK_F3, Action::SwapSides},
                                         {L"SelfCheck", VK_F4, Action::SelfCheck}};
  for (const Binding& binding : kHotkeys) {
    // A held key is one press: its repeats (25 a second) would start a run each. Wine ignores
    // MOD_NOREPEAT, so ReceiveMessage drops the repeats itself as well.
    win32::RegisteredHotkey hotkey(Handle(), binding.atomName, MOD_NOREPEAT, binding.virtualKey);
    if (hotkey) hotkeys_.push_back({std::move(hotkey), binding.virtualKey, binding.action});
  }
}

const forms::Label& TMainForm::LabelOf(Line line) const {
  switch (line) {
    case Line::F1Hint:
      return *startHint_;
    case Line::F2Hint:
      return *stopHint_;
    case Line::EscHint:
      return *exitHint_;
    case Line::Version:
      return *versionLabel_;
    case Line::Mice:
      return *miceLine_;
    case Line::Warnings:
      return *warningsLine_;
    case Line::Session:
      break;
  }
  return *sessionLine_;
}

std::vector<std::wstring> TMainForm::RowCells(int row) const {
  const forms::StringGrid& grid = Results->Grid();
  return {grid.Cell(0, row), grid.Cell(1, row), grid.Cell(2, row)};
}

void TMainForm::RefuseRun(texts::RunFailure failure, const std::wstring& reason) {
  Tell(texts::RunNotStartedText(failure, reason, language_));
}

// Over a pinned run nobody could answer a box: the cursor cannot reach it and the keys go to the
// pad. The message goes to the session line instead, and the run goes on.
void TMainForm::Tell(std::wstring text) {
  if (!Pinned()) {
    MessageBoxW(Handle(), text.c_str(), Caption().c_str(), MB_OK | MB_ICONERROR);
    return;
  }
  std::replace(text.begin(), text.end(), L'\n', L' ');
  sessionLine_->SetCaption(text);
}

bool TMainForm::SwitchMice(device_bridge::TestMode mode) {
  if (!Pinned()) return shell::SwitchTestModeShowingFailure(mode);
  const device_bridge::TestModeResult result = device_bridge::SwitchTestMode(mode);
  if (!result.Succeeded()) Tell(win32::SystemMessageText(result.FirstError()));
  return result.Succeeded();
}

bool TMainForm::PinOnScreen(POINT& pin, POINT& origin) {
  if (!Run->Alive()) {
    RefuseRun(texts::RunFailure::NoStampingThread, L"");
    return false;
  }
  // F1 works from anywhere: the window may be minimised, covered or pushed off the screen. The pin
  // must fall on this window where the user sees it.
  if (IsIconic(Handle())) ShowWindow(Handle(), SW_RESTORE);
  SetForegroundWindow(Handle());
  BringWindowToTop(Handle());
  origin = ClientOrigin();
  pin = {origin.x + PinPoint().x, origin.y + PinPoint().y};
  if (MonitorFromPoint(pin, MONITOR_DEFAULTTONULL)) return true;
  RefuseRun(texts::RunFailure::PinOffScreen, L"");
  return false;
}

void TMainForm::StartRun() {
  if (striker_) return sessionLine_->SetCaption(texts::SelfCheckRunningLine(language_));
  // F1 works from any program: F2 gives the keyboard back to the one that had it, and the cursor
  // back to where it was.
  if (!running_) {
    keyboardBefore_ = ForeignForegroundWindow();
    GetCursorPos(&cursorBefore_);
  }
  POINT pin, origin;
  if (!PinOnScreen(pin, origin)) return;
  if (!SwitchMice(device_bridge::TestMode::ModeRunStart)) return;
  const capture_win32::StartResult started = Run->Start(pin, padColor_);
  if (started.failure != capture_win32::StartFailure::None) {
    SwitchMice(device_bridge::TestMode::ModeRunStop);
    return RefuseRun(texts::RunFailure::NoHook, win32::SystemMessageText(started.error));
  }
  running_ = true;
  runOrigin_ = origin;
  rawInput_ = started.rawInput;
  // Everything stamped before the run started, then the run's own start.
  TakeStamped();
  startHint_->SetFontColor(shell::kHintRed);
  stopHint_->SetFontColor(shell::kHintYellow);
  KeepKeys();  // the pad took the activation while Start waited for it
}

// The stamping thread started a run: what follows in its hand-over belongs to it.
void TMainForm::RunStarted(std::int64_t frequency) {
  // F1 during a run starts another: the run before settles into its own file first.
  EndJournal();
  session_ = click_race::RaceSession(frequency, rawInput_, capture_win32::RawInputDeviceName);
  droppedAtRunStart_ = Run->Dropped();
  staleTimer_.SetEnabled(rawInput_);
  missedShown_ = 0;
  keeper_.BeginRun(reports::LocalDateTime());
  started_ = true;
  Results->Clear();
  strokeCount_ = 0;
  hookRestored_ = true;
  sessionLine_->SetCaption(L"");
  ShowMice();
  ShowWarnings();
}

// The self-check strikes through the stamping thread's own path, in a run of its own whose strokes
// stay out of the session; the mice are not switched, since none of them is pressed.
void TMainForm::StartSelfCheck() {
  if (striker_) return;  // already striking
  if (running_) return sessionLine_->SetCaption(texts::SelfCheckNeedsNoRunLine(language_));
  POINT pin, origin;
  if (!PinOnScreen(pin, origin)) return;
  TakeStamped();  // what is left of the run before belongs to the session
  selfCheckStrokes_.clear();
  const capture_win32::StartResult started = Run->Start(pin, padColor_);
  if (started.failure != capture_win32::StartFailure::None) {
    return RefuseRun(texts::RunFailure::NoHook, win32::SystemMessageText(started.error));
  }
  // From here until it finishes, what the stamping thread hands over is the self-check's (its
  // run's start included: the hand-over is read only after this returns).
  striker_ =
      std::make_unique<capture_win32::SelfCheckStriker>(Handle(), kSelfCheckDoneMessage, click_race::SelfCheckGaps());
  sessionLine_->SetCaption(texts::SelfCheckRunningLine(language_));
  KeepKeys();
}

void TMainForm::FinishSelfCheck() {
  if (!striker_) return;
  const std::vector<click_race::StruckPair> pairs = striker_->Finish();
  Run->Stop();
  capture_win32::ListenToRawMice(Handle());
  TakeStamped();
  striker_.reset();
  selfCheck_ = click_race::JudgeSelfCheck(pairs, selfCheckStrokes_, Run->Frequency());
  selfCheckStrokes_.clear();
  sessionLine_->SetCaption(texts::SelfCheckLine(*selfCheck_, language_, separator_));
}

void TMainForm::StopRun() {
  if (striker_) return striker_->Cancel();  // F2 ends a self-check early: what was struck counts
  running_ = false;
  Run->Stop();
  capture_win32::ListenToRawMice(Handle());
  TakeStamped();
  staleTimer_.SetEnabled(false);
  session_.Stop();
  SessionChanged();
  startHint_->SetFontColor(shell::kHintYellow);
  stopHint_->SetFontColor(shell::kHintRed);
  shell::SwitchTestModeShowingFailure(device_bridge::TestMode::ModeRunStop);
}

void TMainForm::HandleButtonDown(click_race::Side side, std::int64_t counter) {
  Run->FeedButtonDown(side, counter, false);
}

void TMainForm::TakeStamped() {
  const std::size_t taken = Run->Drain([this](const capture::StampedEvent& event) {
    if (striker_) {
      if (const auto* stroke = std::get_if<click_race::Stroke>(&event)) selfCheckStrokes_.push_back(*stroke);
      return;
    }
    if (const std::optional<std::int64_t> frequency = front::FeedStamped(session_, event))
      RunStarted(*frequency);
    else if (const auto* stroke = std::get_if<click_race::Stroke>(&event))
      RecordStroke(*stroke);
  });
  // Events lost to a full hand-over go into the run's record where they were lost.
  const bool lost = Run->Dropped() != droppedShown_;
  if (lost && !striker_) session_.EventsLost(Run->Dropped() - droppedAtRunStart_);
  if (taken > 0 || lost) SessionChanged();
  if (lost) ShowWarnings();
}

void TMainForm::RecordStroke(const click_race::Stroke& stroke) {
  strokeCount_ = stroke.number;
  Results->AppendRow(stroke.number, front::TableRowOf(session_, stroke, view_));
}

void TMainForm::SessionChanged() {
  const std::vector<std::int32_t> rows = session_.TakeChangedRows();
  // A release or the run's end makes rows final without changing any.
  KeepInJournal(rows);
  if (!rows.empty()) {
    Results->ChangeMarks(front::RowMarksOf(session_, rows, view_));
    ShowMice();
  }
  if (const std::optional<click_race::SwapSuggestion> suggestion = session_.TakeSuggestion()) {
    sessionLine_->SetCaption(texts::SwapSuggestion(suggestion->nowSwapped, suggestion->byKey, language_));
  }
  const click_race::ChatterCounts chatter = session_.Chatter();
  if (chatter.a != chatterShown_.a || chatter.b != chatterShown_.b) ShowWarnings();
  if (session_.MissedPresses() != missedShown_) {
    missedShown_ = session_.MissedPresses();
    HookMissedPresses();
  }
}

void TMainForm::ReadRawInput(HRAWINPUT input) {
  const std::int64_t now = win32::CounterNow();
  rawReader_.Read(input, kMaxRawBatchesPerMessage, [this](const capture::RawMouseRecord& record) {
    if (!record.Empty()) reportTally_.Count(record.device);
  });
  reportTally_.Flush(now, [this](const capture::ReportBatch& batch) { AddReports(batch); });
}

void TMainForm::AddReports(const capture::ReportBatch& batch) {
  rates_.Add(batch.device, batch.stamp, batch.reports);
  reportsAdded_ = true;
}

// A window whose mice stay still does nothing here.
void TMainForm::TakeReports() {
  Run->DrainReports([this](const capture::ReportBatch& batch) { AddReports(batch); });
  if (!reportsAdded_) return;
  reportsAdded_ = false;
  ShowMice();
}

void TMainForm::ShowMice() {
  const click_race::MouseFloor floor = Floor(click_race::FloorUse::Window);
  std::wstring line = front::MiceCaptionOf(session_, floor, view_);
  if (line != miceLine_->Caption()) SetMiceLine(std::move(line));
  Gauge->Show(front::GaugeViewOf(session_.Statistics().Gauge(), floor, view_));
}

void TMainForm::SwapSides() {
  session_.SwapHands();
  sessionLine_->SetCaption(L"");
}

reports::CsvSummary TMainForm::SavedSummary(texts::Language language) const {
  reports::CsvSummary summary = reports::SummaryOf(session_);
  summary.selfCheck = selfCheck_;
  summary.floor = Floor(click_race::FloorUse::File);
  if (!miceSwitched_) summary.note = texts::MiceNotSwitchedLine(language);
  return summary;
}

// The file's note is in English whatever the window's language; its rows are worded as the window words them.
std::string TMainForm::SessionText() const {
  return reports::SessionCsv(reports::RowsOf(session_), SavedSummary(texts::Language::English), language_, separator_);
}

// The run is over: its last strokes go to its journal, its page beside it, and the file is the user's.
void TMainForm::EndJournal() {
  session_.Stop();
  SessionChanged();
  KeepInJournal({}, true);  // a paused journal's last chance to catch up
  keeper_.EndRun(session_, SavedSummary(language_));
  journalRetry_.SetEnabled(false);
}

// Each stroke goes to the run's journal once it is final, and again when a run reaching two mice
// changes it after all. A journal whose writes stopped getting through (a full disk) tries again
// on its timer and at the run's end, not at every stroke.
void TMainForm::KeepInJournal(std::span<const std::int32_t> changed, bool retry) {
  JournalKept(keeper_.Keep(session_, changed, retry));
}

void TMainForm::JournalKept(const click_race::JournalOutcome& outcome) {
  journalRetry_.SetEnabled(outcome.state == click_race::JournalOutcome::State::Paused);
  if (outcome.error != journalShown_.error) ShowWarnings();
}

bool TMainForm::SaveSession() {
  if (session_.Ledger().Entries().empty() && !selfCheck_) {
    sessionLine_->SetCaption(texts::NothingToSaveLine(language_));
    return false;
  }
  const click_race::SaveOutcome saved =
      keeper_.Save(session_, SavedSummary(texts::Language::English), SavedSummary(language_), reports::LocalDateTime());
  if (saved.fileWritten)
    sessionLine_->SetCaption(
        front::SavedCaptionOf(session_, saved.path.substr(saved.path.find_last_of(L'\\') + 1), view_));
  if (saved.pageWritten) return true;
  Tell(texts::SaveFailedText(win32::SystemMessageText(saved.error), language_));
  return false;
}

// Raw button-downs the hook did not see: a flood of them puts the hook back once, not per message.
void TMainForm::HookMissedPresses() {
  const ULONGLONG now = GetTickCount64();
  if (now - lastHookReinstall_ >= kHookReinstallSpacingMs) {
    lastHookReinstall_ = now;
    hookRestored_ = Run->ReinstallHook();
  }
  ShowWarnings();
}

// Mice the tool cannot switch, presses the hook missed and events lost to a full hand-over: none
// of them passes without a word.
void TMainForm::ShowWarnings() {
  droppedShown_ = Run->Dropped();
  chatterShown_ = session_.Chatter();
  journalShown_ = keeper_.Journal();
  front::WarningFacts facts;
  facts.miceSwitched = miceSwitched_;
  if (started_ && journalShown_.error != 0) {
    facts.journal = {journalShown_.state == click_race::JournalOutcome::State::Paused, journalShown_.rowsKept,
                     win32::SystemMessageText(journalShown_.error)};
  }
  facts.missedPresses = session_.MissedPresses();
  facts.hookRestored = hookRestored_;
  facts.droppedEvents = droppedShown_;
  facts.chatter = chatterShown_;
  SetWarnings(front::WarningLines(facts, view_));
}

void TMainForm::SetWarnings(const std::vector<std::wstring>& warnings) {
  std::wstring lines;
  for (const std::wstring& warning : warnings) lines += (lines.empty() ? L"" : L"\n") + warning;
  if (lines == warningsLine_->Caption()) return;
  warningsLine_->SetCaption(std::move(lines));
  StackNotes();
}

void TMainForm::SetMiceLine(std::wstring line) {
  miceLine_->SetCaption(std::move(line));
  StackNotes();
}

// The mice line sits on the warnings, which grow upward from the foot of the panel.
void TMainForm::StackNotes() {
  miceLine_->Invalidate();
  miceLine_->Top = warningsLine_->Top - miceLine_->Height;
  miceLine_->Invalidate();
}

void TMainForm::CopyTableToClipboard() const {
  Results->CopyToClipboard(Handle(), front::CopyColumnsOf(session_, Results->FilledRows(), view_));
}

std::wstring TMainForm::TableText() const {
  return Results->Text(front::CopyColumnsOf(session_, Results->FilledRows(), view_));
}

// Every message of the window comes here once; each one it acts on goes to its handler, and every
// message, acted on or not, goes on to the procedure beneath.
void TMainForm::ReceiveMessage(forms::Message& message) {
  switch (message.Msg) {
    case kStampedMessage:
      TakeStamped();
      break;
    case WM_INPUT:
      ReadRawInput(reinterpret_cast<HRAWINPUT>(message.LParam));
      break;  // the system cleans up after the message
    case kSelfCheckDoneMessage:
      FinishSelfCheck();
      break;
    case kPadKeyMessage: {
      const capture_win32::PadKey key = capture_win32::PadKey::FromMessage(message.WParam, message.LParam);
      ShortcutKey(key.key, key.control, key.alt);
      break;
    }
    case WM_HOTKEY:
      for (const Hotkey& hotkey : hotkeys_) {
        if (hotkey.registration.Id() != static_cast<ATOM>(message.HotkeyId())) continue;
        if (heldKeys_.Pressed(hotkey.key)) {
          heldKeyTimer_.SetEnabled(true);
          HotkeyPressed(hotkey.action);  // ESC closes the window: hotkeys_ is gone after it
        }
        break;
      }
      break;
    case WM_WINDOWPOSCHANGED:
      if (running_ && (IsIconic(Handle()) || !SamePoint(ClientOrigin(), runOrigin_))) PinMoved();
      break;
    case WM_DISPLAYCHANGE:
      if (running_) PinMoved();
      break;
    case WM_DPICHANGED:
      DpiChanged(message);
      break;
    case WM_ACTIVATE:
      // The pad took the foreground; the window takes its thread's activation back once that is done.
      if (LOWORD(message.WParam) == WA_INACTIVE && Pinned()) PostMessageW(Handle(), kKeepKeysMessage, 0, 0);
      break;
    case kKeepKeysMessage:
      KeepKeys();
      break;
    case WM_ENDSESSION:
      // Logoff and shutdown: the system ends the process after this message, without a WM_CLOSE.
      if (message.WParam) {
        endingSession_ = true;
        Shutdown();
      }
      break;
    default:
      break;
  }
  PreviousWindowProc(message);
}

void TMainForm::HotkeyPressed(Action action) {
  switch (action) {
    case Action::StartRun:
      return StartRun();
    case Action::StopRun: {
      // Only the F2 that ends a run hands the keyboard back: a run ended otherwise (the window
      // moved) leaves nothing for a later F2 to act on.
      const bool ending = running_;
      StopRun();
      if (ending) return GiveKeyboardBack();
      keyboardBefore_ = nullptr;
      return;
    }
    case Action::SwapSides:
      return SwapSides();
    case Action::SelfCheck:
      return StartSelfCheck();
    case Action::Exit:
      return ExitSequence();
  }
}

// The pin is a point of this window on this display: when either changes under a run, the run ends.
void TMainForm::PinMoved() {
  StopRun();
  sessionLine_->SetCaption(texts::RunStoppedLine(language_));
}

void TMainForm::ExitSequence() { Close(); }

// The foreground window when it is another program's; null when it is this one's or none.
HWND TMainForm::ForeignForegroundWindow() {
  const HWND window = GetForegroundWindow();
  DWORD process = 0;
  if (!window || !GetWindowThreadProcessId(window, &process) || process == GetCurrentProcessId()) return nullptr;
  return window;
}

// The program that had the keyboard before F1 gets it back, if its window is still there to take
// it, and the cursor goes back where the person left it: where the keyboard follows the pointer
// (X without a window manager, under Wine) the keys then reach that program too.
void TMainForm::GiveKeyboardBack() {
  const HWND window = std::exchange(keyboardBefore_, nullptr);
  if (!window || !IsWindow(window) || !IsWindowVisible(window) || IsIconic(window)) return;
  SetCursorPos(cursorBefore_.x, cursorBefore_.y);
  SetForegroundWindow(window);
}

// Under Wine a key that X delivers to this window (the X keyboard focus on it, as a click elsewhere
// or a window manager leaves it) is routed through this thread's input, and dropped by the server
// when that input has no focus, as it has none once the pad is the foreground window. Active at the
// level of its thread, without the foreground, the window gets those keys; the pad keeps the rest.
void TMainForm::KeepKeys() {
  if (Pinned() && GetActiveWindow() != Handle()) SetActiveWindow(Handle());
}

// Every way out ends here, once: ESC, the exit button, Alt+F4, the taskbar's close, End task
// (WM_CLOSE), logoff and shutdown (WM_ENDSESSION). The stamping thread takes the hook, the pad
// and the clip with it, and the window stops reading raw input; then the mice go back to their
// normal mode and the library goes.
void TMainForm::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  running_ = false;
  if (striker_) striker_->Cancel(), striker_->Finish();  // no more input is sent
  Run->Shutdown();
  capture_win32::StopListeningToRawMice();  // the window's own, between runs
  TakeStamped();
  striker_.reset();  // after the hand-over: a self-check's strokes stay out of the session
  staleTimer_.SetEnabled(false);
  session_.Stop();
  SessionChanged();
  // No box while the system ends the session: nobody would answer it.
  if (endingSession_) {
    device_bridge::SwitchTestMode(device_bridge::TestMode::ModeRunStop);
  } else {
    shell::SwitchTestModeShowingFailure(device_bridge::TestMode::ModeRunStop);
  }
  device_bridge::CloseDeviceLibrary();
  device_bridge::RemoveDeployedLibrary(DllPath);
  EndJournal();
}

void TMainForm::ExitButtonClicked() { ExitSequence(); }

void TMainForm::OpenWebPage() {
  ShellExecuteW(nullptr, nullptr, texts::TextsFor(language_).WebPage, nullptr, nullptr, SW_SHOW);
}

void TMainForm::Closing() {
  hotkeys_.clear();  // while the window is still there to unregister them from
  exitButtonSkin_.reset();
  webButtonSkin_.reset();
  Shutdown();
}

bool TMainForm::ShortcutKey(UINT key, bool control, bool alt) {
  // During a run the pad has the keyboard and the system's own Alt+F4 would close only the pad.
  if (alt && !control && key == VK_F4) {
    ExitSequence();
    return true;
  }
  if (!control || alt) return false;
  if (key == 'C') {
    CopyTableToClipboard();
    return true;
  }
  if (key == 'S') {
    SaveSession();
    return true;
  }
  return false;
}
