/*
 * Runs one reader thread around an epoll set holding a wake eventfd, an optional inotify watch on
 * the node folder, and one entry per device keyed by its id. Other threads touch the reader's
 * state only through Call: it queues a task, signals wakeIn_, and waits until RunCalls has run the
 * task on the loop. Before Start, or once the loop has ended, the task runs on the caller's own
 * thread. Device bytes go to intake_. A batch with something to hand over, a notice, or StopRun
 * signals wakeOut_ so the race's thread drains. Grabs are taken by StartRun and given back by
 * StopRun or Stop.
 */
#include "evdev/evdev_reader.h"

#include <pthread.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <future>

#include "evdev/evdev_node.h"

namespace evdev {
namespace {

// Above the desktop's threads and below the kernel's own interrupt threads (50).
constexpr int kRealTimePriority = 40;
// These two values mark the epoll entries of the wake eventfd and the inotify fd. Every other
// value is a device id, which AddOnThread hands out counting up from 1.
constexpr std::uint64_t kWakeData = 0;  // device ids start at 1
constexpr std::uint64_t kWatchData = ~std::uint64_t{0};

// Microseconds on CLOCK_MONOTONIC, the clock the nodes stamp by, so the intake's window ends
// compare with event stamps. Example: 12 s and 345678901 ns gives 12'000'000 + 345'678 =
// 12'345'678.
std::int64_t MonotonicMicros() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

// Adding 1 to the eventfd's counter makes it readable for epoll or poll; the result of the write
// is ignored.
void Signal(int fd) {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(fd, &one, sizeof one);
}

// One read returns the whole counter and resets it to zero, so one Clear takes any number of
// Signals. On a zero counter the non-blocking read fails with EAGAIN and changes nothing.
void Clear(int fd) {
  std::uint64_t count;
  [[maybe_unused]] const ssize_t taken = read(fd, &count, sizeof count);
}

}  // namespace

std::string RaiseThreadPriority() {
  rlimit limit{};
  int priority = kRealTimePriority;
  // Without root and under a finite RLIMIT_RTPRIO, the priority is capped at the limit. A limit of
  // 20 gives SCHED_FIFO 20, and a limit of 0 skips real-time. If getrlimit fails, 40 is tried.
  if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && geteuid() != 0 && limit.rlim_cur != RLIM_INFINITY)
    priority = std::min<int>(priority, static_cast<int>(limit.rlim_cur));
  if (priority > 0) {
    sched_param param{};
    param.sched_priority = priority;
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0)
      return "real-time (SCHED_FIFO " + std::to_string(priority) + ")";
  }
  // The fallback tries nice values from -20 upward and keeps the first one setpriority accepts.
  // Only values below the current one are tried, so the thread is never lowered.
  const pid_t thread = static_cast<pid_t>(syscall(SYS_gettid));
  const int before = getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
  for (int nice = -20; nice < before; ++nice)
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(thread), nice) == 0)
      return "nice " + std::to_string(nice) + " (real-time is not allowed here)";
  return "normal priority (neither real-time nor a lower nice value is allowed here)";
}

// If epoll or either eventfd cannot be made, errno is kept in error_ and nothing is registered.
EvdevReader::EvdevReader(capture::StampingCore& core, ReaderOptions options)
    : core_(core),
      options_(std::move(options)),
      intake_(core),
      epoll_(epoll_create1(EPOLL_CLOEXEC)),
      wakeIn_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      wakeOut_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (!epoll_ || !wakeIn_ || !wakeOut_) {
    error_ = errno;
    return;
  }
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.u64 = kWakeData;
  // Registered level-triggered, so wakeIn_ wakes epoll_wait for as long as a Signal has not been
  // cleared.
  epoll_ctl(epoll_.Get(), EPOLL_CTL_ADD, wakeIn_.Get(), &event);
  // If inotify_init1 or the watch fails, the reader simply runs without watching; no error is
  // recorded.
  if (!options_.watchFolder.empty()) {
    watch_.Reset(inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    // A node is made, then given its owner and mode: both may make it readable.
    if (watch_ && inotify_add_watch(watch_.Get(), options_.watchFolder.c_str(), IN_CREATE | IN_ATTRIB) >= 0) {
      event.data.u64 = kWatchData;
      epoll_ctl(epoll_.Get(), EPOLL_CTL_ADD, watch_.Get(), &event);
    }
  }
}

EvdevReader::~EvdevReader() { Stop(); }

// nextId_ is read before AddOnThread increments it, so the id returned is the one the source gets.
// sources_ is touched directly here, without Call.
DeviceId EvdevReader::Add(std::unique_ptr<InputSource> source) {
  const DeviceId id = nextId_;
  AddOnThread(std::move(source));
  return id;
}

void EvdevReader::AddOnThread(std::unique_ptr<InputSource> source) {
  const DeviceId id = nextId_++;
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.u64 = id;
  epoll_ctl(epoll_.Get(), EPOLL_CTL_ADD, source->Fd(), &event);
  intake_.AddDevice(id, source->Identity());
  grabbed_[id] = false;
  // Only a source added while a run is on, as from TakeNewNodes, is grabbed at once. grabbed_
  // becomes true only when the source is grabbable and the grab succeeded.
  if (intake_.Running()) grabbed_[id] = source->Grabbable() && source->Grab(true) == 0;
  sources_[id] = std::move(source);
}

std::string EvdevReader::Start() {
  std::promise<std::string> priority;
  std::future<std::string> said = priority.get_future();
  // Loop fills the promise before anything else and Start blocks on the future, so the captured
  // reference is used only while Start is still waiting.
  thread_ = std::thread([this, &priority] { Loop(priority); });
  return said.get();
}

void EvdevReader::Stop() {
  if (!thread_.joinable()) return;
  // stopping_ is set on the loop's own thread, which checks it after finishing the current pass.
  // After the join the thread is no longer joinable, so a second Stop returns at once.
  Call([this] { stopping_ = true; });
  thread_.join();
  // Every file closes with its source: whatever was grabbed is given back by the kernel too.
  for (auto& [id, source] : sources_)
    if (grabbed_[id]) source->Grab(false);
  sources_.clear();
}

// Each queued task gets a number, mine. RunCalls runs the tasks in order and counts callsDone_, so
// callsDone_ >= mine means this task has run. The wait also ends once the loop has ended.
void EvdevReader::Call(const std::function<void()>& task) {
  if (!thread_.joinable()) {
    task();
    return;
  }
  std::unique_lock lock(mutex_);
  if (ended_) {
    lock.unlock();
    task();
    return;
  }
  calls_.push_back(task);
  const std::uint64_t mine = ++callsQueued_;
  Signal(wakeIn_.Get());
  done_.wait(lock, [&] { return callsDone_ >= mine || ended_; });
}

void EvdevReader::RunCalls() {
  // The counter is cleared before draining. A Signal that arrives after this leaves wakeIn_
  // readable for the next pass, so no queued task is missed.
  Clear(wakeIn_.Get());
  std::unique_lock lock(mutex_);
  while (!calls_.empty()) {
    const std::function<void()> task = std::move(calls_.front());
    calls_.pop_front();
    // The lock is released while a task runs, so callers can keep queueing and a task may call
    // Notice, which takes mutex_.
    lock.unlock();
    task();
    lock.lock();
    ++callsDone_;
  }
  done_.notify_all();
}

void EvdevReader::Notice(std::string text) {
  {
    std::lock_guard lock(mutex_);
    notices_.push_back(std::move(text));
  }
  Announce();
}

void EvdevReader::Announce() { Signal(wakeOut_.Get()); }

void EvdevReader::ClearWake() { Clear(wakeOut_.Get()); }

std::vector<std::string> EvdevReader::TakeNotices() {
  std::lock_guard lock(mutex_);
  // The notices are moved out and an empty vector is left behind.
  return std::exchange(notices_, {});
}

EvdevReader::RunStart EvdevReader::StartRun(bool record) {
  RunStart start;
  Call([&] {
    // Sources are grabbed in id order and the first refusal ends the loop. A source that is not
    // Grabbable must answer 0 to let the run start, and it stays marked as not grabbed.
    for (auto& [id, source] : sources_) {
      const int error = source->Grab(true);
      if (error != 0) {
        start = {error, source->Identity().path};
        break;
      }
      grabbed_[id] = source->Grabbable();
    }
    // After a refusal, every grab already taken is given back and the intake never starts a run.
    if (start.error != 0) {
      for (auto& [id, source] : sources_)
        if (std::exchange(grabbed_[id], false)) source->Grab(false);
      return;
    }
    intake_.StartRun(record);
  });
  return start;
}

std::string EvdevReader::StopRun() {
  std::string recording;
  Call([&] {
    // The recording is taken before the grabs are released. Announce then tells the race's thread
    // to drain what is left.
    recording = intake_.StopRun();
    for (auto& [id, source] : sources_)
      if (std::exchange(grabbed_[id], false)) source->Grab(false);
    Announce();
  });
  return recording;
}

std::vector<DeviceView> EvdevReader::Devices() {
  std::vector<DeviceView> devices;
  Call([&] {
    const std::map<DeviceId, DeviceCounts> counts = intake_.Counts();
    for (const auto& [id, identity] : intake_.Identities())
      devices.push_back({id, identity, counts.at(id), grabbed_[id]});
  });
  return devices;
}

bool EvdevReader::AllGone() {
  bool gone = false;
  Call([&] { gone = intake_.AllGone(); });
  return gone;
}

void EvdevReader::DeviceGone(DeviceId id, const std::string& why) {
  const auto found = sources_.find(id);
  if (found == sources_.end()) return;
  // The entry is removed from epoll while the fd is still open, and the path is used for the
  // notice before erase destroys the source. The intake keeps the id, so Devices still lists the
  // device.
  epoll_ctl(epoll_.Get(), EPOLL_CTL_DEL, found->second->Fd(), nullptr);
  intake_.Gone(id);
  Notice("device " + std::to_string(id) + " (" + found->second->Identity().path + ") is gone: " + why);
  sources_.erase(found);
  grabbed_[id] = false;
}

void EvdevReader::ReadDevice(DeviceId id) {
  const auto found = sources_.find(id);
  if (found == sources_.end()) return;
  InputSource& source = *found->second;
  // Lets the intake read the buttons again when a drop ends.
  const EventIntake::StateReader readState = [&source](DeviceId) { return source.ReadButtons(); };
  const std::uint64_t lostBefore = intake_.LostChanges();
  // Whole records, many at once: one read takes what a burst left.
  alignas(8) std::uint8_t buffer[64 * 24];
  for (;;) {
    // The loop reads until EAGAIN so one wake takes a whole burst.
    const ssize_t got = read(source.Fd(), buffer, sizeof buffer);
    if (got > 0) {
      intake_.Read(id, std::span(buffer, static_cast<std::size_t>(got)), readState);
      continue;
    }
    // A read of 0 means the writer closed the stream. Any error other than EINTR or EAGAIN also
    // ends the device, and source must not be used after this point.
    if (got == 0) return DeviceGone(id, "its stream ended");
    if (errno == EINTR) continue;
    if (errno == EAGAIN) break;
    return DeviceGone(id, std::strerror(errno));
  }
  // Comparing with the count taken before the reads names only this read's losses. Example: 3
  // before and 4 after gives "1 button changes lost".
  if (intake_.LostChanges() != lostBefore)
    Notice("device " + std::to_string(id) + " dropped events: " + std::to_string(intake_.LostChanges() - lostBefore) +
           " button changes lost, found on reading its buttons again");
}

void EvdevReader::TakeNewNodes() {
  alignas(inotify_event) char buffer[4096];
  bool changed = false;
  // Each inotify record is a header followed by len bytes of name. Only names of event nodes count
  // as a change.
  for (ssize_t got; (got = read(watch_.Get(), buffer, sizeof buffer)) > 0;) {
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0 && IsEventNodeName(event->name)) changed = true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  if (!changed) return;
  // The folder is rescanned in full, so one burst of inotify events picks up every new node. Paths
  // already open, or outside onlyPaths when that list is set, are skipped.
  for (const std::string& path : EventNodePaths(options_.watchFolder)) {
    bool open = false;
    for (const auto& [id, source] : sources_) open |= source->Identity().path == path;
    if (open) continue;
    if (!options_.onlyPaths.empty() &&
        std::find(options_.onlyPaths.begin(), options_.onlyPaths.end(), path) == options_.onlyPaths.end())
      continue;
    EvdevNode::Opened opened = EvdevNode::Open(path);
    // A node refused now is tried again on the next IN_ATTRIB, when its owner or mode changes.
    if (!opened.node) continue;  // not a mouse, or not readable (yet: its mode may follow)
    const std::string line = IdentityLine(opened.node->Identity());
    AddOnThread(std::move(opened.node));
    // nextId_ - 1 is the id AddOnThread has just handed out.
    Notice("device " + std::to_string(nextId_ - 1) + " appeared: " + path + "  " + line);
  }
}

void EvdevReader::Loop(std::promise<std::string>& priority) {
  priority.set_value(RaiseThreadPriority());
  epoll_event events[32];
  while (!stopping_) {
    // The timeout comes from the intake, so a window can end on the clock even when no events
    // arrive. More than 32 ready entries simply wait for the next pass, since all entries are
    // level-triggered.
    const int ready = epoll_wait(epoll_.Get(), events, 32, intake_.WaitMilliseconds(MonotonicMicros()));
    for (int i = 0; i < ready; ++i) {
      const std::uint64_t data = events[i].data.u64;
      if (data == kWakeData)
        RunCalls();
      else if (data == kWatchData)
        TakeNewNodes();
      else
        ReadDevice(static_cast<DeviceId>(data));
    }
    if (intake_.EndBatch(MonotonicMicros())) Announce();
  }
  // ended_ is set under the lock, so later Calls run on their caller's thread and any waiting
  // caller is released.
  std::lock_guard lock(mutex_);
  ended_ = true;
  done_.notify_all();
}

}  // namespace evdev
