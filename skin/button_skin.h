// Four-state bitmap skin for a push button: normal, mouse over, pressed and disabled frames of one
// strip, drawn over the button after each message that can change its look, with the button's
// window cut to the frame's shape.
#pragma once

#include <windows.h>

#include "skin/region_builder.h"
#include "skin/skin_bitmap.h"
#include "win32/message.h"
#include "win32/unique_handle.h"
#include "win32/window_subclass.h"

namespace skin {

class ButtonSkin {
 public:
  // Nothing is installed on the button until the first SetPicture.
  explicit ButtonSkin(HWND button);
  // Gives the button back its own message handling; the window region stays the one set last.
  ~ButtonSkin();
  ButtonSkin(const ButtonSkin&) = delete;
  ButtonSkin& operator=(const ButtonSkin&) = delete;

  // Takes the strip (an empty owner keeps the current one), sizes the button to one frame and,
  // the first time only, subclasses the button to follow its messages.
  void SetPicture(win32::UniqueBitmap strip);
  // Draws the frame for the button's state over it and reshapes the button.
  void RepaintSkin();
  // True while the skin follows the button's messages.
  bool Installed() const { return subclass_.Window() != nullptr; }

  RegionBuilder Regions;              // cuts the frames and shapes the button after them
  win32::UniqueRegion AppliedRegion;  // the shape last given to the button
  SkinBitmap Strip;                   // the four frames side by side
  SkinBitmap BackBuffer;              // button-sized, the frame is drawn on it
  SkinBitmap FrameBitmap;             // the frame cut last
  bool Hover = false;
  bool Pressed = false;
  bool RepaintPending = false;
  HWND Button;  // not owned; null once the button window is gone

 private:
  void HandleMessage(win32::Message& message);
  // Declared last, so that it comes off first.
  win32::WindowSubclass<ButtonSkin, &ButtonSkin::HandleMessage> subclass_{*this};
};

}  // namespace skin
