// Where everything sits on the main window and in which colours: client coordinates in pixels,
// colours as the form layer takes them (0x00BBGGRR, red in the low byte).
#pragma once

#include <array>
#include <cstdint>
#include <utility>

namespace skin {

struct Box {
  int left, top, width, height;
};

inline constexpr int kMainWindowWidth = 813;
inline constexpr int kMainWindowHeight = 553;

// The key hints: the active key's hint is red, the other yellow; ESC's is always yellow.
inline constexpr std::uint32_t kHintRed = 0x0000FF;
inline constexpr std::uint32_t kHintYellow = 0x00FCFF;
inline constexpr std::uint32_t kVersionColor = 0xFFFFFF;
inline constexpr Box kVersionLabel{40, 529, 71, 16};
inline constexpr Box kHintPanel{277, 332, 260, 56};
inline constexpr Box kF1Hint{289, 340, 119, 16};
inline constexpr Box kF2Hint{427, 340, 110, 16};
inline constexpr Box kEscHint{289, 362, 156, 16};

// The results table and its scroll bar.
inline constexpr Box kResultsGrid{553, 347, 208, 157};
inline constexpr std::array<int, 3> kResultsColumnWidths{71, 73, 65};
inline constexpr int kResultsRowHeight = 22;
inline constexpr int kResultsRowsShown = 7;
inline constexpr std::uint32_t kResultsBackground = 0x464547;
inline constexpr std::uint32_t kResultsGridLine = 0x434343;
inline constexpr std::uint32_t kResultsText = 0xCACAC9;
inline constexpr std::uint32_t kLeftFasterColor = 0xAEAEAE;
inline constexpr std::uint32_t kRightFasterColor = 0x049AAB;
inline constexpr std::uint32_t kCollisionFailedColor = 0x00069E;
// The mark of a stroke that cannot count (one mouse pressed both buttons, or an injected press).
inline constexpr std::uint32_t kFlagMarkColor = 0x0080FF;
inline constexpr Box kResultsScrollBar{765, 356, 8, 139};

// Under the strike picture: which device is mouse A and which B, and presses the hook missed.
inline constexpr Box kMiceLabel{22, 482, 240, 14};
inline constexpr Box kMissedLabel{22, 496, 240, 14};
inline constexpr std::uint32_t kMiceColor = 0xC8C8C8;
inline constexpr std::uint32_t kMissedColor = 0x0080FF;

// The live gauge over the dial of the results panel, and the lines beneath it.
inline constexpr std::pair<int, int> kGaugeCentre{674, 256};
inline constexpr int kGaugeRadius = 44;
inline constexpr Box kGaugeBox{556, 206, 236, 116};
inline constexpr std::uint32_t kGaugeFillColor = 0x2A20D8;
inline constexpr std::uint32_t kGaugeIntervalColor = 0x8080F0;
inline constexpr std::uint32_t kGaugeNeedleColor = 0x4646FF;
inline constexpr std::uint32_t kGaugeHubColor = 0x322C28;
inline constexpr std::uint32_t kGaugeFigureColor = 0xF2EEEC;
inline constexpr std::uint32_t kGaugeLineColor = 0xB4AAA0;
// Beneath the instructions: the suggestion to swap hands, and where a session was saved.
inline constexpr Box kSessionLabel{285, 486, 250, 14};
inline constexpr std::uint32_t kSessionColor = 0x00FCFF;

inline constexpr Box kExitButton{712, 519, 103, 38};
inline constexpr Box kWebButton{289, 522, 259, 34};

// During a run the cursor is pinned to this pixel of the background, away from every control.
inline constexpr int kPinX = 100, kPinY = 300;

}  // namespace skin
