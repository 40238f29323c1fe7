#include "x11connect.h"

#include "x11display.h"
#include "x11fonts.h"
#include "x11trace.h"

#include <cstdlib>

namespace {

X11Display*& connected() {
  static X11Display* backend = nullptr;  // lives until the process ends
  return backend;
}

}  // namespace

DisplayBackend* connectX11Display(std::string& problem) {
  if (connected() != nullptr) return connected();
  traceStartup("connecting");
  // Fontconfig reads its configuration while the connection is made and the program starts,
  // unless the answers of an earlier start still hold.
  FontMatchCache fontMatches = FontMatchCache::load();
  if (const char* name = std::getenv("DISPLAY");
      name != nullptr && *name != '\0' && fontMatches.empty()) {
    startLoadingFonts();
  }
  std::unique_ptr<X11Connection> connection = X11Connection::open(problem);
  if (connection == nullptr) {
    waitForFonts();  // nothing goes on loading behind a program without a display
    return nullptr;
  }
  connected() = new X11Display(std::move(connection), std::move(fontMatches));
  traceStartup("connected");
  return connected();
}

bool closeX11Display() { return connected() == nullptr || connected()->close(); }
