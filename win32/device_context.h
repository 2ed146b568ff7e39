// Guards for device contexts: a window's or the screen's, a paint's, a buffered paint's, and an
// object selected for a while.
#pragma once

#include <windows.h>

#include <optional>

#include "win32/unique_handle.h"

namespace win32 {

// Puts the previously selected object back into a device context when it goes out of scope.
class SelectionGuard {
 public:
  SelectionGuard(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  SelectionGuard(const SelectionGuard&) = delete;
  SelectionGuard& operator=(const SelectionGuard&) = delete;
  ~SelectionGuard() {
    if (previous_) SelectObject(dc_, previous_);
  }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// GetDC / ReleaseDC of a window, or of the screen for null.
class WindowDc {
 public:
  explicit WindowDc(HWND window = nullptr) : window_(window), dc_(GetDC(window)) {}
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  ~WindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// BeginPaint / EndPaint.
class PaintGuard {
 public:
  explicit PaintGuard(HWND window) : window_(window) { dc_ = BeginPaint(window, &paint_); }
  PaintGuard(const PaintGuard&) = delete;
  PaintGuard& operator=(const PaintGuard&) = delete;
  ~PaintGuard() { EndPaint(window_, &paint_); }
  HDC dc() const { return dc_; }
  const RECT& area() const { return paint_.rcPaint; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_;
};

// A paint drawn off screen: the damaged area is drawn into a bitmap of its size, then copied to
// the window in one go when the guard ends, so nothing flickers. The buffer speaks the window's
// client coordinates; what falls outside the damaged area is dropped.
class BufferedPaint {
 public:
  explicit BufferedPaint(HWND window) : paint_(window) {
    const RECT& area = paint_.area();
    const int width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0 || !paint_.dc()) return;
    buffer_.reset(CreateCompatibleDC(paint_.dc()));
    bitmap_.reset(CreateCompatibleBitmap(paint_.dc(), width, height));
    if (!buffer_ || !bitmap_) return;
    select_.emplace(buffer_.get(), bitmap_.get());
    SetWindowOrgEx(buffer_.get(), area.left, area.top, nullptr);
  }
  BufferedPaint(const BufferedPaint&) = delete;
  BufferedPaint& operator=(const BufferedPaint&) = delete;
  ~BufferedPaint() {
    if (!select_) return;
    const RECT& area = paint_.area();
    BitBlt(paint_.dc(), area.left, area.top, area.right - area.left, area.bottom - area.top, buffer_.get(), area.left,
           area.top, SRCCOPY);
  }
  // False when there is nothing to draw (an empty damaged area) or no buffer could be made.
  explicit operator bool() const { return select_.has_value(); }
  HDC dc() const { return buffer_.get(); }
  // The damaged area, in client coordinates.
  const RECT& area() const { return paint_.area(); }

 private:
  PaintGuard paint_;
  UniqueDc buffer_;
  UniqueBitmap bitmap_;
  std::optional<SelectionGuard> select_;
};

}  // namespace win32
