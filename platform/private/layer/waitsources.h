// Work that the display's wait for input serves besides the display itself, such as the
// accessibility export's connection: the loop stays on one thread and sleeps in one place.
// A backend that sleeps on descriptors (x11) runs a WaitRound around each sleep; the
// headless display never sleeps and serves none. Not for lib/ or app/.
#pragma once

#include <poll.h>

#include <cstddef>
#include <vector>

class WaitSource {
 public:
  virtual ~WaitSource() = default;
  // Before the sleep: appends the descriptors it waits on and may shorten timeout
  // (milliseconds; -1 for none).
  virtual void prepare(std::vector<pollfd>& waits, int& timeout) = 0;
  // After the sleep (also after a timeout or an interrupted one, every revents then 0):
  // ready holds the descriptors it appended, in order. True when it did something the
  // window system must look at, such as queuing input.
  virtual bool dispatch(const pollfd* ready, std::size_t count) = 0;
};

// The sources served now, in the order they were added (a display module reaches the
// layer's list through its host).
std::vector<WaitSource*>& waitSourceList();

// The source is served by every later wait until it is removed; the caller keeps it alive.
void addWaitSource(WaitSource* source);
void removeWaitSource(WaitSource* source);

// One sleep of a backend: the constructor lets every source add to waits (behind the
// backend's own descriptors) and timeout; dispatch hands each source its part back.
class WaitRound {
 public:
  WaitRound(std::vector<pollfd>& waits, int& timeout);
  bool dispatch(const std::vector<pollfd>& waits);

 private:
  struct Share {
    WaitSource* source;
    std::size_t first;
    std::size_t count;
  };
  std::vector<Share> shares_;
};
