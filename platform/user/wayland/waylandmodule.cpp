#include "layer/displaymodule.h"
#include "waylandconnect.h"

// The module's one entry; the module is built with hidden visibility, so only this name is
// seen from outside.
extern "C" __attribute__((visibility("default"))) const DisplayModule* zentikDisplayModule(
    const DisplayHost* host) {
  static const DisplayModule module = [] {
    DisplayModule operations;
    operations.connect = connectWaylandDisplay;
    operations.close = closeWaylandDisplay;
    return operations;
  }();
  if (host == nullptr || host->version != DisplayModuleVersion) return nullptr;
  setDisplayHost(host);
  return &module;
}
