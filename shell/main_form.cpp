#include "shell/main_form.h"

#include <shellapi.h>

#include "device_bridge/library_loader.h"
#include "device_bridge/mode_command.h"
#include "shell/language.h"
#include "shell/system_language.h"
#include "skin/window_layout.h"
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
constexpr Hotkey kHotkeys[] = {kStartHotkey, kStopHotkey, kCloseHotkey};

forms::FontSpec LabelFont(forms::Color color, bool bold) { return {L"Tahoma", -13, bold, color}; }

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

  Results = std::make_unique<click_race::ResultsTable>(
      *this, click_race::ResultsTable::Language{
                 [](click_race::StrokeVerdict verdict) { return shell::VerdictWord(verdict, shell::IsChineseUi()); },
                 [] { return shell::DecimalSeparator(); }});

  btn_Cancel = std::make_unique<forms::Button>(*this, kExitButton.left, kExitButton.top, kExitButton.width, kExitButton.height, L"離開");
  btn_Cancel->OnClick = [this] { btn_CancelClick(); };
  btn_Web = std::make_unique<forms::Button>(*this, kWebButton.left, kWebButton.top, kWebButton.width, kWebButton.height, L"網址");
  btn_Web->OnClick = [this] { btn_WebClick(); };

  Run = std::make_unique<click_race::RaceRun>([this](const click_race::Stroke& stroke) { RecordStroke(stroke); });
}

void TMainForm::FormCreate() {
  DllPath = device_bridge::DeployDeviceLibrary();
  device_bridge::OpenDeviceLibrary(Handle(), DllPath);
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
  CancelButtonSkin = std::make_unique<skin::classTSyntaxModelsbar>(btn_Cancel->Handle());
  CancelButtonSkin->SetPicture(win32::UniqueBitmap(LoadBitmapW(module, texts.ExitPicture)));
  win32::UniqueBitmap webStrip(LoadBitmapW(module, L"Bitmap_WebIcon"));
  WebButtonSkin = std::make_unique<skin::classTSyntaxModelsbar>(btn_Web->Handle());
  WebButtonSkin->SetPicture(std::move(webStrip));

  for (const Hotkey& hotkey : kHotkeys) {
    const ATOM atom = GlobalAddAtomW(hotkey.atomName);
    if (!atom) continue;
    hotkeyAtoms_.push_back(atom);
    RegisterHotKey(Handle(), atom, 0, hotkey.virtualKey);
  }
}

void TMainForm::StartRun() {
  if (!device_bridge::SendTestModeCommand(device_bridge::TestMode::ModeRunStart)) return;
  const POINT origin = ClientOrigin();
  Run->Start({origin.x + skin::kPinX, origin.y + skin::kPinY});
  ClearTable();
  // The pinned window cannot move anyway, and the system's move loop that a left press on the
  // background would start delays the input that follows it by a millisecond or more.
  AdvShaper1->DragsWindow = false;
  lb_F1->SetFontColor(skin::kHintRed);
  lb_F2->SetFontColor(skin::kHintYellow);
}

void TMainForm::StopRun() {
  Run->Stop();
  AdvShaper1->DragsWindow = true;
  lb_F1->SetFontColor(skin::kHintYellow);
  lb_F2->SetFontColor(skin::kHintRed);
  device_bridge::SendTestModeCommand(device_bridge::TestMode::ModeRunStop);
}

void TMainForm::RecordStroke(const click_race::Stroke& stroke) {
  Results->AppendRow(stroke.number, stroke.judgement.verdict, stroke.judgement.difference);
}

void TMainForm::HotkeyWindowProc(forms::Message& message) {
  if (message.Msg == WM_HOTKEY) {
    // Looked up, not added: a lookup must not raise the atom's reference count.
    const ATOM id = static_cast<ATOM>(message.HotkeyId());
    if (id == GlobalFindAtomW(kStartHotkey.atomName)) StartRun();
    else if (id == GlobalFindAtomW(kStopHotkey.atomName)) StopRun();
    else if (id == GlobalFindAtomW(kCloseHotkey.atomName)) ExitSequence();
  }
  PreviousWindowProc(message);
}

void TMainForm::ExitSequence() {
  StopRun();
  device_bridge::CloseDeviceLibrary();
  device_bridge::RemoveDeployedLibrary(DllPath);
  Close();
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
  Run->Stop();
}

bool TMainForm::HandleShortcut(const MSG& message) {
  if (message.message == WM_KEYDOWN && message.wParam == 'C' && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0) {
    CopyTableToClipboard();
    return true;
  }
  return false;
}
