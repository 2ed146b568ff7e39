/* Injects mouse button presses through XTest with exact gaps and prints, for each press, the
 * CLOCK_MONOTONIC_RAW time it was sent (the clock Wine's performance counter runs on).
 *
 * usage: xtest_inject BUTTON:DELAY_US ...   e.g. 1:0 3:3270 (left down, 3.27 ms later right down)
 * Each step presses a button after waiting DELAY_US since the previous step; a step with a
 * negative button (-1:2000) releases that button instead. Every button still down is released
 * 30 ms after the last step. Output: one line per press, "button nanoseconds".
 *
 * usage: xtest_inject motion HZ SECONDS
 * Moves the pointer by one pixel, back and forth, HZ times a second for SECONDS, each move at its
 * own time on the clock (a late one does not shift the rest). Output: "moves N".
 */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static long long Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC_RAW, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

/* Sleeps until shortly before the deadline and spins the rest: exact, without holding a core
 * (the X server and Wine need both cores of a small machine). */
static void WaitUntil(long long deadline) {
  const long long spin = 300000;
  long long left = deadline - Now();
  if (left > spin) {
    struct timespec pause = {(left - spin) / 1000000000LL, (left - spin) % 1000000000LL};
    nanosleep(&pause, NULL);
  }
  while (Now() < deadline) {
  }
}

static int Motion(Display* display, const char* hzText, const char* secondsText) {
  const double hz = atof(hzText), seconds = atof(secondsText);
  if (!(hz > 0 && hz <= 20000 && seconds > 0 && seconds <= 60)) {
    fprintf(stderr, "xtest_inject: bad motion %s %s\n", hzText, secondsText);
    return 2;
  }
  const long long start = Now(), period = (long long)(1e9 / hz);
  const long moves = (long)(hz * seconds);
  for (long i = 0; i < moves; ++i) {
    WaitUntil(start + i * period);
    XTestFakeRelativeMotionEvent(display, (i & 1) ? -1 : 1, 0, CurrentTime);
    XFlush(display);
  }
  printf("moves %ld\n", moves);
  return 0;
}

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "xtest_inject: cannot open display\n");
    return 1;
  }
  if (argc == 4 && strcmp(argv[1], "motion") == 0) {
    const int status = Motion(display, argv[2], argv[3]);
    XCloseDisplay(display);
    return status;
  }
  int buttons[64], count = 0;
  long long sent[64];
  int down[6] = {0};
  long long next = Now();
  for (int i = 1; i < argc && count < 64; ++i) {
    int button = 0;
    long delay = 0;
    if (sscanf(argv[i], "%d:%ld", &button, &delay) != 2 || button == 0 || button < -5 || button > 5 || delay < 0) {
      fprintf(stderr, "xtest_inject: bad step %s\n", argv[i]);
      XCloseDisplay(display);
      return 2;
    }
    next += delay * 1000LL;
    WaitUntil(next);
    if (button < 0) {
      XTestFakeButtonEvent(display, (unsigned)-button, False, CurrentTime);
      XFlush(display);
      down[-button] = 0;
      continue;
    }
    sent[count] = Now();
    XTestFakeButtonEvent(display, (unsigned)button, True, CurrentTime);
    XFlush(display);
    down[button] = 1;
    buttons[count++] = button;
  }
  WaitUntil(Now() + 30000000LL);
  for (int b = 1; b <= 5; ++b) {
    if (down[b]) XTestFakeButtonEvent(display, (unsigned)b, False, CurrentTime);
  }
  XFlush(display);
  XCloseDisplay(display);
  for (int i = 0; i < count; ++i) printf("%d %lld\n", buttons[i], sent[i]);
  return 0;
}
