#include "layer/displaybackend.h"

#include "layer/headless.h"

namespace {

DisplayBackend*& installed() {
  static DisplayBackend* backend = nullptr;
  return backend;
}

}  // namespace

bool installDisplayBackend(DisplayBackend* backend) {
  if (installed() != nullptr || backend == nullptr) return false;
  installed() = backend;
  return true;
}

// Until a display is chosen at start, the window system runs on the headless one: a
// program without a display then behaves as one whose user closes every window.
DisplayBackend& display() {
  if (installed() == nullptr) {
    static HeadlessDisplay* fallback = new HeadlessDisplay;  // outlives static destructors
    installed() = fallback;
  }
  return *installed();
}
