// The reader: a thread of its own, at real-time priority where the system allows it, that waits on
// every device at once, reads what they have, and hands it to the intake; it follows nodes that
// appear in /dev/input and devices that vanish, and grabs every device for the length of a run.
// The race's thread talks to it through calls that run on the reader between two wakes, and
// learns from WakeFd when events or notices wait. Nothing the race's thread does can hold up a read.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "evdev/event_intake.h"
#include "evdev/input_source.h"
#include "posix/unique_fd.h"

namespace evdev {

struct ReaderOptions {
  std::string watchFolder;             // where nodes appear (/dev/input); empty: no watching
  std::vector<std::string> onlyPaths;  // when watching: nodes beyond these are not taken
};

struct DeviceView {
  DeviceId id;
  EvdevIdentity identity;
  DeviceCounts counts;
  bool grabbed = false;
};

class EvdevReader {
 public:
  explicit EvdevReader(capture::StampingCore& core, ReaderOptions options = {});
  EvdevReader(const EvdevReader&) = delete;
  EvdevReader& operator=(const EvdevReader&) = delete;
  ~EvdevReader();  // stops the thread: every grab goes with the devices' files
  // 0, or the errno of what the reader could not make (too few file descriptors): such a reader
  // must not be started.
  int Error() const { return error_; }

  // Before Start: a device to read.
  DeviceId Add(std::unique_ptr<InputSource> source);
  // Starts the thread. Returns how far its priority was raised, in words.
  std::string Start();
  // Readable when events wait in the core or notices came; each Take... clears it.
  int WakeFd() const { return wakeOut_.Get(); }
  void ClearWake();

  struct RunStart {
    int error = 0;       // 0, or the errno of the grab that was refused (nothing stays grabbed)
    std::string device;  // the node that refused
  };
  RunStart StartRun(bool record);
  // Gives every grab back and returns the run's recording.
  std::string StopRun();

  std::vector<DeviceView> Devices();
  std::vector<std::string> TakeNotices();
  std::uint64_t LostChanges() const { return intake_.LostChanges(); }
  bool AllGone();
  void Stop();

 private:
  void Loop(std::promise<std::string>& priority);
  void Call(const std::function<void()>& task);
  void RunCalls();
  void ReadDevice(DeviceId id);
  void DeviceGone(DeviceId id, const std::string& why);
  void TakeNewNodes();
  void AddOnThread(std::unique_ptr<InputSource> source);
  void Notice(std::string text);
  void Announce();

  capture::StampingCore& core_;
  ReaderOptions options_;
  EventIntake intake_;
  std::map<DeviceId, std::unique_ptr<InputSource>> sources_;
  std::map<DeviceId, bool> grabbed_;
  DeviceId nextId_ = 1;
  posix::UniqueFd epoll_, wakeIn_, wakeOut_, watch_;
  int error_ = 0;
  std::thread thread_;
  bool stopping_ = false;  // reader thread only

  std::mutex mutex_;
  std::condition_variable done_;
  std::deque<std::function<void()>> calls_;
  std::uint64_t callsDone_ = 0, callsQueued_ = 0;
  bool ended_ = false;
  std::vector<std::string> notices_;
};

// Raises the calling thread: SCHED_FIFO where allowed, else the lowest nice value allowed. Says which.
std::string RaiseThreadPriority();

}  // namespace evdev
