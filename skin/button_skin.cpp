#include "skin/button_skin.h"

#include <utility>

#include "win32/device_context.h"

namespace skin {

namespace {

constexpr int kFrameCount = 4;
constexpr int kNormalFrame = 0;
constexpr int kHoverFrame = 1;
constexpr int kPressedFrame = 2;
constexpr int kDisabledFrame = 3;

}  // namespace

ButtonSkin::ButtonSkin(HWND button) : AppliedRegion(CreateRectRgn(0, 0, 0, 0)), Button(button) {}

ButtonSkin::~ButtonSkin() { subclass_.Remove(); }

void ButtonSkin::SetPicture(win32::UniqueBitmap strip) {
  if (strip) Strip.Adopt(std::move(strip));
  if (!Button) return;
  SetWindowPos(Button, nullptr, 0, 0, Strip.Width() / kFrameCount, Strip.Height(),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (!Installed()) subclass_.Install(Button);
}

// Runs inside the button's message: whatever the button does in it (reporting a click to its
// form) must not destroy this skin, as the code after CallNext still uses it.
void ButtonSkin::HandleMessage(win32::Message& message) {
  // The button handles every message first and keeps its own behaviour.
  message.Result = subclass_.CallNext(message);
  if (message.Msg == WM_NCDESTROY) {
    // The window is going away before the skin: never touch its handle again.
    Button = nullptr;
    return;
  }

  RepaintPending = false;
  switch (message.Msg) {
    case WM_SIZE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_SETTEXT:
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_NCPAINT:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      RepaintPending = true;
      break;
    case BM_SETSTATE:
      Pressed = message.ButtonState();
      RepaintPending = true;
      break;
    case WM_MOUSEMOVE:
      if (!Hover) {
        // Ask for the leave message ourselves too, so hover also ends on buttons without visual styles.
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, Button, 0};
        TrackMouseEvent(&track);
      }
      Hover = true;
      RepaintPending = true;
      break;
    case WM_MOUSELEAVE:
      Hover = false;
      RepaintPending = true;
      break;
    default:
      break;
  }
  if (RepaintPending) RepaintSkin();
}

void ButtonSkin::RepaintSkin() {
  if (!Button || !BackBuffer.IsValid() || !FrameBitmap.IsValid()) return;
  RECT bounds{};
  GetWindowRect(Button, &bounds);
  const int width = bounds.right - bounds.left;
  const int height = bounds.bottom - bounds.top;
  if (BackBuffer.Width() != width || BackBuffer.Height() != height) BackBuffer.SetSize(width, height);

  const int frame = !IsWindowEnabled(Button) ? kDisabledFrame
                    : Pressed                ? kPressedFrame
                    : Hover                  ? kHoverFrame
                                             : kNormalFrame;
  Regions.CutFrame(FrameBitmap, Strip, kFrameCount, frame);
  BitBlt(BackBuffer.Dc(), 0, 0, FrameBitmap.Width(), FrameBitmap.Height(), FrameBitmap.Dc(), 0, 0, SRCCOPY);
  {
    const win32::WindowDc buttonDc(Button);
    if (buttonDc.get()) BitBlt(buttonDc.get(), 0, 0, width, height, BackBuffer.Dc(), 0, 0, SRCCOPY);
  }
  Regions.ApplyRegionFromCanvas(Button, AppliedRegion.get(), BackBuffer);
}

}  // namespace skin
