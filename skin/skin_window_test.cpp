// The region builder and the button skin on real windows: real push buttons, real messages, real
// input through SendInput, and the resulting window regions read back with GetWindowRgn.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "skin/button_skin.h"
#include "skin/region_builder.h"
#include "skin/run_scan.h"
#include "skin/skin_bitmap.h"
#include "skin/window_outline.h"
#include "skin/window_outline_region.h"
#include "win32/device_context.h"
#include "win32/testing/input.h"
#include "win32/testing/message_pump.h"
#include "win32/testing/region_reader.h"
#include "win32/unique_handle.h"

namespace skin {
namespace {

using namespace std::chrono_literals;

using Rects = std::vector<PixelRect>;
using win32::testing::MouseInput;
using win32::testing::MouseMoveTo;
using win32::testing::RegionRects;
using win32::testing::Send;
using win32::testing::WindowRegionRects;

const win32::testing::MessagePump pump;

// One of the program's pictures.
win32::UniqueBitmap LoadPicture(const wchar_t* name) {
  return win32::UniqueBitmap(LoadBitmapW(GetModuleHandleW(nullptr), name));
}

// A 24-bit strip whose pixel colours (0xRRGGBB) come from a function, as LoadBitmapW would hand one over.
win32::UniqueBitmap MakeStrip(int width, int height, const std::function<std::uint32_t(int, int)>& colour) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  win32::UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  // Rows of a 24-bit DIB are padded to four bytes: 163 pixels take 489 bytes, padded to 492.
  const int stride = (width * 3 + 3) / 4 * 4;
  for (int y = 0; y < height; ++y) {
    auto* row = static_cast<unsigned char*>(bits) + y * stride;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = colour(x, y);
      // In memory the bytes go blue, green, red, the reverse of 0xRRGGBB.
      row[x * 3] = c & 0xFF;
      row[x * 3 + 1] = (c >> 8) & 0xFF;
      row[x * 3 + 2] = (c >> 16) & 0xFF;
    }
  }
  return bitmap;
}

// Four 40 x 16 frames on black, each a plate inset by one more column than the last; frame 0 has a
// black hole at (4, 3) and a white pixel inside. Three red columns at the end belong to no frame.
constexpr int kFrameWidth = 40;
constexpr int kFrameHeight = 16;
win32::UniqueBitmap MakeTestStrip() {
  return MakeStrip(4 * kFrameWidth + 3, kFrameHeight, [](int x, int y) -> std::uint32_t {
    // Columns 160 to 162 give k == 4, the three spare red columns that CutFrame drops.
    const int k = x / kFrameWidth;
    const int fx = x % kFrameWidth;
    if (k == 4) return 0xFF0000;
    // This black pixel is the key colour inside the plate, so it cuts a hole: row 3 of NormalShape
    // splits into 1..4 and 5..39.
    if (k == 0 && fx == 4 && y == 3) return 0x000000;
    // White differs from the black key, so this pixel stays in the shape; only the key colour is
    // cut.
    if (k == 0 && fx == 20 && y == 8) return 0xFFFFFF;
    // Frame k's plate covers columns k + 1 to 38 - k and rows 1 to 14. Frame 1 gives HoverShape
    // {2, 1, 38, 15}.
    const bool plate = fx >= k + 1 && fx < kFrameWidth - 1 - k && y >= 1 && y < kFrameHeight - 1;
    // Each frame gets its own plate colour, all of them non-black, so only the inset decides the
    // shape.
    return plate ? 0x203040 + 0x300000 * k : 0x000000;
  });
}

// Worked out by hand from the strip above.
const Rects NormalShape = {{1, 1, 39, 3}, {1, 3, 4, 4}, {5, 3, 39, 4}, {1, 4, 39, 15}};
const Rects HoverShape = {{2, 1, 38, 15}};
const Rects PressedShape = {{3, 1, 37, 15}};
const Rects DisabledShape = {{4, 1, 36, 15}};

class SkinWindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    // The host paints grey where no button covers it.
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = L"SkinTestHost";
    RegisterClassW(&windowClass);
  }

  // One host for the whole suite: a visible top-level window takes Wine about 2 s to take down.
  static void TearDownTestSuite() {
    host_.reset();
    pump.Pending();
  }

  void SetUp() override {
    // The host is made on the first test and then reused by every later test.
    if (!host_) {
      host_.reset(CreateWindowExW(0, L"SkinTestHost", L"skin test", WS_POPUP | WS_VISIBLE, 100, 100, 400, 200, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr));
    }
    ASSERT_TRUE(host_);
    // Each test gets a fresh button, destroyed in TearDown, so no test sees another's subclass or
    // region.
    button_ = CreateWindowExW(0, L"BUTTON", L"Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 20, 80, 30, host_.get(),
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(button_, nullptr);
    SetForegroundWindow(host_.get());
    // Moving the mouse away first keeps a hover left over from an earlier test out of the first
    // frame.
    Send(MouseMoveTo(Away()));
    pump(100ms);
  }

  void TearDown() override {
    if (IsWindow(button_)) DestroyWindow(button_);
    pump.Pending();
  }

  POINT ButtonPoint(int x, int y) const {
    // SendInput works in screen coordinates, so button-relative points are converted here.
    POINT p{x, y};
    ClientToScreen(button_, &p);
    return p;
  }
  // A screen point beyond the host, which spans 100 to 500 across and 100 to 300 down.
  static POINT Away() { return POINT{1000, 900}; }

  SIZE ButtonSize() const {
    RECT r{};
    // The window rectangle is used because SetPicture sizes the button to one frame of the strip.
    GetWindowRect(button_, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
  }

  bool ShapeIs(const Rects& expected) const {
    // With no window region the result is empty, and ShapeIs is false.
    const auto region = WindowRegionRects<PixelRect>(button_);
    return region && *region == expected;
  }

  static inline win32::UniqueWindow host_;
  HWND button_ = nullptr;
};

TEST_F(SkinWindowTest, FrameFollowsHoverPressAndDisable) {
  ButtonSkin skin(button_);
  skin.SetPicture(MakeTestStrip());
  EXPECT_EQ(ButtonSize().cx, kFrameWidth);  // 163 / 4
  EXPECT_EQ(ButtonSize().cy, kFrameHeight);
  RedrawWindow(button_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  ASSERT_TRUE(pump.Until([&] { return ShapeIs(NormalShape); })) << "first paint";

  // Point (20, 8) lies on the plate of every frame, so the mouse is over the button's shape.
  Send(MouseMoveTo(ButtonPoint(20, 8)));
  EXPECT_TRUE(pump.Until([&] { return ShapeIs(HoverShape); })) << "mouse over";

  // BM_SETSTATE is sent, not posted, so the new shape is checked at once without pumping.
  SendMessageW(button_, BM_SETSTATE, TRUE, 0);
  EXPECT_TRUE(ShapeIs(PressedShape)) << "pressed wins over hover";

  EnableWindow(button_, FALSE);
  EXPECT_TRUE(ShapeIs(DisabledShape)) << "disabled wins over pressed and hover";

  EnableWindow(button_, TRUE);
  EXPECT_TRUE(ShapeIs(PressedShape)) << "enabled again, still pressed";

  // Hover stays set while the mouse rests on the button, so releasing shows the hover frame, not
  // the normal one.
  SendMessageW(button_, BM_SETSTATE, FALSE, 0);
  EXPECT_TRUE(ShapeIs(HoverShape)) << "released under the mouse";

  Send(MouseMoveTo(Away()));
  EXPECT_TRUE(pump.Until([&] { return ShapeIs(NormalShape); })) << "mouse left";
}

TEST_F(SkinWindowTest, RealClickShowsThePressedFrameWhileHeld) {
  ButtonSkin skin(button_);
  skin.SetPicture(MakeTestStrip());
  Send(MouseMoveTo(ButtonPoint(20, 8)));
  ASSERT_TRUE(pump.Until([&] { return ShapeIs(HoverShape); }));

  Send(MouseInput(MOUSEEVENTF_LEFTDOWN));
  EXPECT_TRUE(pump.Until([&] { return ShapeIs(PressedShape); })) << "held down";
  // The skin sets Pressed from the button's own messages during the real click.
  EXPECT_TRUE(skin.Pressed);
  Send(MouseInput(MOUSEEVENTF_LEFTUP));
  EXPECT_TRUE(pump.Until([&] { return ShapeIs(HoverShape); })) << "released";
  EXPECT_FALSE(skin.Pressed);
  Send(MouseMoveTo(Away()));
  // The result is not checked; the wait only lets the mouse-leave reach the skin before the button
  // is destroyed.
  pump.Until([&] { return !skin.Hover; });
}

TEST_F(SkinWindowTest, MessagesOutsideTheTableDoNotRepaint) {
  ButtonSkin skin(button_);
  skin.SetPicture(MakeTestStrip());
  RedrawWindow(button_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  ASSERT_TRUE(pump.Until([&] { return ShapeIs(NormalShape); }));

  // The state changes behind the skin's back; only a message of the table may show it.
  skin.Pressed = true;
  // These three messages are not in the skin's table, so none of them repaints and the shape stays
  // normal though Pressed is set.
  SendMessageW(button_, WM_TIMER, 77, 0);
  SendMessageW(button_, WM_CHAR, 'x', 0);
  SendMessageW(button_, WM_GETTEXTLENGTH, 0, 0);
  EXPECT_TRUE(ShapeIs(NormalShape));
  // WM_SETTEXT is in the table; its repaint picks up Pressed and shows frame 2.
  SendMessageW(button_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Go!"));
  EXPECT_TRUE(ShapeIs(PressedShape));
}

TEST_F(SkinWindowTest, DestructionRestoresTheHandlerFromBeforeTheFirstPicture) {
  const LONG_PTR original = GetWindowLongPtrW(button_, GWLP_WNDPROC);
  {
    ButtonSkin skin(button_);
    // Constructing the skin alone changes nothing; SetPicture is what swaps the window procedure.
    EXPECT_EQ(GetWindowLongPtrW(button_, GWLP_WNDPROC), original) << "nothing installed before SetPicture";
    skin.SetPicture(MakeTestStrip());
    const LONG_PTR subclassed = GetWindowLongPtrW(button_, GWLP_WNDPROC);
    EXPECT_NE(subclassed, original);
    EXPECT_TRUE(skin.Installed());

    // A second picture changes the size and the look but installs nothing more.
    skin.SetPicture(MakeStrip(200, 10, [](int x, int y) -> std::uint32_t { return x % 50 && y ? 0x808080 : 0; }));
    EXPECT_EQ(ButtonSize().cx, 50);
    EXPECT_EQ(ButtonSize().cy, 10);
    RedrawWindow(button_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(pump.Until([&] { return ShapeIs(Rects{{1, 1, 50, 10}}); }));
    EXPECT_EQ(GetWindowLongPtrW(button_, GWLP_WNDPROC), subclassed);
  }
  // Leaving the scope destroys the skin, which puts back the procedure the button had before the
  // first SetPicture.
  EXPECT_EQ(GetWindowLongPtrW(button_, GWLP_WNDPROC), original);
  // The region set last stays, and the button keeps working on its own.
  EXPECT_TRUE(ShapeIs(Rects{{1, 1, 50, 10}}));
  // Text set after the skin is gone reads back, so the restored procedure handles messages.
  SendMessageW(button_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"plain"));
  wchar_t text[16] = {};
  GetWindowTextW(button_, text, 16);
  EXPECT_EQ(std::wstring(text), L"plain");
}

TEST_F(SkinWindowTest, ButtonDestroyedBeforeItsSkin) {
  auto skin = std::make_unique<ButtonSkin>(button_);
  skin->SetPicture(MakeTestStrip());
  // The button dies while its skin still lives; the skin learns of it through its own message
  // handling.
  DestroyWindow(button_);
  EXPECT_EQ(skin->Button, nullptr);
  EXPECT_FALSE(skin->Installed());
  // RepaintSkin is called with no button left to check that it returns without a window.
  skin->RepaintSkin();
  skin.reset();  // must not touch the dead handle
}

TEST_F(SkinWindowTest, ProgramStripsSizeTheButtonsAndCutTheirCorners) {
  struct StripCase {
    const wchar_t* Name;
    int Width, Height;
  };
  for (const StripCase& c : {StripCase{L"Bitmap_Cancel", 103, 34}, StripCase{L"Bitmap_Cancel2", 103, 34},
                             StripCase{L"Bitmap_WebIcon", 234, 22}}) {
    SCOPED_TRACE(testing::Message() << "strip of " << c.Width << " x " << c.Height);
    // A new skin per strip; each one is destroyed at the end of its pass, so each pass starts from
    // the plain button.
    ButtonSkin skin(button_);
    win32::UniqueBitmap strip = LoadPicture(c.Name);
    ASSERT_TRUE(strip);
    skin.SetPicture(std::move(strip));
    EXPECT_EQ(ButtonSize().cx, c.Width);
    EXPECT_EQ(ButtonSize().cy, c.Height);
    RedrawWindow(button_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    pump.Pending();
    win32::UniqueRegion region(CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(GetWindowRgn(button_, region.get()), ERROR);
    // The strips' corners are black, the key, so these two points must lie outside the region.
    EXPECT_FALSE(PtInRegion(region.get(), 0, 0)) << "black corner";
    EXPECT_FALSE(PtInRegion(region.get(), c.Width - 1, c.Height - 1)) << "black corner";
    EXPECT_TRUE(PtInRegion(region.get(), c.Width / 2, c.Height / 2));
    RECT box{};
    GetRgnBox(region.get(), &box);
    // The region's box must stay inside the button, even for the strip with a spare column.
    EXPECT_GE(box.left, 0);
    EXPECT_LE(box.right, c.Width);
    EXPECT_LE(box.bottom, c.Height);
  }
}

// A canvas of the given size: black, with red rectangles where asked.
void Paint(SkinBitmap& canvas, int width, int height, const std::vector<RECT>& red) {
  // SetSize makes the canvas black, the key colour, so only the red rectangles form the shape.
  ASSERT_TRUE(canvas.SetSize(width, height));
  win32::UniqueBrush brush(CreateSolidBrush(RGB(255, 0, 0)));
  for (const RECT& r : red) FillRect(canvas.Dc(), &r, brush.get());
}

TEST_F(SkinWindowTest, SameShapeTwiceSetsTheRegionOnce) {
  RegionBuilder engine;
  win32::UniqueRegion applied(CreateRectRgn(0, 0, 0, 0));
  SkinBitmap canvas;
  Paint(canvas, 8, 4, {RECT{2, 1, 6, 3}});

  // The applied region starts empty, so the first shape differs from it and is set.
  engine.ApplyRegionFromCanvas(button_, applied.get(), canvas);
  EXPECT_TRUE(ShapeIs(Rects{{2, 1, 6, 3}}));
  EXPECT_EQ(RegionRects<PixelRect>(applied.get()), (Rects{{2, 1, 6, 3}}));

  // A marker region: a second call on the same picture must leave it in place.
  SetWindowRgn(button_, CreateRectRgn(0, 0, 1, 1), TRUE);
  // The same canvas gives the same shape as the applied copy, so nothing is set and the marker
  // region stays.
  engine.ApplyRegionFromCanvas(button_, applied.get(), canvas);
  EXPECT_TRUE(ShapeIs(Rects{{0, 0, 1, 1}}));
  EXPECT_EQ(RegionRects<PixelRect>(applied.get()), (Rects{{2, 1, 6, 3}}));

  // A changed picture is set again.
  Paint(canvas, 8, 4, {RECT{2, 1, 6, 3}, RECT{7, 3, 8, 4}});
  engine.ApplyRegionFromCanvas(button_, applied.get(), canvas);
  EXPECT_TRUE(ShapeIs(Rects{{2, 1, 6, 3}, {7, 3, 8, 4}}));
}

TEST_F(SkinWindowTest, AllKeyPictureKeepsTheWindowShape) {
  RegionBuilder engine;
  win32::UniqueRegion applied(CreateRectRgn(0, 0, 0, 0));
  SetWindowRgn(button_, CreateRectRgn(0, 0, 5, 5), TRUE);
  SkinBitmap canvas;
  Paint(canvas, 8, 4, {});
  // An all-black canvas gives an empty shape, equal to the empty applied region, so the window
  // keeps its 5 x 5 region.
  engine.ApplyRegionFromCanvas(button_, applied.get(), canvas);
  EXPECT_TRUE(ShapeIs(Rects{{0, 0, 5, 5}}));
  EXPECT_EQ(RegionRects<PixelRect>(applied.get()), Rects{});
}

TEST_F(SkinWindowTest, CutFrameCopiesTheFrameColumns) {
  RegionBuilder engine;
  SkinBitmap strip;
  // Column x of the strip is grey level x: the frame shows which columns it came from.
  ASSERT_TRUE(strip.Adopt(MakeStrip(937, 2, [](int x, int) -> std::uint32_t { return (x & 0xFF) * 0x010101; })));
  SkinBitmap frame;
  // 937 / 4 = 234 with one column dropped, so frame 2 covers columns 468 to 701.
  ASSERT_TRUE(engine.CutFrame(frame, strip, 4, 2));
  EXPECT_EQ(frame.Width(), 234);
  EXPECT_EQ(frame.Height(), 2);
  GdiFlush();
  EXPECT_EQ(frame.Pixel(0, 0), (468u & 0xFF) * 0x010101);
  EXPECT_EQ(frame.Pixel(233, 1), (701u & 0xFF) * 0x010101);
  // Frame index 4 does not exist among four frames, and a count of zero has no frames at all.
  EXPECT_FALSE(engine.CutFrame(frame, strip, 4, 4));
  EXPECT_FALSE(engine.CutFrame(frame, strip, 0, 0));
  EXPECT_EQ(frame.Width(), 234) << "a failed cut leaves the target alone";
}

TEST(RegionBuilds, OneCallAndRunByRunGiveIdenticalRegions) {
  RegionBuilder engine;
  struct PictureCase {
    const wchar_t* Name;
    int Frames;
  };
  for (const auto& [name, frames] : {PictureCase{L"Bitmap_Cancel", 4}, PictureCase{L"Bitmap_Cancel2", 4},
                                     PictureCase{L"Bitmap_WebIcon", 4}, PictureCase{L"Bitmap_English", 1}}) {
    SkinBitmap strip;
    ASSERT_TRUE(strip.Adopt(LoadPicture(name)));
    for (int k = 0; k < frames; ++k) {
      SkinBitmap frame;
      ASSERT_TRUE(engine.CutFrame(frame, strip, frames, k));
      SkinBitmap canvas;  // a DIB section, as the skin's back buffer is
      ASSERT_TRUE(canvas.SetSize(frame.Width(), frame.Height()));
      // The adopted frame is copied into a DIB section, so both builds read pixels from memory.
      BitBlt(canvas.Dc(), 0, 0, frame.Width(), frame.Height(), frame.Dc(), 0, 0, SRCCOPY);

      engine.BuildShape(canvas, RegionBuilder::RegionBuild::RunByRun);
      const Rects runByRun = RegionRects<PixelRect>(engine.ShapeRegion.get());
      // BuildShape replaces ShapeRegion, so a copy of the first result is kept for the comparison.
      win32::UniqueRegion kept(CreateRectRgn(0, 0, 0, 0));
      CombineRgn(kept.get(), engine.ShapeRegion.get(), nullptr, RGN_COPY);
      engine.BuildShape(canvas, RegionBuilder::RegionBuild::OneCall);
      // EqualRgn compares areas; the next check also needs the same rectangles in the same order.
      EXPECT_TRUE(EqualRgn(kept.get(), engine.ShapeRegion.get()));
      EXPECT_EQ(RegionRects<PixelRect>(engine.ShapeRegion.get()), runByRun);
      EXPECT_FALSE(runByRun.empty());
    }
  }
}

TEST(WindowOutline, StoredOutlineBecomesTheWindowRegion) {
  win32::UniqueWindow window(CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0,
                                             kOutlineWidth, kOutlineHeight, nullptr, nullptr, GetModuleHandleW(nullptr),
                                             nullptr));
  ASSERT_TRUE(window);
  win32::UniqueRegion outline = CreateWindowOutlineRegion();
  ASSERT_TRUE(outline);
  // The region is moved into the window, which owns it from then on.
  ASSERT_TRUE(win32::SetWindowRegion(window.get(), std::move(outline), true));
  const auto region = WindowRegionRects<PixelRect>(window.get());
  ASSERT_TRUE(region);
  const auto stored = WindowOutline();
  // The region read back must hold the stored outline's rectangles, one for one and in order.
  EXPECT_EQ(*region, Rects(stored.begin(), stored.end()));
}

// --- A preview of the skinned window: stored outline, background picture, two skinned buttons ---

LRESULT CALLBACK PictureWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // The SkinBitmap pointer passed to CreateWindowExW is stored here for WM_PAINT to find.
    SetWindowLongPtrW(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
  } else if (message == WM_ERASEBKGND) {
    // Reporting the background as erased leaves every pixel to the copy in WM_PAINT.
    return 1;
  } else if (message == WM_PAINT) {
    win32::PaintGuard paint(window);
    const auto* picture = reinterpret_cast<const SkinBitmap*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (picture) BitBlt(paint.dc(), 0, 0, picture->Width(), picture->Height(), picture->Dc(), 0, 0, SRCCOPY);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Writes a 24-bit BMP of the bitmap, for a person to look at after the run.
void SaveBmp(const SkinBitmap& image, const char* path) {
  const int stride = (image.Width() * 3 + 3) / 4 * 4;
  // 54 bytes of headers come first: 14 for the file header and 40 for the info header.
  std::vector<unsigned char> file(54 + static_cast<std::size_t>(stride) * image.Height());
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<std::uint32_t>(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, image.Width());
  // A positive height makes the BMP bottom-up, so row y is written at the mirrored row below.
  put32(22, image.Height());
  file[26] = 1;
  // Compression is left at 0, plain RGB.
  file[28] = 24;
  GdiFlush();
  for (int y = 0; y < image.Height(); ++y) {
    unsigned char* row = file.data() + 54 + static_cast<std::size_t>(image.Height() - 1 - y) * stride;
    for (int x = 0; x < image.Width(); ++x) {
      const std::uint32_t c = image.Pixel(x, y);
      row[x * 3] = c & 0xFF;
      row[x * 3 + 1] = (c >> 8) & 0xFF;
      row[x * 3 + 2] = (c >> 16) & 0xFF;
    }
  }
  win32::UniqueFile out(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  DWORD written = 0;
  // The file is only for a person to look at; the test checks nothing about the write.
  if (out) WriteFile(out.get(), file.data(), static_cast<DWORD>(file.size()), &written, nullptr);
}

struct PreviewCase {
  const wchar_t* Background;
  const wchar_t* ExitStrip;
  const char* Screenshot;
};

class SkinnedWindowPreview : public testing::TestWithParam<PreviewCase> {};

TEST_P(SkinnedWindowPreview, OutlineCutsTheWindowAndButtonsShowTheirFrames) {
  const PreviewCase& c = GetParam();
  const HINSTANCE module = GetModuleHandleW(nullptr);
  WNDCLASSW pictureClass{};
  pictureClass.lpfnWndProc = PictureWindowProc;
  pictureClass.hInstance = module;
  pictureClass.lpszClassName = L"SkinPreview";
  RegisterClassW(&pictureClass);
  WNDCLASSW behindClass{};
  behindClass.lpfnWndProc = DefWindowProcW;
  behindClass.hInstance = module;
  // Green 0, 200, 0 reads back as 0x00C800 from the screen capture.
  behindClass.hbrBackground = CreateSolidBrush(RGB(0, 200, 0));
  behindClass.lpszClassName = L"SkinPreviewBehind";
  RegisterClassW(&behindClass);

  // A green window behind, and the skinned window over it at (60, 60).
  const POINT origin{60, 60};
  win32::UniqueWindow behind(CreateWindowExW(0, L"SkinPreviewBehind", L"", WS_POPUP | WS_VISIBLE, 40, 40, 860, 600,
                                             nullptr, nullptr, module, nullptr));
  SkinBitmap background;
  ASSERT_TRUE(background.Adopt(LoadPicture(c.Background)));
  win32::UniqueWindow window(CreateWindowExW(0, L"SkinPreview", L"", WS_POPUP, origin.x, origin.y, kOutlineWidth,
                                             kOutlineHeight, nullptr, nullptr, module, &background));
  ASSERT_TRUE(window);
  // The outline is set before the window is shown, so no redraw is asked for.
  win32::SetWindowRegion(window.get(), CreateWindowOutlineRegion(), false);
  HWND exitButton = CreateWindowExW(0, L"BUTTON", L"exit", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 712, 519, 103, 38,
                                    window.get(), nullptr, module, nullptr);
  HWND webButton = CreateWindowExW(0, L"BUTTON", L"web", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 289, 522, 259, 34,
                                   window.get(), nullptr, module, nullptr);
  ButtonSkin exitSkin(exitButton);
  exitSkin.SetPicture(LoadPicture(c.ExitStrip));
  ButtonSkin webSkin(webButton);
  webSkin.SetPicture(LoadPicture(L"Bitmap_WebIcon"));
  ShowWindow(window.get(), SW_SHOW);
  SetForegroundWindow(window.get());
  // With the mouse far away both buttons show their normal frame, frame 0.
  Send(MouseMoveTo(POINT{1200, 1000}));
  // A fixed wait lets the system paint both windows before the screen is read.
  pump(700ms);

  SkinBitmap screen;
  ASSERT_TRUE(screen.SetSize(900, 640));
  {
    HDC desktop = GetDC(nullptr);
    // The capture starts at the screen's origin, so a window point maps to it through origin.
    BitBlt(screen.Dc(), 0, 0, 900, 640, desktop, 0, 0, SRCCOPY);
    ReleaseDC(nullptr, desktop);
  }
  SaveBmp(screen, c.Screenshot);
  GdiFlush();
  const auto shot = [&](int x, int y) { return screen.Pixel(origin.x + x, origin.y + y); };
  const auto picture = [&](int x, int y) { return background.Pixel(x, y); };
  const std::uint32_t green = 0x00C800;

  // Outside the outline: what lies behind.
  for (const POINT p : {POINT{400, 0}, POINT{400, 1}, POINT{100, 10}, POINT{700, 20}, POINT{5, 30}, POINT{810, 30},
                        POINT{120, 36}, POINT{812, 300}, POINT{812, 552}}) {
    // Points outside the outline must show the green window behind, not the picture.
    EXPECT_EQ(shot(p.x, p.y), green) << "outside at " << p.x << "," << p.y;
  }
  // Inside: the picture, in the tab, on the shoulders and in the body.
  for (const POINT p : {POINT{400, 2}, POINT{274, 2}, POINT{50, 30}, POINT{760, 30}, POINT{0, 37}, POINT{811, 300},
                        POINT{100, 300}, POINT{600, 420}}) {
    EXPECT_EQ(shot(p.x, p.y), picture(p.x, p.y)) << "inside at " << p.x << "," << p.y;
  }
  // The buttons: their black corners show the picture, their middles show their normal frames.
  EXPECT_EQ(shot(712, 519), picture(712, 519));
  EXPECT_EQ(shot(289, 522), picture(289, 522));
  SkinBitmap exitStrip, webStrip;
  ASSERT_TRUE(exitStrip.Adopt(LoadPicture(c.ExitStrip)));
  ASSERT_TRUE(webStrip.Adopt(LoadPicture(L"Bitmap_WebIcon")));
  // The normal frame is frame 0, so a button pixel equals the strip's pixel at the same spot.
  EXPECT_EQ(shot(712 + 20, 519 + 17), exitStrip.Pixel(20, 17));
  EXPECT_EQ(shot(289 + 117, 522 + 11), webStrip.Pixel(117, 11));
}

INSTANTIATE_TEST_SUITE_P(Languages, SkinnedWindowPreview,
                         testing::Values(PreviewCase{L"Bitmap_Chinese", L"Bitmap_Cancel", "skin_preview_chinese.bmp"},
                                         PreviewCase{L"Bitmap_English", L"Bitmap_Cancel2", "skin_preview_english.bmp"}),
                         [](const testing::TestParamInfo<PreviewCase>& info) {
                           // The case is named after its screenshot file, which holds either word.
                           return std::string(info.param.Screenshot).find("chinese") != std::string::npos ? "Chinese"
                                                                                                          : "English";
                         });

}  // namespace
}  // namespace skin
