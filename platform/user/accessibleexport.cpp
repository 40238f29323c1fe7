#include "layer/accessibleexport.h"

#include "layer/atspimodule.h"
#include "layer/codepage.h"
#include "layer/displaybackend.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace {

std::string programFile() {
  char path[PATH_MAX] = {};
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Asking for a bus that is not there would make D-Bus start one of its own (autolaunch):
// only a session bus that exists, or an accessibility bus named outright, is used.
bool busReachable() {
  if (isSet("AT_SPI_BUS_ADDRESS") || isSet("DBUS_SESSION_BUS_ADDRESS")) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code error;
  return runtime != nullptr && *runtime != '\0' &&
         std::filesystem::exists(std::filesystem::path(runtime) / "bus", error);
}

bool exportWanted() {
  const char* off = std::getenv("NO_AT_BRIDGE");
  return !(off != nullptr && std::string_view(off) == "1") && busReachable();
}

// The module beside the program, else in the module folder beside the program's folder
// (where the display modules lie, in the build tree and in an installed tree alike, whatever
// its prefix), else where it was meant to be installed.
void* openModule() {
  const std::filesystem::path program = programFile();
  std::vector<std::filesystem::path> places;
  if (!program.empty()) {
    places.push_back(program.parent_path() / AccessibleModuleFile);
    places.push_back(program.parent_path().parent_path() / ZK_MODULE_SUBDIR / AccessibleModuleFile);
  }
  places.push_back(std::filesystem::path(ZK_MODULE_DIR) / AccessibleModuleFile);
  for (const std::filesystem::path& place : places) {
    std::error_code error;
    if (!std::filesystem::exists(place, error)) continue;
    if (void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
  }
  return nullptr;
}

AccessibleNode inUtf8(AccessibleNode node) {
  node.name = utf8FromCp1252(node.name);
  node.description = utf8FromCp1252(node.description);
  return node;
}

class LayerHost final : public AccessibleHost {
 public:
  std::string applicationName() override {
    const std::string program = std::filesystem::path(programFile()).filename().string();
    return program.empty() ? "zentik" : program;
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
