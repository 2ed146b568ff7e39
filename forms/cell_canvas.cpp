/*
 * Gives a grid's cell-drawing event its device context, prepared with font, text colour and a
 * transparent background.
 */
#include "forms/cell_canvas.h"

namespace forms {

HDC CellCanvas::Handle() {
  SelectObject(dc_, font_);
  SetTextColor(dc_, ColorToRgb(FontColor));
  SetBkMode(dc_, TRANSPARENT);
  return dc_;
}

void CellCanvas::FillRect(const RECT& rect) { FillSolid(dc_, rect, BrushColor); }

}  // namespace forms
