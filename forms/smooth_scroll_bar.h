// A slim vertical scroll bar of the form layer, its thumb a picture.
#pragma once

#include <functional>

#include "forms/forms.h"
#include "forms/grid_model.h"
#include "win32/unique_handle.h"

namespace forms {

// A slim vertical scroll bar whose track shows the form beneath it and whose thumb is a picture.
// The position stays inside [Min, Max]; OnPositionChanged fires on every change, also when the
// program sets it.
class SmoothScrollBar : public WinControl {
 public:
  SmoothScrollBar(Form& owner, int left, int top, int width, int height, int max, int pageSize, int largeChange);

  int Min() const { return range_.Min(); }
  int Max() const { return range_.Max(); }
  int Position() const { return range_.Position(); }
  void SetMin(int min) { Changed(range_.SetMin(min), true); }
  void SetMax(int max) { Changed(range_.SetMax(max), true); }
  void SetPosition(int position) { Changed(range_.SetPosition(position), false); }
  int PageSize, LargeChange;

  void SetThumbPicture(win32::UniqueBitmap picture);
  std::function<void(int position)> OnPositionChanged;
  // The thumb's rectangle in client coordinates.
  RECT ThumbRect() const;

 protected:
  void WndProc(Message& message) override;
  void Paint() override;

 private:
  void Changed(bool positionChanged, bool rangeChanged);
  int PositionAt(int thumbTop) const;

  ScrollRange range_;
  win32::UniqueBitmap thumb_;
  SIZE thumbSize_{10, 28};
  int dragOffset_ = -1;  // cursor's offset into the thumb while dragging
};

}  // namespace forms
