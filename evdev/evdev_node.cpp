/*
 * Opens Linux input event nodes and keeps those that report both a left and a right button. For
 * each one it switches timestamps to the monotonic clock and reads the kernel's ids and texts into
 * an EvdevIdentity. A FIFO skips those checks and becomes a stream source. EventNodePaths lists
 * the eventN nodes of a folder in numeric order. FindMice opens each of them, or the given paths,
 * and counts the nodes, the mice and the nodes that failed with an errno, keeping the first
 * failure.
 */
#include "evdev/evdev_node.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

namespace evdev {
namespace {

constexpr std::size_t kBitsPerLong = sizeof(unsigned long) * CHAR_BIT;

// With 64-bit longs, bit 70 is bit 6 of word 1.
bool BitSet(const unsigned long* bits, unsigned bit) { return (bits[bit / kBitsPerLong] >> (bit % kBitsPerLong)) & 1u; }

// Failure or a zero length gives an empty text; strnlen bounds a text the kernel left
// unterminated.
std::string Text(int fd, unsigned long request) {
  char buffer[256] = {};
  const int length = ioctl(fd, request, buffer);
  if (length <= 0) return {};
  return std::string(buffer, strnlen(buffer, sizeof buffer));
}

}  // namespace

EvdevNode::Opened EvdevNode::Open(const std::string& path) {
  Opened opened;
  posix::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd) {
    opened.error = errno;
    return opened;
  }
  // Its stamps are the writer's; it has no buttons to read after a drop and nothing to grab. It is
  // read until its last writer closes it.
  struct stat status {};
  // If fstat fails, the node goes on through the ioctl checks.
  if (fstat(fd.Get(), &status) == 0 && S_ISFIFO(status.st_mode)) {
    opened.node = std::make_unique<StreamSource>(
        std::move(fd), EvdevIdentity{.name = "event stream", .phys = path, .uniq = {}, .path = path});
    return opened;
  }
  // KEY_MAX / kBitsPerLong + 1 words cover bits 0 through KEY_MAX.
  unsigned long keys[KEY_MAX / kBitsPerLong + 1] = {};
  if (ioctl(fd.Get(), EVIOCGBIT(EV_KEY, sizeof keys), keys) < 0) {
    opened.error = errno;
    return opened;
  }
  if (!BitSet(keys, BTN_LEFT) || !BitSet(keys, BTN_RIGHT)) {
    // This is no error: FindMice counts such a node neither as a mouse nor as unreadable.
    opened.notMouse = true;
    return opened;
  }
  // The kernel's default stamps are wall-clock time, which jumps; the race needs a steady clock.
  int clock = CLOCK_MONOTONIC;
  if (ioctl(fd.Get(), EVIOCSCLOCKID, &clock) < 0) {
    opened.error = errno;
    return opened;
  }
  EvdevIdentity identity;
  input_id id{};
  // If the ids cannot be read they stay 0 and the open still succeeds.
  if (ioctl(fd.Get(), EVIOCGID, &id) == 0) {
    identity.bus = id.bustype;
    identity.vendor = id.vendor;
    identity.product = id.product;
    identity.version = id.version;
  }
  identity.name = Text(fd.Get(), EVIOCGNAME(256));
  identity.phys = Text(fd.Get(), EVIOCGPHYS(256));
  identity.uniq = Text(fd.Get(), EVIOCGUNIQ(256));
  identity.path = path;
  opened.node.reset(new EvdevNode(std::move(fd), std::move(identity)));
  return opened;
}

std::optional<ButtonState> EvdevNode::ReadButtons() {
  unsigned long keys[KEY_MAX / kBitsPerLong + 1] = {};
  // EVIOCGKEY fills in the keys held down at this moment.
  if (ioctl(fd_.Get(), EVIOCGKEY(sizeof keys), keys) < 0) return std::nullopt;
  return ButtonState{BitSet(keys, BTN_LEFT), BitSet(keys, BTN_RIGHT)};
}

int EvdevNode::Grab(bool on) {
  if (ioctl(fd_.Get(), EVIOCGRAB, on ? 1 : 0) == 0) return 0;
  const int error = errno;
  // Giving back a grab this file does not hold is no failure.
  return !on && error == EINVAL ? 0 : error;
}

bool IsEventNodeName(const std::string& name) {
  // "event" must be followed by one or more digits only: "event4" passes, while "event" and
  // "event4a" do not.
  if (name.size() <= 5 || name.compare(0, 5, "event") != 0) return false;
  return std::all_of(name.begin() + 5, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::string> EventNodePaths(const std::string& folder) {
  std::vector<std::pair<unsigned long, std::string>> found;
  if (const posix::UniqueDir dir{opendir(folder.c_str())}) {
    while (const dirent* entry = readdir(dir.get())) {
      const std::string name = entry->d_name;
      // Under 15 characters leaves at most 9 digits, which always fits stoul's result.
      if (IsEventNodeName(name) && name.size() < 15)
        found.emplace_back(std::stoul(name.substr(5)), folder + "/" + name);
    }
  }
  // Numbers sort first, so event10 comes after event9 rather than after event1.
  std::sort(found.begin(), found.end());
  std::vector<std::string> paths;
  for (auto& [number, path] : found) paths.push_back(std::move(path));
  return paths;
}

MiceFound FindMice(const std::string& folder, const std::vector<std::string>& paths) {
  MiceFound found;
  // An empty list means scanning the folder.
  for (const std::string& path : paths.empty() ? EventNodePaths(folder) : paths) {
    ++found.nodes;
    EvdevNode::Opened opened = EvdevNode::Open(path);
    if (opened.node) {
      found.mice.push_back(std::move(opened.node));
    } else if (opened.error != 0) {
      ++found.unreadable;
      if (found.firstError == 0) {
        found.firstError = opened.error;
        found.firstUnreadable = path;
      }
    }
  }
  return found;
}

}  // namespace evdev
