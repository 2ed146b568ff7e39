// The main window's layout at a display scale: every box, font, row, the gauge and the pin point of
// window_layout.h taken from 96 DPI to the monitor's by the one rule of skin::DisplayScale.
#pragma once

#include "forms/box.h"
#include "panel/results_table.h"
#include "panel/session_gauge.h"
#include "skin/display_scale.h"

namespace shell {

struct ScaledLayout {
  skin::DisplayScale scale;
  int width, height;  // the client area: the outline's bounds
  forms::Box versionLabel, hintPanel, f1Hint, f2Hint, escHint, miceLabel, missedLabel, sessionLabel;
  forms::Box exitButton, webButton;  // where the buttons sit; their size is their picture's
  int labelFontHeight, smallFontHeight;
  panel::ResultsTableLayout table;
  panel::GaugeLayout gauge;
  int pinX, pinY;
};

// A box by its edges: boxes that touch at 96 DPI touch at every scale.
forms::Box ScaleBox(const skin::DisplayScale& scale, const forms::Box& box);

ScaledLayout LayoutAt(const skin::DisplayScale& scale);

}  // namespace shell
