/*
 * Finds the command line of the desktop's PDF viewer from the XDG configuration and starts it as a
 * detached process. desktopPdfViewer searches the mimeapps.list files, desktop-specific ones
 * before generic ones and config directories before data directories, first in Default
 * Applications and then in Added Associations. If both fail, it falls back to the mimeinfo.cache
 * files. Each listed desktop id is resolved in the applications directories and its Exec line is
 * split into words. The first usable command is returned, and a viewer whose program base name
 * equals skip is passed over.
 */
#include "layer/ddedesktop.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

const char* const PdfType = "application/pdf";

// An unset variable and an empty one read alike.
std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Empty pieces are dropped, so "a::b:" gives {"a", "b"}.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) {
    if (!part.empty()) parts.push_back(part);
  }
  return parts;
}

std::string homeOr(const char* variable, const char* belowHome) {
  const std::string value = env(variable);
  // A relative value is ignored: XDG_DATA_HOME=data falls back to $HOME/.local/share.
  if (!value.empty() && value[0] == '/') return value;
  return env("HOME") + belowHome;
}

std::vector<std::string> dirList(const char* variable, const char* fallback) {
  std::vector<std::string> dirs = split(env(variable), ':');
  // The fallback is used when the variable is unset or holds only separators.
  return dirs.empty() ? split(fallback, ':') : dirs;
}

std::vector<std::string> dataDirs() {
  std::vector<std::string> dirs{homeOr("XDG_DATA_HOME", "/.local/share")};
  for (const std::string& dir : dirList("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) {
    dirs.push_back(dir);
  }
  return dirs;
}

// The mimeapps.list files, most important first, desktop-specific ones before the others.
std::vector<std::string> mimeappsFiles() {
  // Desktop names are lowercased, so "GNOME:Unity" yields gnome-mimeapps.list and
  // unity-mimeapps.list in each directory.
  std::vector<std::string> desktops = split(env("XDG_CURRENT_DESKTOP"), ':');
  for (std::string& desktop : desktops) {
    for (char& c : desktop) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  std::vector<std::string> configDirs{homeOr("XDG_CONFIG_HOME", "/.config")};
  for (const std::string& dir : dirList("XDG_CONFIG_DIRS", "/etc/xdg")) configDirs.push_back(dir);
  std::vector<std::string> files;
  auto addDir = [&](const std::string& dir) {
    for (const std::string& desktop : desktops)
      files.push_back(dir + "/" + desktop + "-mimeapps.list");
    files.push_back(dir + "/mimeapps.list");
  };
  for (const std::string& dir : configDirs) addDir(dir);
  for (const std::string& dir : dataDirs()) addDir(dir + "/applications");
  return files;
}

// A desktop file or list is a few kilobytes; reading stops here whatever lies beyond.
constexpr std::size_t MaxFileBytes = 1 << 20;

// An unreadable or missing file yields empty text, which desktopEntryValue reads as having no
// value.
std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  char chunk[16384];
  // Reads come in pieces of at most 16384 bytes, and the last piece is trimmed so the text never
  // exceeds 1 MiB.
  while (in && text.size() < MaxFileBytes) {
    in.read(chunk,
            static_cast<std::streamsize>(std::min(sizeof chunk, MaxFileBytes - text.size())));
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
  }
  return text;
}

std::optional<std::string> iniValue(const std::string& path, const std::string& section,
                                    const std::string& key) {
  return desktopEntryValue(fileText(path), section, key);
}

std::string baseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The command of a desktop file id, when its file can be read and may be shown.
std::vector<std::string> commandOf(const std::string& id, const std::string& skip) {
  // Ids with a slash, a backslash or control characters are refused, so a lookup never leaves the
  // applications directory.
  if (!desktopIdIsSafe(id)) return {};
  for (const std::string& dir : dataDirs()) {
    const std::string path = dir + "/applications/" + id;
    const std::optional<std::string> exec = iniValue(path, "Desktop Entry", "Exec");
    // Only the first data directory with an Exec line for the id is used; later directories are
    // not consulted.
    if (!exec) continue;
    // Hidden=true ends the search for this id, even if a later directory lists it too.
    if (iniValue(path, "Desktop Entry", "Hidden").value_or("") == "true") return {};
    std::vector<std::string> words = desktopExecWords(*exec);
    if (words.empty() || baseName(words[0]) == skip) return {};
    return words;
  }
  return {};
}

std::vector<std::string> firstCommand(const std::vector<std::string>& files,
                                      const std::string& section, const std::string& skip) {
  for (const std::string& file : files) {
    // The key looked up is the MIME type itself, for example application/pdf=a.desktop;b.desktop;.
    const std::optional<std::string> ids = iniValue(file, section, PdfType);
    if (!ids) continue;
    // Ids are tried in their listed order; an id that gives no command moves on to the next one.
    for (const std::string& id : split(*ids, ';')) {
      std::vector<std::string> command = commandOf(id, skip);
      if (!command.empty()) return command;
    }
  }
  return {};
}

}  // namespace

std::vector<std::string> desktopPdfViewer(const std::string& skip) {
  const std::vector<std::string> lists = mimeappsFiles();
  for (const char* section : {"Default Applications", "Added Associations"}) {
    std::vector<std::string> command = firstCommand(lists, section, skip);
    if (!command.empty()) return command;
  }
  std::vector<std::string> caches;
  for (const std::string& dir : dataDirs()) caches.push_back(dir + "/applications/mimeinfo.cache");
  // The caches are only consulted after both sections of every list have come up empty.
  return firstCommand(caches, "MIME Cache", skip);
}

std::optional<std::string> desktopEntryValue(std::string_view text, std::string_view section,
                                             std::string_view key) {
  bool inSection = false;
  while (!text.empty()) {
    // A last line without a newline makes find return npos, which min turns into the remaining
    // size.
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    // When no newline is left, end+1 would pass the end, so the whole remainder is removed.
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line[0] == '[') {
      // A header must match exactly: "[Desktop Entry]" is 15 bytes, the section name plus 2.
      inSection = line.size() == section.size() + 2 && line.back() == ']' &&
                  line.substr(1, section.size()) == section;
      continue;
    }
    const std::size_t equals = line.find('=');
    if (!inSection || equals == std::string_view::npos) continue;
    std::string_view name = line.substr(0, equals);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name != key) continue;
    const std::size_t start = line.find_first_not_of(' ', equals + 1);
    // The first match wins. "Exec=" gives an empty string, not an empty optional.
    return std::string(start == std::string_view::npos ? std::string_view() : line.substr(start));
  }
  return std::nullopt;
}

bool desktopIdIsSafe(std::string_view id) {
  constexpr std::string_view Suffix = ".desktop";
  // ".desktop" alone is refused, because a name must come before the suffix.
  if (id.size() <= Suffix.size() || id.substr(id.size() - Suffix.size()) != Suffix) return false;
  for (char c : id) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

std::vector<std::string> desktopExecWords(const std::string& exec) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    // Inside double quotes, a backslash takes the next character literally; outside quotes it is
    // an ordinary character.
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\' && i + 1 < exec.size()) {
        word += exec[++i];
      } else {
        word += c;
      }
    } else if (c == '"') {
      // A quote starts a word even if nothing follows, so "" alone yields one empty word.
      quoted = inWord = true;
    } else if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

bool startDetached(const std::vector<std::string>& words) {
  if (words.empty()) return false;
  std::vector<char*> argv;
  // posix_spawnp takes char* const[]. The strings in words outlive the call, so the pointers stay
  // valid.
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp searches PATH for argv[0] and passes on the caller's environment; a non-zero
  // return means nothing was started.
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  // Reaped in the background, so that no ended viewer stays a zombie of a long-lived caller.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}
