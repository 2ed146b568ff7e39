// Smoothed shapes: they cover the area they should, their edges step by fractions of a pixel, an
// arc's square ends lie at its angles, and bad input draws nothing.
#include "skin/smooth_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace skin {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr std::uint32_t kRed = 0xD8202A;

int Alpha(std::uint32_t pixel) { return static_cast<int>(pixel >> 24); }

// The canvas's coverage in pixels: every alpha added up.
double CoveredArea(const SmoothCanvas& canvas) {
  double sum = 0;
  for (const std::uint32_t pixel : canvas.Premultiplied()) sum += Alpha(pixel) / 255.0;
  return sum;
}

TEST(SmoothCanvas, ShapesCoverTheirAreaWithPartlyCoveredEdges) {
  const struct {
    const char* name;
    void (*draw)(SmoothCanvas&);
    double area;
  } cases[] = {
      {"disc", [](SmoothCanvas& c) { c.Disc(50, 50, 10, kRed); }, kPi * 100},
      {"off-centre disc", [](SmoothCanvas& c) { c.Disc(50.3, 49.6, 6.5, kRed); }, kPi * 6.5 * 6.5},
      // The gauge's ring: 240 degrees of a ring 6 wide around 44, and a short stretch of it.
      {"long arc", [](SmoothCanvas& c) { c.Arc(50, 50, 44, 6, 150, 390, kRed); }, 240.0 / 360 * 2 * kPi * 44 * 6},
      {"short arc", [](SmoothCanvas& c) { c.Arc(50, 50, 30, 3, 200, 260, kRed); }, 60.0 / 360 * 2 * kPi * 30 * 3},
      // A line 3 wide and 30 long with round ends.
      {"line", [](SmoothCanvas& c) { c.Line(50, 50, 68, 74, 3, kRed); }, 30 * 3 + kPi * 1.5 * 1.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SmoothCanvas canvas(0, 0, 101, 101);
    c.draw(canvas);
    EXPECT_NEAR(CoveredArea(canvas), c.area, c.area * 0.01);
    // A stepped edge has only empty and full pixels; a smoothed one a partly covered pixel at
    // nearly every step along it.
    int partial = 0;
    for (const std::uint32_t pixel : canvas.Premultiplied()) partial += Alpha(pixel) > 0 && Alpha(pixel) < 255;
    EXPECT_GT(partial, 20);
  }
}

TEST(SmoothCanvas, InsideIsTheColourAndOutsideIsEmpty) {
  SmoothCanvas canvas(100, 200, 101, 101);  // placed: shapes use the target's coordinates
  canvas.Arc(150, 250, 44, 6, 150, 390, kRed);
  const auto onRing = [&](double degrees, double radius) {
    return canvas.At(static_cast<int>(std::lround(150 + radius * std::cos(degrees * kPi / 180))),
                     static_cast<int>(std::lround(250 + radius * std::sin(degrees * kPi / 180))));
  };
  EXPECT_EQ(onRing(270, 44), 0xFF000000 | kRed) << "the top of the ring";
  EXPECT_EQ(onRing(160, 44), 0xFF000000 | kRed) << "just past the start";
  EXPECT_EQ(onRing(20, 44), 0xFF000000 | kRed) << "just before the end, past a full turn";
  EXPECT_EQ(onRing(90, 44), 0u) << "the open bottom of a sweep beyond half a turn";
  EXPECT_EQ(onRing(140, 44), 0u) << "before the start";
  EXPECT_EQ(onRing(40, 44), 0u) << "past the end";
  EXPECT_EQ(onRing(270, 36), 0u) << "inside the ring";
  EXPECT_EQ(onRing(270, 52), 0u) << "outside the ring";
  EXPECT_EQ(canvas.At(150, 250), 0u) << "the centre";
  EXPECT_EQ(canvas.At(0, 0), 0u) << "off the canvas";
}

TEST(SmoothCanvas, AnArcEndsSquareAtItsAngle) {
  // A quarter from the top to the right: its end is the horizontal through the centre, so the
  // row of centres on it is half covered and the rows beneath are empty.
  SmoothCanvas canvas(0, 0, 40, 40);
  canvas.Arc(20, 20, 15, 4, 270, 360, 0xFFFFFF);
  for (int x = 14; x <= 16; ++x) {
    EXPECT_NEAR(Alpha(canvas.At(20 + x, 20)), 128, 1) << x;
    EXPECT_EQ(canvas.At(20 + x, 21), 0u) << x;
    EXPECT_EQ(Alpha(canvas.At(20 + x, 19)), 255) << x;
  }
}

TEST(SmoothCanvas, LaterShapesLieOverEarlierOnes) {
  SmoothCanvas canvas(0, 0, 20, 20);
  canvas.Disc(10, 10, 5, 0x0000FF);
  canvas.Disc(10, 10, 2, 0xFF0000);
  EXPECT_EQ(canvas.At(10, 10), 0xFFFF0000u) << "an opaque shape hides what is beneath";
  EXPECT_EQ(canvas.At(10, 13), 0xFF0000FFu);
  // A white line whose edges run through the centres of two rows covers half of each: over an
  // opaque blue pixel that is half of each colour, still opaque.
  SmoothCanvas edge(0, 0, 20, 20);
  edge.Disc(10, 10, 5, 0x0000FF);
  edge.Line(0, 10.5, 20, 10.5, 1, 0xFFFFFF);
  EXPECT_EQ(edge.At(10, 10), 0xFF8080FFu);
  EXPECT_EQ(edge.At(10, 11), 0xFF8080FFu);
  EXPECT_EQ(edge.At(10, 12), 0xFF0000FFu);
  EXPECT_EQ(edge.At(1, 10), 0x80808080u) << "over nothing: white at half its strength";
}

TEST(SmoothCanvas, BadInputDrawsNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  SmoothCanvas canvas(0, 0, 30, 30);
  canvas.Arc(15, 15, 10, 3, 90, 90, kRed);  // no sweep
  canvas.Arc(15, 15, 10, 3, 90, 45, kRed);  // backwards
  canvas.Arc(15, 15, 10, 0, 0, 90, kRed);   // no width
  canvas.Arc(nan, 15, 10, 3, 0, 90, kRed);
  canvas.Arc(15, 15, 10, 3, 0, nan, kRed);
  canvas.Disc(15, 15, -4, kRed);
  canvas.Disc(15, inf, 4, kRed);
  canvas.Line(nan, 0, 10, 10, 2, kRed);
  canvas.Line(0, 0, 10, 10, nan, kRed);
  EXPECT_EQ(CoveredArea(canvas), 0);
  // A shape far off the canvas, or a huge one, touches only the canvas.
  canvas.Disc(1e12, 1e12, 5, kRed);
  canvas.Disc(15, 15, 1e9, kRed);
  EXPECT_EQ(CoveredArea(canvas), 30 * 30);
  for (const auto& size : {std::pair{0, 10}, std::pair{10, -1}, std::pair{100000, 10}}) {
    SmoothCanvas empty(0, 0, size.first, size.second);
    empty.Disc(5, 5, 5, kRed);
    EXPECT_EQ(empty.Width() * empty.Height(), 0);
    EXPECT_TRUE(empty.Premultiplied().empty());
  }
}

}  // namespace
}  // namespace skin
