/*
 * Creates the Wayland backend once per process and returns the same one on later calls. Closing
 * succeeds at once when it was never connected.
 */
#include "waylandconnect.h"

#include "waylanddisplay.h"

namespace {

WaylandDisplay*& connected() {
  static WaylandDisplay* backend = nullptr;  // lives until the process ends
  return backend;
}

}  // namespace

DisplayBackend* connectWaylandDisplay(std::string& problem) {
  if (connected() != nullptr) return connected();
  std::unique_ptr<WaylandConnection> connection = WaylandConnection::open(problem);
  if (connection == nullptr) return nullptr;
  connected() = new WaylandDisplay(std::move(connection), FontMatchCache::load());
  return connected();
}

bool closeWaylandDisplay() { return connected() == nullptr || connected()->close(); }
