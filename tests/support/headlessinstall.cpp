// Linked into the test programs of the window system: they run on the headless display,
// installed here before any test starts. No shipped program falls back to it; one that has
// not connected a display has no screen.
#include "layer/headless.h"

#include <cstdio>
#include <cstdlib>

namespace {

struct HeadlessInstall {
  HeadlessInstall() {
    if (installHeadlessDisplay() == nullptr) {
      std::fputs("the headless display could not be installed\n", stderr);
      std::abort();
    }
  }
};

const HeadlessInstall headlessInstall;

}  // namespace
