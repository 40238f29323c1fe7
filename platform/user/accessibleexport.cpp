#include "layer/accessibleexport.h"

#include "layer/atspimodule.h"
#include "layer/codepage.h"
#include "layer/displaybackend.h"
#include "layer/modulefolders.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Asking for a bus that is not there would make D-Bus start one of its own (autolaunch):
// only a session bus that exists, or an accessibility bus named outright, is used.
bool busReachable() {
  if (isSet("AT_SPI_BUS_ADDRESS") || isSet("DBUS_SESSION_BUS_ADDRESS")) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime != nullptr && *runtime != '\0' &&
         access((std::string(runtime) + "/bus").c_str(), F_OK) == 0;
}

bool exportWanted() {
  const char* off = std::getenv("NO_AT_BRIDGE");
  return !(off != nullptr && std::string_view(off) == "1") && busReachable();
}

// The module lies with the display modules (layer/modulefolders.h).
void* openModule() {
  const std::string path = findModule(AccessibleModuleFile);
  return path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

AccessibleNode inUtf8(AccessibleNode node) {
  node.name = utf8FromCp1252(node.name);
  node.description = utf8FromCp1252(node.description);
  return node;
}

class LayerHost final : public AccessibleHost {
 public:
  std::string applicationName() override {
    const std::string program = programFile();
    const std::string name = program.substr(program.rfind('/') + 1);
    return name.empty() ? "zentik" : name;
  }
  std::vector<AccessibleId> topLevels() override { return accessibleTopLevels(); }
  std::optional<AccessibleNode> describe(const AccessibleId& id) override {
    std::optional<AccessibleNode> node = describeAccessible(id);
    if (!node) return node;
    // Assistive tools look at the screen itself: its pixels, not the layer's.
    node->extents = display().screenRect(node->extents);
    return inUtf8(std::move(*node));
  }
  std::optional<AccessibleId> parent(const AccessibleId& id) override {
    return accessibleParent(id);
  }
  bool act(const AccessibleId& id, int action) override { return doAccessibleAction(id, action); }
};

// Serves the module from the display's wait. Before each sleep the tree is compared with
// the one the module last heard of, so the module hears of everything the user could see
// change, once, whichever code made the change.
class AccessibilityExport final : public WaitSource {
 public:
  void prepare(std::vector<pollfd>& waits, int& timeout) override {
    if (module_ == nullptr && !start()) return;
    AccessibleSnapshot now = snapshotAccessible();
    const std::vector<AccessibleChange> changes = accessibleChanges(told_, now);
    told_ = std::move(now);
    if (!changes.empty()) module_->changed(changes);
    module_->prepare(waits, timeout);
  }

  bool dispatch(const pollfd* ready, std::size_t count) override {
    return module_ != nullptr && module_->dispatch(ready, count);
  }

 private:
  // After the first frame: the first sleep with a window on the screen. A module that
  // cannot start is left loaded but idle (GObject types cannot be unloaded).
  bool start() {
    if (accessibleTopLevels().empty()) return false;
    removeWaitSource(this);
    void* library = openModule();
    auto entry =
        library != nullptr
            ? reinterpret_cast<StartAccessibleModule>(dlsym(library, AccessibleModuleEntry))
            : nullptr;
    module_ = entry != nullptr ? entry(&host_) : nullptr;
    if (module_ == nullptr) return false;
    addWaitSource(this);
    told_ = snapshotAccessible();
    return true;
  }

  LayerHost host_;
  AccessibleModule* module_ = nullptr;
  AccessibleSnapshot told_;
};

}  // namespace

void startAccessibilityExport() {
  static bool started = false;
  if (started || !exportWanted()) return;
  started = true;
  static AccessibilityExport* exporter = new AccessibilityExport;  // lives with the process
  addWaitSource(exporter);
}
