#include "layer/displaymodule.h"

#include "layer/displaybackend.h"
#include "layer/gdiobjects.h"
#include "layer/modulefolders.h"
#include "layer/waitsources.h"
#include "win32/window.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

const DisplayHost& host() {
  static const DisplayHost layer = [] {
    DisplayHost tables;
    tables.iconImages = iconImages;
    tables.bitmapDrawing = bitmapDrawing;
    tables.bitmapPixels = bitmapPixels;
    tables.guiFont = guiFont;
    tables.fontSpec = fontSpec;
    tables.waitSources = waitSourceList;
    tables.repaintAll = repaintEveryWindow;
    return tables;
  }();
  return layer;
}

// The module of a backend, from the first folder that has its file; null with problem set
// when none has it or it is not a module of this layer. Modules stay loaded: their backend
// and exit handlers run until the process ends.
const DisplayModule* loadModule(const std::string& backend, std::string& problem) {
  const std::string file = "zentik-display-" + backend + ".so";
  const std::string path = findModule(file);
  if (path.empty()) {
    problem = "Kein Bildschirm nutzbar: das Anzeigemodul " + file + " fehlt.";
    return nullptr;
  }
  // Bound lazily, as a program linked with the display's libraries is: binding all of
  // them at once would double the cost of loading. The module was linked against them
  // with every name resolved, so only a damaged system library can miss one.
  void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    problem = "Das Anzeigemodul " + path + " l\xE4sst sich nicht laden: " +
              (error != nullptr ? error : "?");
    return nullptr;
  }
  auto entry = reinterpret_cast<DisplayModuleEntryFunction>(dlsym(handle, DisplayModuleEntry));
  const DisplayModule* module = entry != nullptr ? entry(&host()) : nullptr;
  if (module == nullptr || module->version != DisplayModuleVersion ||
      module->connect == nullptr || module->close == nullptr) {
    problem = "Das Anzeigemodul " + path + " passt nicht zu diesem Programm.";
    return nullptr;
  }
  return module;
}

const DisplayModule*& connected() {
  static const DisplayModule* module = nullptr;
  return module;
}

}  // namespace

bool connectDisplayModule(std::string_view backend, std::string& problem) {
  if (connected() != nullptr) return true;
  const DisplayModule* module = loadModule(std::string(backend), problem);
  DisplayBackend* display = module != nullptr ? module->connect(problem) : nullptr;
  if (display == nullptr) return false;
  if (!installDisplayBackend(display)) {
    module->close();
    problem = "Die Anzeige war schon vergeben.";
    return false;
  }
  connected() = module;
  problem.clear();
  return true;
}

bool closeDisplayModule() { return connected() == nullptr || connected()->close(); }

void repaintEveryWindow() { InvalidateRect(nullptr, nullptr, TRUE); }
