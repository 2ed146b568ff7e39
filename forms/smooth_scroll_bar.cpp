/*
 * Draws a vertical scroll bar whose thumb is a picture and whose position lives in a ScrollRange.
 * Every setter goes through Changed, which repaints once when the range or position moved and
 * calls OnPositionChanged only when the position did. A press on the thumb starts a drag, and
 * PositionAt turns the cursor back into a position. A press on the track steps by LargeChange
 * instead. Paint draws the owner's background under the bar and copies the thumb picture over it.
 */
#include "forms/smooth_scroll_bar.h"

#include <algorithm>

#include "win32/device_context.h"

namespace forms {

namespace {
constexpr wchar_t kScrollBarClass[] = L"FormsSmoothScrollBar";
}  // namespace

SmoothScrollBar::SmoothScrollBar(Form& owner, int left, int top, int width, int height, int max, int pageSize,
                                 int largeChange)
    : WinControl(owner), PageSize(pageSize), LargeChange(largeChange) {
  Left = left, Top = top, Width = width, Height = height;
  range_.SetMax(max);
  RegisterWindowClass(kScrollBarClass);
  CreateHandle(kScrollBarClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, owner.Handle());
}

void SmoothScrollBar::SetThumbPicture(win32::UniqueBitmap picture) {
  thumb_ = std::move(picture);
  BITMAP info{};
  if (GetObjectW(thumb_.get(), sizeof info, &info)) thumbSize_ = {info.bmWidth, info.bmHeight};
  InvalidateRect(Handle(), nullptr, FALSE);
}

RECT SmoothScrollBar::ThumbRect() const {
  const int travel = std::max(0, Height - static_cast<int>(thumbSize_.cy));
  const int span = Max() - Min();
  // The position maps linearly onto the thumb's travel, rounded to nearest: Height 100 and a
  // 28-pixel thumb give travel 72, so position 50 of 0..100 puts the top at (50*72+50)/100 = 36.
  // An empty range keeps the thumb at the top, and the long long product cannot overflow int.
  const int top =
      span > 0 ? static_cast<int>((static_cast<long long>(Position() - Min()) * travel + span / 2) / span) : 0;
  const int left = (Width - thumbSize_.cx) / 2;
  return {left, top, left + thumbSize_.cx, top + thumbSize_.cy};
}

int SmoothScrollBar::PositionAt(int thumbTop) const {
  const int travel = std::max(1, Height - static_cast<int>(thumbSize_.cy));
  const long long span = Max() - Min();
  // This is the inverse of ThumbRect: top 36 with travel 72 and span 100 gives (36*100+36)/72 =
  // 50. Travel is at least 1, so a thumb taller than the bar never divides by zero, and clamping
  // the top keeps the result inside [Min, Max].
  return Min() + static_cast<int>((std::clamp(thumbTop, 0, travel) * span + travel / 2) / travel);
}

void SmoothScrollBar::Changed(bool positionChanged, bool rangeChanged) {
  // A range change repaints even when the position stays, because the thumb's place depends on Min
  // and Max too.
  if (positionChanged || rangeChanged) InvalidateOnce();
  if (positionChanged && OnPositionChanged) OnPositionChanged(Position());
}

void SmoothScrollBar::Paint() {
  win32::BufferedPaint paint(Handle());
  if (!paint) return;
  // The track is transparent: the form's picture shows through it.
  RECT beneath = paint.area();
  OffsetRect(&beneath, Left, Top);
  Owner().PaintBackground(paint.dc(), beneath);
  if (!thumb_) return;
  win32::UniqueDc source(CreateCompatibleDC(paint.dc()));
  win32::SelectionGuard select(source.get(), thumb_.get());
  const RECT thumb = ThumbRect();
  BitBlt(paint.dc(), thumb.left, thumb.top, thumbSize_.cx, thumbSize_.cy, source.get(), 0, 0, SRCCOPY);
}

void SmoothScrollBar::WndProc(Message& message) {
  if (HandleOwnPainting(message)) return;
  switch (message.Msg) {
    case WM_LBUTTONDOWN: {
      const int y = message.Point().y;
      const RECT thumb = ThumbRect();
      if (y >= thumb.top && y < thumb.bottom) {
        // Keeping the grip point lets the thumb follow the cursor without jumping to it; a value
        // of at least zero marks a drag in progress for the other cases.
        dragOffset_ = y - thumb.top;
        SetCapture(Handle());
      } else {
        SetPosition(Position() + (y < thumb.top ? -LargeChange : LargeChange));
      }
      return;
    }
    case WM_MOUSEMOVE:
      if (dragOffset_ >= 0) SetPosition(PositionAt(message.Point().y - dragOffset_));
      return;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      if (dragOffset_ >= 0) {
        // Clearing the drag before ReleaseCapture means the WM_CAPTURECHANGED that ReleaseCapture
        // sends finds no drag and does nothing more.
        dragOffset_ = -1;
        if (message.Msg == WM_LBUTTONUP) ReleaseCapture();
      }
      return;
  }
  WinControl::WndProc(message);
}

}  // namespace forms
