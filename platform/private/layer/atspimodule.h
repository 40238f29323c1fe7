// Between the layer and its AT-SPI module (zentik-atspi.so), which the layer loads at run
// time so that a program never waits for ATK, GLib and D-Bus before its first frame. Both
// sides are built from this tree by the same compiler, so C++ types cross. Not for lib/ or
// app/.
#pragma once

#include "layer/accessible.h"
#include "layer/waitsources.h"

#include <optional>
#include <string>
#include <vector>

// What the module asks of the layer. Texts it answers are UTF-8.
class AccessibleHost {
 public:
  virtual ~AccessibleHost() = default;
  virtual std::string applicationName() = 0;
  virtual std::vector<AccessibleId> topLevels() = 0;
  // Names and descriptions already converted to UTF-8.
  virtual std::optional<AccessibleNode> describe(const AccessibleId& id) = 0;
  virtual std::optional<AccessibleId> parent(const AccessibleId& id) = 0;
  virtual bool act(const AccessibleId& id, int action) = 0;
};

// The module: served from the display's wait, told of every change before the loop sleeps.
class AccessibleModule : public WaitSource {
 public:
  virtual void changed(const std::vector<AccessibleChange>& changes) = 0;
};

// The module's one entry, looked up by this name: the module connected to the
// accessibility bus, or null (no bus, no bridge) after which the module is unloaded. The
// host outlives the module.
using StartAccessibleModule = AccessibleModule* (*)(AccessibleHost* host);
inline constexpr char AccessibleModuleEntry[] = "zkStartAccessibleModule";
inline constexpr char AccessibleModuleFile[] = "zentik-atspi.so";
