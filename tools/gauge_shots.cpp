// Pictures of the main window's gauge for a look by eye: a run with mouse A ahead, one with B
// ahead and one even, each saved as a 24-bit BMP of the window's client area. Runs in whatever
// language the system has, and the last one again with the report rates' texts that two mice of
// 1000 and 125 Hz would bring (the desk has one mouse). Asserts nothing.
// usage: gauge_shots.exe FOLDER   (writes gauge-a-ahead.bmp, gauge-b-ahead.bmp, gauge-even.bmp,
//                                  gauge-rates.bmp)
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "front/session_view.h"
#include "shell/main_form.h"
#include "shell/scaled_layout.h"
#include "texts/system_language.h"
#include "win32/device_context.h"
#include "win32/performance_counter.h"
#include "win32/testing/message_pump.h"

namespace {

using namespace std::chrono_literals;
const win32::testing::MessagePump Pump(&forms::Application::Dispatch);

// Eight strokes, the left press `leftAheadUs` before the right (negative: after), stamped as fed.
void Strokes(TMainForm& form, int leftAheadUs) {
  const std::int64_t frequency = win32::CounterFrequency();
  for (int i = 0; i < 8; ++i) {
    const std::int64_t now = win32::CounterNow();
    const std::int64_t other =
        now + static_cast<std::int64_t>(leftAheadUs < 0 ? -leftAheadUs : leftAheadUs) * frequency / 1'000'000;
    form.HandleButtonDown(click_race::Side::Left, leftAheadUs >= 0 ? now : other);
    form.HandleButtonDown(click_race::Side::Right, leftAheadUs >= 0 ? other : now);
    Pump(5ms);
  }
}

bool SaveClientArea(HWND window, const std::string& path) {
  RECT client;
  GetClientRect(window, &client);
  const int width = client.right, height = client.bottom;
  const win32::WindowDc screen(window);
  const win32::UniqueDc memory(CreateCompatibleDC(screen.get()));
  const win32::UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), width, height));
  if (!memory || !bitmap) return false;
  {
    const win32::SelectionGuard selected(memory.get(), bitmap.get());
    BitBlt(memory.get(), 0, 0, width, height, screen.get(), 0, 0, SRCCOPY);
  }
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  const int stride = (width * 3 + 3) & ~3;
  std::vector<char> pixels(static_cast<std::size_t>(stride) * height);
  if (!GetDIBits(memory.get(), bitmap.get(), 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&info),
                 DIB_RGB_COLORS)) {
    return false;
  }
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&info), sizeof info);
  out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gauge_shots FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  TMainForm form;
  form.Show();
  SetForegroundWindow(form.Handle());
  Pump(200ms);
  const struct {
    const char* name;
    int leftAheadUs;
  } runs[] = {{"gauge-a-ahead.bmp", 1060}, {"gauge-b-ahead.bmp", -3270}, {"gauge-even.bmp", 0}};
  int failed = 0;
  for (const auto& run : runs) {
    form.StartRun();
    Strokes(form, run.leftAheadUs);
    form.StopRun();
    Pump(800ms);  // the presses settle (no raw input for fed ones) and the gauge is painted
    const bool saved = SaveClientArea(form.Handle(), folder + "\\" + run.name);
    std::printf("%s: %ls %s\n", run.name, form.GaugeShown().figure.c_str(), saved ? "saved" : "NOT SAVED");
    failed += saved ? 0 : 1;
  }
  // A gauge of its own over the window's, painted after it: the same reading with the rates' texts.
  click_race::MouseFloor floor;
  floor.named = true;
  floor.pollingAloneMs = 3.5;
  floor.beyond = click_race::BeyondPolling{-0.62, -1.4, 0.3};
  floor.still = {click_race::StrokesStillNeeded::State::More, 40};
  const front::ViewLanguage language{texts::SystemLanguage(), L'.'};
  panel::SessionGauge rates(form, shell::LayoutAt(form.Scale()).gauge);
  rates.Show(front::GaugeViewOf(form.Session().Statistics().Gauge(), floor, language));
  Pump(300ms);
  const bool saved = SaveClientArea(form.Handle(), folder + "\\gauge-rates.bmp");
  std::printf("gauge-rates.bmp: %ls | %ls | %ls %s\n", rates.View().pollingAlone.c_str(), rates.View().beyond.c_str(),
              rates.View().needed.c_str(), saved ? "saved" : "NOT SAVED");
  failed += saved ? 0 : 1;
  form.Close();
  return failed;
}
