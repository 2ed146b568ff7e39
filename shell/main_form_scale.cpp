// The main window at its monitor's display scale: laid out at the scale it opens at, and again, the
// same way, whenever the system moves it to a monitor of another scale.
#include <algorithm>

#include "shell/main_form.h"
#include "shell/scaled_layout.h"
#include "shell/window_dpi.h"
#include "shell/window_layout.h"
#include "skin/scaled_picture.h"
#include "skin/window_outline_region.h"
#include "texts/window_texts.h"
#include "win32/device_context.h"

namespace {

void Place(forms::Control& control, const forms::Box& box) {
  control.Left = box.left, control.Top = box.top, control.Width = box.width, control.Height = box.height;
}

// A label at its scaled box with its font at the scaled height; its colour and weight stay.
void PlaceLabel(forms::Label& label, const forms::Box& box, int fontHeight) {
  label.Invalidate();
  Place(label, box);
  forms::FontSpec font = label.Font();
  font.Height = fontHeight;
  label.SetFont(font);  // an auto-sized label fits itself to its text again
}

// The picture's colour under the pin; black when it cannot be read.
COLORREF PixelUnder(HBITMAP picture, POINT point) {
  const win32::UniqueDc dc(CreateCompatibleDC(nullptr));
  if (!dc || !picture) return RGB(0, 0, 0);
  const win32::SelectionGuard selected(dc.get(), picture);
  const COLORREF color = GetPixel(dc.get(), point.x, point.y);
  return color == CLR_INVALID ? RGB(0, 0, 0) : color;
}

}  // namespace

// The pad wears the picture's colour under the pin; the notes that grow over the panels, the
// panel's colour at their foot.
void TMainForm::TakePictureColours() {
  padColor_ = PixelUnder(background_->Picture(), PinPoint());
  for (forms::Label* note : {miceLine_.get(), warningsLine_.get(), sessionLine_.get()}) {
    note->Background = PixelUnder(background_->Picture(), {note->Left + note->Width - 1, note->Top + note->Height - 1});
  }
}

POINT TMainForm::PinPoint() const { return {scale_.Edge(shell::kPinX), scale_.Edge(shell::kPinY)}; }

void TMainForm::DpiChanged(const forms::Message& message) {
  const RECT* suggested = reinterpret_cast<const RECT*>(message.LParam);
  ApplyDisplayScale(shell::ScaleForDpi(LOWORD(message.WParam)), suggested);
}

void TMainForm::ApplyDisplayScale(const skin::DisplayScale& scale, const RECT* suggested) {
  if (!Handle()) return;
  if (scale == scale_) {
    // Another monitor of the same scale: only the place changes (a run ends as for any move).
    if (suggested) SetBounds(suggested->left, suggested->top, Width, Height);
    return;
  }
  // The pin is a pixel of the window at its old scale: the run ends rather than race elsewhere.
  if (running_) PinMoved();
  scale_ = scale;

  // One repaint at the end, of the new layout only (a hidden window stays hidden: WM_SETREDRAW
  // would show it).
  const bool visible = IsWindowVisible(Handle());
  if (visible) SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
  LayOut(suggested);
  if (visible) SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
  RedrawWindow(Handle(), nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void TMainForm::LayOut(const RECT* suggested) {
  const shell::ScaledLayout layout = shell::LayoutAt(scale_);
  FitWindow(layout, suggested);
  PlaceControls(layout);
  TakePictures();
}

// The window's size and outline at the layout's scale: at `suggested`, the system's rectangle for a
// new monitor, else around its centre.
void TMainForm::FitWindow(const shell::ScaledLayout& layout, const RECT* suggested) {
  RECT window{};
  GetWindowRect(Handle(), &window);
  POINT topLeft{(window.left + window.right - layout.width) / 2, (window.top + window.bottom - layout.height) / 2};
  if (suggested) {
    topLeft = {suggested->left, suggested->top};
  } else if (const HMONITOR monitor = MonitorFromWindow(Handle(), MONITOR_DEFAULTTONEAREST)) {
    // Grown around its centre: kept on its monitor's work area where it fits.
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info)) {
      topLeft.x = std::max<LONG>(info.rcWork.left, std::min<LONG>(topLeft.x, info.rcWork.right - layout.width));
      topLeft.y = std::max<LONG>(info.rcWork.top, std::min<LONG>(topLeft.y, info.rcWork.bottom - layout.height));
    }
  }
  // The region first: the window never shows its new size through the old outline. The system
  // owns it from here on.
  win32::SetWindowRegion(Handle(), skin::CreateWindowOutlineRegion(layout.scale), false);
  SetBounds(topLeft.x, topLeft.y, layout.width, layout.height);
}

// Every control's place, size and font height at the layout's scale: the one place they are set.
void TMainForm::PlaceControls(const shell::ScaledLayout& layout) {
  Place(*background_, {0, 0, layout.width, layout.height});
  PlaceLabel(*versionLabel_, layout.versionLabel, layout.labelFontHeight);
  Place(*hintPanel_, layout.hintPanel);
  PlaceLabel(*startHint_, layout.f1Hint, layout.labelFontHeight);
  PlaceLabel(*stopHint_, layout.f2Hint, layout.labelFontHeight);
  PlaceLabel(*exitHint_, layout.escHint, layout.labelFontHeight);
  PlaceLabel(*miceLine_, layout.miceLabel, layout.smallFontHeight);
  PlaceLabel(*warningsLine_, layout.missedLabel, layout.smallFontHeight);
  PlaceLabel(*sessionLine_, layout.sessionLabel, layout.smallFontHeight);
  StackNotes();
  Gauge->SetLayout(layout.gauge);
  Results->SetLayout(layout.table);
  const forms::Box& exit = layout.exitButton;
  const forms::Box& web = layout.webButton;
  exitButton_->SetBounds(exit.left, exit.top, exit.width, exit.height);
  webButton_->SetBounds(web.left, web.top, web.width, web.height);
}

// The pictures drawn for the window's scale or the nearest larger one; each button takes its
// frame's size.
void TMainForm::TakePictures() {
  const skin::DisplayScale& scale = scale_;
  const texts::UiTexts& words = texts::TextsFor(language_);
  const HINSTANCE module = GetModuleHandleW(nullptr);
  background_->SetPicture(skin::BackgroundAt(module, words.BackgroundPicture, scale).bitmap);
  TakePictureColours();
  if (exitButtonSkin_) exitButtonSkin_->SetPicture(skin::ButtonStripAt(module, words.ExitPicture, scale).bitmap);
  if (webButtonSkin_) webButtonSkin_->SetPicture(skin::ButtonStripAt(module, L"Bitmap_WebIcon", scale).bitmap);
}
