/* A second reader of the guest's two mice, beside click-race: it opens their event nodes without
 * grabbing them before the run starts and counts the button presses it is given. While click-race
 * holds the mice (EVIOCGRAB) nobody else may see a press; once it has let them go, this same open
 * file must see presses again.
 *
 *   event_watch <ready file> <presses after> <node>...
 *
 * Creates <ready file> once every node is open. SIGUSR1 says the run is over: the presses seen so
 * far are printed as those seen during the run, then it counts anew until <presses after> more or
 * 20 s, prints those and exits. */
#include <errno.h>
#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { kMaxNodes = 8 };

static volatile sig_atomic_t runOver = 0;

static void OnRunOver(int signal_number) {
  (void)signal_number;
  runOver = 1;
}

/* Reads what is there without waiting; returns the left and right presses among it. */
static int TakePresses(const struct pollfd* fds, int count) {
  int presses = 0;
  for (int i = 0; i < count; ++i) {
    struct input_event events[64];
    ssize_t got;
    while ((got = read(fds[i].fd, events, sizeof events)) > 0) {
      for (size_t k = 0; k < (size_t)got / sizeof events[0]; ++k) {
        const struct input_event* e = &events[k];
        if (e->type == EV_KEY && e->value == 1 && (e->code == BTN_LEFT || e->code == BTN_RIGHT)) ++presses;
      }
    }
  }
  return presses;
}

static double Now(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + now.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
  if (argc < 4 || argc - 3 > kMaxNodes) {
    fprintf(stderr, "usage: event_watch <ready file> <presses after> <node>...\n");
    return 2;
  }
  const int wantedAfter = atoi(argv[2]);
  struct pollfd fds[kMaxNodes];
  const int count = argc - 3;
  for (int i = 0; i < count; ++i) {
    fds[i].fd = open(argv[3 + i], O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    fds[i].events = POLLIN;
    if (fds[i].fd < 0) {
      fprintf(stderr, "event_watch: cannot open %s: %s\n", argv[3 + i], strerror(errno));
      return 1;
    }
  }
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = OnRunOver; /* no SA_RESTART: the signal ends the wait at once */
  sigaction(SIGUSR1, &action, NULL);
  const int ready = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (ready < 0) {
    fprintf(stderr, "event_watch: cannot create %s: %s\n", argv[1], strerror(errno));
    return 1;
  }
  close(ready);

  int during = 0;
  while (!runOver) {
    if (poll(fds, count, 200) > 0) during += TakePresses(fds, count);
  }
  during += TakePresses(fds, count);
  printf("event_watch: presses seen during the run: %d\n", during);
  fflush(stdout);

  int after = 0;
  const double until = Now() + 20;
  while (after < wantedAfter && Now() < until) {
    if (poll(fds, count, 200) > 0) after += TakePresses(fds, count);
  }
  printf("event_watch: presses seen after the run: %d\n", after);
  return 0;
}
