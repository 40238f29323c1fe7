// Desktop files and mimeapps.list come from the user's and the system's folders, which any
// package or program may write: whatever their bytes, reading them must not crash, an Exec
// line's words must come back from their own quoting, and no desktop file id may lead the
// reader to a desktop file outside the applications folders.
#include "layer/ddedesktop.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

void check(bool holds) {
  if (!holds) __builtin_trap();
}

// A word as an Exec line quotes it: in double quotes, with '"', '`', '$' and '\' escaped.
std::string quoted(const std::string& word) {
  std::string text = "\"";
  for (char c : word) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') text += '\\';
    text += c;
  }
  return text + "\"";
}

void checkExecWords(std::string_view text) {
  const std::optional<std::string> exec = desktopEntryValue(text, "Desktop Entry", "Exec");
  if (!exec) return;
  check(exec->find('\n') == std::string::npos);
  const std::vector<std::string> words = desktopExecWords(*exec);
  std::string line;
  for (const std::string& word : words) line += quoted(word) + " ";
  check(desktopExecWords(line) == words);
}

void checkIds(std::string_view text) {
  const std::optional<std::string> ids =
      desktopEntryValue(text, "Default Applications", "application/pdf");
  if (!ids) return;
  std::size_t start = 0;
  while (start <= ids->size()) {
    const std::size_t end = std::min(ids->find(';', start), ids->size());
    const std::string id = ids->substr(start, end - start);
    start = end + 1;
    if (!desktopIdIsSafe(id)) continue;
    const std::filesystem::path inside = std::filesystem::path("/apps") / id;
    check(inside.lexically_normal().parent_path() == "/apps");
  }
}

// A desktop whose one list is the input, with a viewer inside the applications folder and
// a trap beside it that no id may reach.
struct Desktop {
  std::string root;
  Desktop() {
    char pattern[] = "/tmp/zk-desktop-fuzz-XXXXXX";
    check(mkdtemp(pattern) != nullptr);
    root = pattern;
    std::filesystem::create_directories(root + "/share/applications/sub");
    std::filesystem::create_directories(root + "/config");
    std::ofstream(root + "/share/applications/ok.desktop") << "[Desktop Entry]\nExec=fine %U\n";
    for (const char* trap : {"/evil.desktop", "/share/evil.desktop", "/config/evil.desktop"}) {
      std::ofstream(root + trap) << "[Desktop Entry]\nExec=EVIL %U\n";
    }
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/share").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (root + "/none").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root + "/none").c_str(), 1);
    unsetenv("XDG_CURRENT_DESKTOP");
  }
  ~Desktop() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
};

void checkReader(std::string_view text) {
  static Desktop desktop;
  std::ofstream(desktop.root + "/config/mimeapps.list", std::ios::binary | std::ios::trunc)
      .write(text.data(), static_cast<std::streamsize>(text.size()));
  const std::vector<std::string> viewer = desktopPdfViewer("zkpdfview");
  check(viewer.empty() || viewer[0] != "EVIL");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkExecWords(text);
  checkIds(text);
  checkReader(text);
  return 0;
}
