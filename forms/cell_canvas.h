// The canvas a grid hands its cell-drawing event: the cell's device context with the font and
// brush the event may change before it draws.
#pragma once

#include <windows.h>

#include "forms/forms.h"

namespace forms {

class CellCanvas {
 public:
  CellCanvas(HDC dc, HFONT font, Color fontColor, Color brushColor)
      : FontColor(fontColor), BrushColor(brushColor), dc_(dc), font_(font) {}
  CellCanvas(const CellCanvas&) = delete;
  CellCanvas& operator=(const CellCanvas&) = delete;

  // The device context with the current font, text colour and a transparent background selected.
  HDC Handle();
  // Fills with the current brush colour.
  void FillRect(const RECT& rect);

  Color FontColor;
  Color BrushColor;

 private:
  HDC dc_;
  HFONT font_;
};

}  // namespace forms
