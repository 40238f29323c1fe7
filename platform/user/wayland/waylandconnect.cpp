#include "waylandconnect.h"

#include "waylanddisplay.h"

namespace {

WaylandDisplay*& connected() {
  static WaylandDisplay* backend = nullptr;  // lives until the process ends
  return backend;
}

}  // namespace

bool connectWaylandDisplay(std::string& problem) {
  if (connected() != nullptr) return true;
  std::unique_ptr<WaylandConnection> connection = WaylandConnection::open(problem);
  if (connection == nullptr) return false;
  auto* backend = new WaylandDisplay(std::move(connection));
  if (!installDisplayBackend(backend)) {
    delete backend;
    problem = "Die Anzeige war schon vergeben.";
    return false;
  }
  connected() = backend;
  return true;
}

bool closeWaylandDisplay() { return connected() == nullptr || connected()->close(); }
