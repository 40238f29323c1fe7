#include "layer/displaymodule.h"
#include "waylandconnect.h"

// The module's one entry; the module is built with hidden visibility, so only this name is
// seen from outside.
extern "C" __attribute__((visibility("default"))) const DisplayModule* zentikDisplayModule(
    const DisplayHost* host) {
  static const DisplayModule module{DisplayModuleVersion, connectWaylandDisplay,
                                    closeWaylandDisplay};
  return enterDisplayModule(host, module);
}
