// Where everything sits on the main window and in which colours and fonts: client coordinates in
// pixels, colours as the form layer takes them (0x00BBGGRR, red in the low byte). The results
// table and the gauge get their part of it when they are created.
#pragma once

#include <cstdint>

#include "forms/box.h"
#include "panel/results_table.h"
#include "panel/session_gauge.h"
#include "skin/window_outline.h"

namespace shell {

using forms::Box;

// The window wears the stored outline: its client area is the outline's bounds.
inline constexpr int kMainWindowWidth = skin::kOutlineWidth;
inline constexpr int kMainWindowHeight = skin::kOutlineHeight;

// The key hints: the active key's hint is red, the other yellow; ESC's is always yellow.
inline constexpr std::uint32_t kHintRed = 0x0000FF;
inline constexpr std::uint32_t kHintYellow = 0x00FCFF;
inline constexpr std::uint32_t kVersionColor = 0xFFFFFF;
// The labels' character heights (as LOGFONT): the version and the key hints, and the lines beneath.
inline constexpr int kLabelFontHeight = -13;
inline constexpr int kSmallFontHeight = -11;
inline constexpr Box kVersionLabel{40, 529, 71, 16};
inline constexpr Box kHintPanel{277, 332, 260, 56};
inline constexpr Box kF1Hint{289, 340, 119, 16};
inline constexpr Box kF2Hint{427, 340, 110, 16};
inline constexpr Box kEscHint{289, 362, 156, 16};

// The results table and its scroll bar.
inline const panel::ResultsTableLayout kResultsTable{
    .grid = {553, 347, 208, 157},
    .columnWidths = {71, 73, 65},
    .rowHeight = 22,
    .rowsShown = 7,
    .font = {L"Tahoma", -11, false, 0xCACAC9},
    .background = 0x464547,
    .gridLine = 0x434343,
    .leftFaster = 0xAEAEAE,
    .rightFaster = 0x049AAB,
    .collisionFailed = 0x00069E,
    // The mark of a stroke that cannot count (one mouse pressed both buttons, or an injected press).
    .mark = 0x0080FF,
    .scrollBar = {765, 356, 8, 139},
};

// The red marks in the corners at the foot of the three panels, as the background draws them at
// every scale: the notes at the foot of the panels stay clear of them and inside the frames.
inline constexpr Box kPanelFootMarks[] = {{15, 496, 12, 12},  {252, 496, 11, 11}, {271, 496, 12, 12},
                                          {532, 496, 11, 11}, {551, 496, 12, 12}, {786, 496, 11, 11}};
// The bottom line of the panels' frames.
inline constexpr int kPanelFrameBottom = 508;

// Under the strike picture: which device is mouse A and which B with their report rates, and every
// warning; their last line sits between the panel's corner marks.
inline constexpr Box kMiceLabel{30, 479, 219, 14};
inline constexpr Box kMissedLabel{30, 493, 219, 14};
inline constexpr std::uint32_t kMiceColor = 0xC8C8C8;
inline constexpr std::uint32_t kMissedColor = 0x0080FF;

// The live gauge over the dial of the results panel, and the lines beneath it.
inline const panel::GaugeLayout kGauge{
    .box = {556, 192, 236, 130},
    .centreX = 674,
    .centreY = 256,
    // Clockwise from the lower left: 240 degrees for 12 ms.
    .startDegrees = 150,
    .sweepDegrees = 240,
    .fullScaleMs = 12.0,
    .radius = 44,
    .arcWidth = 6,
    .bandInset = 11,
    .bandWidth = 3,
    .needleInset = 16,
    .needleWidth = 3,
    .hubRadius = 6,
    // The three lines sit beneath the dial's lowest point (its arc's ends, 24 below the centre) and
    // above the results table (66 below it).
    .figureOffset = 35,
    .intervalOffset = 50,
    .summaryOffset = 61,
    .lineHeight = 18,
    .neededOffset = -55,
    .asideOffset = -6,
    .figureFont = {L"Tahoma", -18, true, 0xF2EEEC},
    .lineFont = {L"Tahoma", -10, false, 0xB4AAA0},
    .fill = 0x2A20D8,
    .band = 0x8080F0,
    .needle = 0x4646FF,
    .hub = 0x322C28,
};
// Beneath the instructions, between the panel's corner marks: the suggestion to swap hands, where a
// session was saved, the self-check.
inline constexpr Box kSessionLabel{286, 493, 243, 14};
inline constexpr std::uint32_t kSessionColor = 0x00FCFF;

inline constexpr Box kExitButton{712, 519, 103, 38};
inline constexpr Box kWebButton{289, 522, 259, 34};

// During a run the cursor is pinned to this pixel of the background, away from every control.
inline constexpr int kPinX = 100, kPinY = 300;

}  // namespace shell
