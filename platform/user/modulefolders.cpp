#include "layer/modulefolders.h"

#include <unistd.h>

#include <string_view>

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

}  // namespace

std::string programFile() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(length));
  return path;
}

std::vector<std::string> moduleFolders() {
  std::vector<std::string> folders;
  const std::string program = programFile();
  if (const std::size_t slash = program.rfind('/'); slash != std::string::npos) {
    const std::string folder = program.substr(0, slash);
    folders.push_back(folder);
    if (*ZK_DISPLAY_MODULE_RELDIR != '\0') folders.push_back(folder + "/" + ZK_DISPLAY_MODULE_RELDIR);
  }
  for (std::string& folder : split(ZK_DISPLAY_MODULE_DIRS)) folders.push_back(std::move(folder));
  return folders;
}

std::string findModule(const std::string& file) {
  for (const std::string& folder : moduleFolders()) {
    std::string path = folder + "/" + file;
    if (access(path.c_str(), F_OK) == 0) return path;
  }
  return {};
}
