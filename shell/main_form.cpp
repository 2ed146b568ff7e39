#include "shell/main_form.h"

#include <shellapi.h>

#include <type_traits>
#include <variant>

#include "device_bridge/library_loader.h"
#include "click_race/difference_text.h"
#include "click_race/session_csv.h"
#include "click_race/session_file.h"
#include "device_bridge/mode_command.h"
#include "shell/language.h"
#include "shell/session_page_file.h"
#include "shell/system_language.h"
#include "skin/window_layout.h"
#include "win32/device_context.h"
#include "skin/window_outline_region.h"

TMainForm* MainForm = nullptr;

namespace {

struct Hotkey {
  const wchar_t* atomName;
  UINT virtualKey;
};
constexpr Hotkey kStartHotkey{L"OpenMouseHook", VK_F1};
constexpr Hotkey kStopHotkey{L"StopTest", VK_F2};
constexpr Hotkey kCloseHotkey{L"Close", VK_ESCAPE};
constexpr Hotkey kSwapHotkey{L"SwapSides", VK_F3};
constexpr Hotkey kHotkeys[] = {kStartHotkey, kStopHotkey, kCloseHotkey, kSwapHotkey};

// A lost hook is put back at most this often.
constexpr ULONGLONG kHookReinstallSpacingMs = 250;
// Posted by the stamping thread when stamped events wait for this window.
constexpr UINT kStampedMessage = WM_APP + 1;
// Posted by the stamping thread for a key pressed while its pad has the keyboard (during a run).
constexpr UINT kPadKeyMessage = WM_APP + 2;
// After this many valid strokes in one arrangement the window suggests the other one.
constexpr std::uint32_t kStrokesPerArrangement = 20;

forms::FontSpec LabelFont(forms::Color color, bool bold) { return {L"Tahoma", -13, bold, color}; }

bool SamePoint(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

// The colour of one pixel of a picture; black when it cannot be read.
COLORREF PixelOf(HBITMAP picture, int x, int y) {
  const win32::UniqueDc dc(CreateCompatibleDC(nullptr));
  if (!dc || !picture) return RGB(0, 0, 0);
  const win32::SelectionGuard selected(dc.get(), picture);
  const COLORREF color = GetPixel(dc.get(), x, y);
  return color == CLR_INVALID ? RGB(0, 0, 0) : color;
}

}  // namespace

TMainForm::TMainForm() {
  CreateComponents();
  // An exception in the creation steps ends them there; the window still opens.
  try {
    FormCreate();
  } catch (const std::exception& error) {
    forms::TheApplication().ShowException(forms::Widen(error.what()));
  } catch (...) {
    forms::TheApplication().ShowException(L"");
  }
}

TMainForm::~TMainForm() {
  if (MainForm == this) MainForm = nullptr;
}

// The window description: graphic controls in painting order, then the windowed controls in
// tab order.
void TMainForm::CreateComponents() {
  using namespace skin;
  CreateWindowFor(L"TMainForm", kMainWindowWidth, kMainWindowHeight);
  // The stored outline, the same in every language; the system owns the region from here on.
  win32::SetWindowRegion(Handle(), skin::CreateWindowOutlineRegion(), false);
  OnClose = [this] { FormClose(); };
  OnShortcut = [this](const MSG& message) { return HandleShortcut(message); };

  AdvShaper1 = std::make_unique<forms::Shaper>(*this);
  AdvShaper1->Width = kMainWindowWidth, AdvShaper1->Height = kMainWindowHeight;

  auto label = [this](const Box& box, const wchar_t* caption, forms::FontSpec font, bool autoSize = false) {
    auto control = std::make_unique<forms::Label>(*this);
    control->Left = box.left, control->Top = box.top, control->Width = box.width, control->Height = box.height;
    control->AutoSize = autoSize;
    control->SetCaption(caption);
    control->SetFont(font);
    return control;
  };
  le_Version = label(kVersionLabel, L"版本：V1.3", LabelFont(kVersionColor, false), true);
  Shape1 = std::make_unique<forms::Shape>(*this);
  Shape1->Left = kHintPanel.left, Shape1->Top = kHintPanel.top, Shape1->Width = kHintPanel.width, Shape1->Height = kHintPanel.height;
  Shape1->BrushColor = forms::clBtnText;
  lb_F1 = label(kF1Hint, L"F1键：开始测试", LabelFont(kHintYellow, true));
  lb_F2 = label(kF2Hint, L"F2键：停止测试", LabelFont(kHintRed, true));
  lb_ESC = label(kEscHint, L"ESC键：离开测试程式", LabelFont(kHintYellow, true));
  lb_Mice = label(kMiceLabel, L"", {L"Tahoma", -11, false, kMiceColor});
  lb_Missed = label(kMissedLabel, L"", {L"Tahoma", -11, true, kMissedColor});
  lb_Session = label(kSessionLabel, L"", {L"Tahoma", -11, true, kSessionColor});
  Gauge = std::make_unique<click_race::SessionGauge>(*this);

  Results = std::make_unique<click_race::ResultsTable>(
      *this, click_race::ResultsTable::Language{
                 [](click_race::StrokeVerdict verdict) { return shell::VerdictWord(verdict, shell::IsChineseUi()); },
                 [] { return shell::DecimalSeparator(); }});

  btn_Cancel = std::make_unique<forms::Button>(*this, kExitButton.left, kExitButton.top, kExitButton.width, kExitButton.height, L"離開");
  btn_Cancel->OnClick = [this] { btn_CancelClick(); };
  btn_Web = std::make_unique<forms::Button>(*this, kWebButton.left, kWebButton.top, kWebButton.width, kWebButton.height, L"網址");
  btn_Web->OnClick = [this] { btn_WebClick(); };

  Attribution = std::make_unique<click_race::DeviceAttribution>(click_race::DeviceAttribution::Events{
      [this](const std::vector<std::int32_t>& strokes) { StrokesAttributed(strokes); }, [this] { PressMissed(); }});
  Results->SetRowNotes({[this](int number) { return RowMark(number); }, [this](int number) { return RowCopyColumns(number); }});
  Run = std::make_unique<click_race::StampingThread>(Handle(), kStampedMessage, kPadKeyMessage);
}

void TMainForm::FormCreate() {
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
  WindowProc = [this](forms::Message& message) { HotkeyWindowProc(message); };
  SetCaption(shell::TextsFor(true).Caption);

  const bool chinese = shell::IsChineseUi();
  const shell::UiTexts& texts = shell::TextsFor(chinese);
  if (!chinese) {
    SetCaption(texts.Caption);
    lb_F1->SetCaption(texts.F1Hint);
    lb_F2->SetCaption(texts.F2Hint);
    lb_ESC->SetCaption(texts.EscHint);
    le_Version->SetCaption(texts.Version);
  }
  const HINSTANCE module = GetModuleHandleW(nullptr);
  AdvShaper1->SetPicture(win32::UniqueBitmap(LoadBitmapW(module, texts.BackgroundPicture)));
  padColor_ = PixelOf(AdvShaper1->Picture(), skin::kPinX, skin::kPinY);
  CancelButtonSkin = std::make_unique<skin::classTSyntaxModelsbar>(btn_Cancel->Handle());
  CancelButtonSkin->SetPicture(win32::UniqueBitmap(LoadBitmapW(module, texts.ExitPicture)));
  win32::UniqueBitmap webStrip(LoadBitmapW(module, L"Bitmap_WebIcon"));
  WebButtonSkin = std::make_unique<skin::classTSyntaxModelsbar>(btn_Web->Handle());
  WebButtonSkin->SetPicture(std::move(webStrip));

  UpdateGauge();  // waiting for strokes
  ShowWarnings();

  for (const Hotkey& hotkey : kHotkeys) {
    const ATOM atom = GlobalAddAtomW(hotkey.atomName);
    if (!atom) continue;
    hotkeyAtoms_.push_back(atom);
    RegisterHotKey(Handle(), atom, 0, hotkey.virtualKey);
  }
}

void TMainForm::StartRun() {
  const bool chinese = shell::IsChineseUi();
  const auto refuse = [&](shell::RunFailure failure, const std::wstring& reason) {
    MessageBoxW(Handle(), shell::RunNotStartedText(failure, reason, chinese).c_str(), Caption().c_str(), MB_OK | MB_ICONERROR);
  };
  if (!Run->Alive()) return refuse(shell::RunFailure::NoStampingThread, L"");
  // F1 works from anywhere: the window may be minimised, covered or pushed off the screen. The pin
  // must fall on this window where the user sees it.
  if (IsIconic(Handle())) ShowWindow(Handle(), SW_RESTORE);
  SetForegroundWindow(Handle());
  BringWindowToTop(Handle());
  const POINT origin = ClientOrigin();
  const POINT pin{origin.x + skin::kPinX, origin.y + skin::kPinY};
  if (!MonitorFromPoint(pin, MONITOR_DEFAULTTONULL)) return refuse(shell::RunFailure::PinOffScreen, L"");
  if (!device_bridge::SendTestModeCommand(device_bridge::TestMode::ModeRunStart)) return;
  const click_race::StartResult started = Run->Start(pin, padColor_);
  if (started.failure != click_race::StartFailure::None) {
    device_bridge::SendTestModeCommand(device_bridge::TestMode::ModeRunStop);
    return refuse(shell::RunFailure::NoHook, device_bridge::SystemMessageText(started.error));
  }
  running_ = true;
  runOrigin_ = origin;
  rawInput_ = started.rawInput;
  // Everything stamped before the run started, then the run's own start.
  TakeStamped();
  lb_F1->SetFontColor(skin::kHintRed);
  lb_F2->SetFontColor(skin::kHintYellow);
}

// The stamping thread started a run: what follows in its hand-over belongs to it.
void TMainForm::RunStarted(std::int64_t frequency) {
  EndJournal();
  Attribution->Start(frequency, rawInput_);
  SYSTEMTIME now;
  GetLocalTime(&now);
  Journal = click_race::SessionJournal::Begin(click_race::DocumentsFolder(), now);
  journaled_ = 0;
  started_ = true;
  ClearTable();
  strokeCount_ = 0;
  hookRestored_ = true;
  lb_Mice->SetCaption(L"");
  lb_Missed->SetCaption(L"");
  lb_Session->SetCaption(L"");
  Statistics = std::make_unique<click_race::SessionStatistics>(frequency);
  statisticsFed_ = 0;
  statisticsByDevice_ = false;
  sidesSwapped_ = false;
  swappedByKey_.clear();
  validSinceSwap_ = 0;
  lastValidSwapped_ = false;
  UpdateGauge();
  ShowWarnings();
}

void TMainForm::StopRun() {
  running_ = false;
  Run->Stop();
  TakeStamped();
  Attribution->Stop();
  lb_F1->SetFontColor(skin::kHintYellow);
  lb_F2->SetFontColor(skin::kHintRed);
  device_bridge::SendTestModeCommand(device_bridge::TestMode::ModeRunStop);
}

void TMainForm::HandleButtonDown(UINT message, std::int64_t counter) {
  if (message != WM_LBUTTONDOWN && message != WM_RBUTTONDOWN) return;
  Run->FeedButtonDown(message == WM_LBUTTONDOWN ? click_race::Side::Left : click_race::Side::Right, counter, false);
}

void TMainForm::TakeStamped() {
  Run->Drain([this](const click_race::StampedEvent& event) {
    std::visit(
        [this](const auto& item) {
          using Item = std::decay_t<decltype(item)>;
          if constexpr (std::is_same_v<Item, click_race::RunStarted>) RunStarted(item.frequency);
          else if constexpr (std::is_same_v<Item, click_race::ButtonDown>) Attribution->Press(item.side, item.stamp, item.injected);
          else if constexpr (std::is_same_v<Item, click_race::Stroke>) RecordStroke(item);
          else Attribution->RawDown(item);
        },
        event);
  });
  if (Run->Dropped() != droppedShown_) ShowWarnings();
}

void TMainForm::RecordStroke(const click_race::Stroke& stroke) {
  strokeCount_ = stroke.number;
  Results->AppendRow(stroke.number, stroke.judgement.verdict, stroke.judgement.difference);
  if (static_cast<std::size_t>(stroke.number) > swappedByKey_.size()) swappedByKey_.resize(stroke.number);
  swappedByKey_[stroke.number - 1] = sidesSwapped_;
  Attribution->StrokeRecorded(stroke);
}

void TMainForm::StrokesAttributed(const std::vector<std::int32_t>& strokes) {
  Results->NotesChanged(strokes);
  FeedStatistics();
  KeepInJournal();
  const click_race::MouseNaming& naming = Attribution->Ledger().Naming();
  if (!naming.Named()) return;
  const auto idsOf = [this](click_race::DeviceIndex device) {
    const std::wstring text = DeviceText(device);
    return text.empty() ? std::wstring(L"?") : text;
  };
  const std::wstring line = shell::MiceLine(idsOf(naming.A()), idsOf(naming.B()), shell::IsChineseUi());
  if (line != lb_Mice->Caption()) lb_Mice->SetCaption(line);
}

bool TMainForm::StrokeSwapped(const click_race::LedgerEntry& entry) const {
  if (statisticsByDevice_) return entry.mice.swapped;
  const std::size_t index = static_cast<std::size_t>(entry.stroke.number) - 1;
  return index < swappedByKey_.size() && swappedByKey_[index];
}

// Counts for the statistics: collided and unflagged; once two mice are known, a stroke of mouse A
// against mouse B (either way round).
bool TMainForm::StrokeValid(const click_race::LedgerEntry& entry) const {
  if (!entry.stroke.collided || entry.flags.sameDevice || entry.flags.injected) return false;
  return !statisticsByDevice_ || entry.mice.valid;
}

void TMainForm::FeedStatistics() {
  if (!Statistics) return;
  const click_race::StrokeLedger& ledger = Attribution->Ledger();
  const auto& entries = ledger.Entries();
  // Once two mice are known, A and B are devices, not sides: count the run again that way.
  if (!statisticsByDevice_ && click_race::AttributionInForce(ledger.DevicesSeen())) {
    statisticsByDevice_ = true;
    Statistics = std::make_unique<click_race::SessionStatistics>(Run->Frequency());
    statisticsFed_ = 0;
    validSinceSwap_ = 0;
  }
  for (; statisticsFed_ < entries.size() && entries[statisticsFed_].complete; ++statisticsFed_) {
    const click_race::LedgerEntry& entry = entries[statisticsFed_];
    if (!StrokeValid(entry)) continue;
    const bool swapped = StrokeSwapped(entry);
    Statistics->AddStamps(entry.stroke.leftCounter, entry.stroke.rightCounter, swapped);
    if (swapped != lastValidSwapped_) validSinceSwap_ = 0;
    lastValidSwapped_ = swapped;
    ++validSinceSwap_;
  }
  const bool chinese = shell::IsChineseUi();
  const bool suggest = validSinceSwap_ >= kStrokesPerArrangement && validSinceSwap_ % kStrokesPerArrangement == 0;
  if (suggest) lb_Session->SetCaption(shell::SwapSuggestion(lastValidSwapped_, !statisticsByDevice_, chinese));
  UpdateGauge();
}

void TMainForm::UpdateGauge() {
  const click_race::GaugeReading reading =
      Statistics ? Statistics->Gauge() : click_race::GaugeReading{};
  const shell::GaugeTexts texts = shell::GaugeTextsFor(reading, shell::IsChineseUi());
  click_race::GaugeView view;
  view.waiting = texts.waiting;
  if (!texts.waiting) {
    view.marginMs = reading.marginMs.value_or(0.0);
    view.lowMs = reading.interval->lowMs;
    view.highMs = reading.interval->highMs;
  }
  view.figure = texts.figure;
  view.interval = texts.interval;
  view.summary = texts.summary;
  Gauge->Show(std::move(view));
}

void TMainForm::SwapSides() {
  sidesSwapped_ = !sidesSwapped_;
  lb_Session->SetCaption(L"");
}

click_race::CsvStrokeRow TMainForm::CsvRowOf(const click_race::LedgerEntry& entry) const {
  const bool chinese = shell::IsChineseUi();
  const click_race::Stroke& stroke = entry.stroke;
  click_race::CsvStrokeRow row{};
  row.number = static_cast<std::uint32_t>(stroke.number);
  row.verdict = shell::VerdictWord(stroke.judgement.verdict, chinese);
  if (stroke.collided) row.marginShown = click_race::FormatDifference(stroke.judgement.difference, shell::DecimalSeparator()) + L" ms";
  row.leftStamp = stroke.leftCounter;
  row.rightStamp = stroke.rightCounter;
  row.frequency = stroke.frequency;
  row.leftDevice = DeviceText(entry.origins.left.device);
  row.rightDevice = DeviceText(entry.origins.right.device);
  row.flags = shell::FlagWords(entry.flags, chinese);
  if (!statisticsByDevice_ || entry.mice.valid) row.sides = StrokeSwapped(entry) ? L"A=right" : L"A=left";
  return row;
}

std::string TMainForm::SessionText() const {
  std::vector<click_race::CsvStrokeRow> rows;
  const auto& entries = Attribution->Ledger().Entries();
  rows.reserve(entries.size());
  for (const click_race::LedgerEntry& entry : entries) rows.push_back(CsvRowOf(entry));
  const click_race::SessionStatistics empty(Run->Frequency());
  click_race::CsvSummary summary = click_race::SummaryOf(Statistics ? *Statistics : empty);
  if (!miceSwitched_) summary.note = shell::MiceNotSwitchedLine(false);
  return click_race::SessionCsv(rows, summary);
}

// Each stroke goes to the run's journal once its devices are known, in order.
void TMainForm::KeepInJournal() {
  const auto& entries = Attribution->Ledger().Entries();
  for (; journaled_ < entries.size() && entries[journaled_].complete; ++journaled_) Journal.Append(CsvRowOf(entries[journaled_]));
  if (Journal.TakeFailureToShow()) ShowWarnings();
}

void TMainForm::EndJournal() {
  Attribution->Stop();  // settles the last strokes: they reach the journal
  const std::wstring path = Journal.Path();
  const auto key = click_race::ParseJournalFileName(std::wstring_view(path).substr(path.find_last_of(L'\\') + 1));
  if (key && !Attribution->Ledger().Entries().empty()) SavePageBeside(path, key->start);
  Journal = {};
}

click_race::SaveOutcome TMainForm::SavePageBeside(const std::wstring& csvPath, const click_race::RunStartTime& date) const {
  const bool chinese = shell::IsChineseUi();
  std::vector<click_race::CsvStrokeRow> rows;
  for (const click_race::LedgerEntry& entry : Attribution->Ledger().Entries()) rows.push_back(CsvRowOf(entry));
  const click_race::SessionStatistics empty(Run->Frequency());
  const click_race::SessionStatistics& statistics = Statistics ? *Statistics : empty;
  click_race::CsvSummary summary = click_race::SummaryOf(statistics);
  if (!miceSwitched_) summary.note = shell::MiceNotSwitchedLine(chinese);
  click_race::PageHeading heading;
  heading.chinese = chinese;
  heading.date = date;
  heading.frequency = Run->Frequency();
  const click_race::MouseNaming& naming = Attribution->Ledger().Naming();
  if (naming.Named()) {
    heading.mouseA = DeviceText(naming.A());
    heading.mouseB = DeviceText(naming.B());
  }
  return shell::SavePageBeside(csvPath, rows, summary, statistics.Gauge(), std::move(heading));
}

bool TMainForm::SaveSession() {
  const bool chinese = shell::IsChineseUi();
  if (Attribution->Ledger().Entries().empty()) {
    lb_Session->SetCaption(shell::NothingToSaveLine(chinese));
    return false;
  }
  SYSTEMTIME now;
  GetLocalTime(&now);
  const std::wstring folder = click_race::DocumentsFolder();
  click_race::SaveOutcome outcome =
      folder.empty() ? click_race::SaveOutcome{false, {}, ERROR_PATH_NOT_FOUND}
                     : click_race::SaveWholeFile(folder, click_race::SessionFileName(now), SessionText());
  if (outcome.saved) {
    lb_Session->SetCaption(shell::SavedLine(outcome.path.substr(outcome.path.find_last_of(L'\\') + 1), chinese));
    outcome = SavePageBeside(outcome.path, shell::PageDate(now));
    if (outcome.saved) return true;
  }
  MessageBoxW(Handle(), shell::SaveFailedText(device_bridge::SystemMessageText(outcome.error), chinese).c_str(),
              Caption().c_str(), MB_OK | MB_ICONERROR);
  return false;
}

std::wstring TMainForm::DeviceText(click_race::DeviceIndex device) const {
  return device == click_race::kUnknownDevice ? std::wstring()
                                              : click_race::DeviceIdsText(Attribution->Devices().Device(device).ids);
}

void TMainForm::PressMissed() {
  // A flood of raw button-downs the hook did not see puts the hook back once, not per message.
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
  const bool chinese = shell::IsChineseUi();
  droppedShown_ = Run->Dropped();
  std::wstring line;
  if (!miceSwitched_) line = shell::MiceNotSwitchedLine(chinese);
  if (started_ && !Journal.Writing()) line += (line.empty() ? L"" : L"  ") + shell::RunNotKeptLine(chinese);
  if (Attribution->MissedPresses() > 0) line += (line.empty() ? L"" : L"  ") + line = shell::MissedPressesLine(Attribution->MissedPresses(), hookRestored_, chinese);
  if (droppedShown_ > 0) line += (line.empty() ? L"" : L"  ") + shell::DroppedEventsLine(droppedShown_, chinese);
  if (line != lb_Missed->Caption()) lb_Missed->SetCaption(line);
}

std::wstring TMainForm::RowMark(int strokeNumber) const {
  const auto& entries = Attribution->Ledger().Entries();
  if (strokeNumber < 1 || static_cast<std::size_t>(strokeNumber) > entries.size()) return {};
  return std::wstring(shell::FlagMark(entries[strokeNumber - 1].flags, shell::IsChineseUi()));
}

// The devices (vendor:product) of the stroke's two presses and its flags.
std::wstring TMainForm::RowCopyColumns(int strokeNumber) const {
  const auto& entries = Attribution->Ledger().Entries();
  if (strokeNumber < 1 || static_cast<std::size_t>(strokeNumber) > entries.size()) return L"\t\t\t";
  const click_race::LedgerEntry& entry = entries[strokeNumber - 1];
  return L"\t" + DeviceText(entry.origins.left.device) + L"\t" + DeviceText(entry.origins.right.device) + L"\t" +
         shell::FlagWords(entry.flags, shell::IsChineseUi());
}

void TMainForm::HotkeyWindowProc(forms::Message& message) {
  if (message.Msg == kStampedMessage) TakeStamped();
  if (message.Msg == kPadKeyMessage) {
    const click_race::PadKey key = click_race::PadKey::FromMessage(message.WParam, message.LParam);
    ShortcutKey(key.key, key.control, key.alt);
  }
  // The pin is a point of this window on this display: when either changes under a run, the run ends.
  if ((message.Msg == WM_WINDOWPOSCHANGED && running_ && (IsIconic(Handle()) || !SamePoint(ClientOrigin(), runOrigin_))) ||
      (message.Msg == WM_DISPLAYCHANGE && running_)) {
    StopRun();
    lb_Session->SetCaption(shell::RunStoppedLine(shell::IsChineseUi()));
  }
  // Logoff and shutdown: the system ends the process after this message, without a WM_CLOSE.
  if (message.Msg == WM_ENDSESSION && message.WParam) {
    endingSession_ = true;
    Shutdown();
  }
  if (message.Msg == WM_HOTKEY) {
    // Looked up, not added: a lookup must not raise the atom's reference count.
    const ATOM id = static_cast<ATOM>(message.HotkeyId());
    if (id == GlobalFindAtomW(kStartHotkey.atomName)) StartRun();
    else if (id == GlobalFindAtomW(kStopHotkey.atomName)) StopRun();
    else if (id == GlobalFindAtomW(kCloseHotkey.atomName)) ExitSequence();
    else if (id == GlobalFindAtomW(kSwapHotkey.atomName)) SwapSides();
  }

  PreviousWindowProc(message);
}

void TMainForm::ExitSequence() { Close(); }

// Every way out ends here, once: ESC, the exit button, Alt+F4, the taskbar's close, End task
// (WM_CLOSE), logoff and shutdown (WM_ENDSESSION). The stamping thread takes the hook, the pad
// and the clip with it; then the mice go back to their normal mode and the library goes.
void TMainForm::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  running_ = false;
  Run->Shutdown();
  TakeStamped();
  Attribution->Stop();
  // No box while the system ends the session: nobody would answer it.
  if (endingSession_) {
    device_bridge::SwitchTestMode(device_bridge::TestMode::ModeRunStop);
  } else {
    device_bridge::SendTestModeCommand(device_bridge::TestMode::ModeRunStop);
  }
  device_bridge::CloseDeviceLibrary();
  device_bridge::RemoveDeployedLibrary(DllPath);
  EndJournal();
}

void TMainForm::btn_CancelClick() { ExitSequence(); }

void TMainForm::btn_WebClick() {
  ShellExecuteW(nullptr, nullptr, shell::TextsFor(shell::IsChineseUi()).WebPage, nullptr, nullptr, SW_SHOW);
}

void TMainForm::FormClose() {
  // Only what this window added: an atom of the same name may be another program's.
  for (const ATOM atom : hotkeyAtoms_) {
    UnregisterHotKey(Handle(), atom);
    GlobalDeleteAtom(atom);
  }
  hotkeyAtoms_.clear();
  CancelButtonSkin.reset();
  WebButtonSkin.reset();
  Shutdown();
}

bool TMainForm::HandleShortcut(const MSG& message) {
  if (message.message != WM_KEYDOWN) return false;
  return ShortcutKey(static_cast<UINT>(message.wParam), GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0);
}

bool TMainForm::ShortcutKey(UINT key, bool control, bool alt) {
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
