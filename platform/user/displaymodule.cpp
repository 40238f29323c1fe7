#include "layer/displaymodule.h"

#include "layer/displaybackend.h"
#include "layer/gdiobjects.h"
#include "layer/waitsources.h"
#include "win32/window.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

// The build sets ZK_DISPLAY_MODULE_RELDIR (the module folder relative to the program's folder) and
// ZK_DISPLAY_MODULE_DIRS (the installed module folders); lists are separated by ':'.

namespace {

std::vector<std::string> split(std::string_view list) {
  std::vector<std::string> items;
  while (!list.empty()) {
    const std::size_t end = list.find(':');
    if (end != 0) items.emplace_back(list.substr(0, end));
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return items;
}

std::string programFolder() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(length));
  return path.substr(0, path.rfind('/'));
}

// Where a module is looked for, in order.
std::vector<std::string> moduleFolders() {
  std::vector<std::string> folders;
  const std::string program = programFolder();
  if (!program.empty()) {
    folders.push_back(program);
    if (*ZK_DISPLAY_MODULE_RELDIR != '\0') folders.push_back(program + "/" + ZK_DISPLAY_MODULE_RELDIR);
  }
  for (std::string& folder : split(ZK_DISPLAY_MODULE_DIRS)) folders.push_back(std::move(folder));
  return folders;
}

const DisplayHost& host() {
  static const DisplayHost layer = [] {
    DisplayHost tables;
    tables.iconImages = iconImages;
    tables.bitmapImages = bitmapImages;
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
  for (const std::string& folder : moduleFolders()) {
    const std::string path = folder + "/" + file;
    if (access(path.c_str(), F_OK) != 0) continue;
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
  problem = "Kein Bildschirm nutzbar: das Anzeigemodul " + file + " fehlt.";
  return nullptr;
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
