/*
 * Takes the main window's 96-DPI layout to a display scale: positions go through
 * DisplayScale::Edge, box and column sizes are rebuilt as differences of scaled edges, and
 * distances such as radii, offsets, row and font heights go through Length. The local helpers
 * apply these rules to fonts, the results table and the gauge, and LayoutAt gathers every piece
 * into one ScaledLayout.
 */
#include "shell/scaled_layout.h"

#include "shell/window_layout.h"

namespace shell {

// A box at left 10 with width 20 gets width Edge(30) - Edge(10), so its right edge lands exactly
// on Edge(30), where a neighbour starting at 30 begins; scaling the width on its own could leave a
// gap or an overlap.
forms::Box ScaleBox(const skin::DisplayScale& scale, const forms::Box& box) {
  const int left = scale.Edge(box.left), top = scale.Edge(box.top);
  return {left, top, scale.Edge(box.left + box.width) - left, scale.Edge(box.top + box.height) - top};
}

namespace {

// Only the height is scaled; the rest of the spec passes through unchanged.
forms::FontSpec ScaleFont(const skin::DisplayScale& scale, forms::FontSpec font) {
  font.Height = scale.Length(font.Height);
  return font;
}

panel::ResultsTableLayout ScaleTable(const skin::DisplayScale& scale, panel::ResultsTableLayout table) {
  // The columns by their edges on the form, so the last one still ends where the grid does.
  int edge = table.grid.left;
  // This loop must run before the grid is replaced below, because the running edge starts from the
  // unscaled grid.left.
  for (int& width : table.columnWidths) {
    const int left = scale.Edge(edge);
    edge += width;
    width = scale.Edge(edge) - left;
  }
  table.grid = ScaleBox(scale, table.grid);
  table.rowHeight = scale.Length(table.rowHeight);
  table.font = ScaleFont(scale, table.font);
  table.scrollBar = ScaleBox(scale, table.scrollBar);
  table.thumbWidth = scale.Length(table.thumbWidth);
  table.thumbHeight = scale.Length(table.thumbHeight);
  return table;
}

panel::GaugeLayout ScaleGauge(const skin::DisplayScale& scale, panel::GaugeLayout gauge) {
  gauge.box = ScaleBox(scale, gauge.box);
  gauge.centreX = scale.Edge(gauge.centreX);
  gauge.centreY = scale.Edge(gauge.centreY);
  // These are distances from the centre, not positions on the form, so they go through Length
  // rather than Edge.
  for (int* length : {&gauge.radius, &gauge.arcWidth, &gauge.bandInset, &gauge.bandWidth, &gauge.needleInset,
                      &gauge.needleWidth, &gauge.hubRadius, &gauge.figureOffset, &gauge.intervalOffset,
                      &gauge.summaryOffset, &gauge.lineHeight, &gauge.neededOffset, &gauge.asideOffset}) {
    *length = scale.Length(*length);
  }
  gauge.figureFont = ScaleFont(scale, gauge.figureFont);
  gauge.lineFont = ScaleFont(scale, gauge.lineFont);
  return gauge;
}

}  // namespace

ScaledLayout LayoutAt(const skin::DisplayScale& scale) {
  const auto box = [&](const forms::Box& b) { return ScaleBox(scale, b); };
  return {
      .scale = scale,
      .width = scale.Edge(kMainWindowWidth),
      .height = scale.Edge(kMainWindowHeight),
      .versionLabel = box(kVersionLabel),
      .hintPanel = box(kHintPanel),
      .f1Hint = box(kF1Hint),
      .f2Hint = box(kF2Hint),
      .escHint = box(kEscHint),
      .miceLabel = box(kMiceLabel),
      .missedLabel = box(kMissedLabel),
      .sessionLabel = box(kSessionLabel),
      .exitButton = box(kExitButton),
      .webButton = box(kWebButton),
      .labelFontHeight = scale.Length(kLabelFontHeight),
      .smallFontHeight = scale.Length(kSmallFontHeight),
      .table = ScaleTable(scale, kResultsTable),
      .gauge = ScaleGauge(scale, kGauge),
      .pinX = scale.Edge(kPinX),
      .pinY = scale.Edge(kPinY),
  };
}

}  // namespace shell
