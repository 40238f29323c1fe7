#include "layer/hostpath.h"

#include "layer/codepage.h"
#include "layer/cp1252.h"
#include "win32/error.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <memory>
#include <vector>

namespace {

struct Component {
  std::string name;
  bool exact;  // a Linux name taken as it is (from the current directory or a drive root)
};

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool hasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

void appendHostComponents(std::vector<Component>& to, std::string_view host) {
  std::size_t start = 0;
  while (start < host.size()) {
    std::size_t end = host.find('/', start);
    if (end == std::string_view::npos) end = host.size();
    if (end > start) to.push_back({std::string(host.substr(start, end - start)), true});
    start = end + 1;
  }
}

// Pushes the components of a Windows path, resolving "." and ".." by the text; ".." never
// removes one of the first floor components.
void appendWindowsComponents(std::vector<Component>& to, std::string_view path, std::size_t floor) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !isSeparator(path[end])) ++end;
    const std::string_view part = path.substr(start, end - start);
    if (part == "..") {
      if (to.size() > floor) to.pop_back();
    } else if (!part.empty() && part != ".") {
      to.push_back({std::string(part), false});
    }
    start = end + 1;
  }
}

bool exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

std::string joined(const std::string& dir, const std::string& name) {
  return dir == "/" ? dir + name : dir + "/" + name;
}

// The Linux name in dir that spells name (code page 1252) without regard to case; empty
// when there is none.
std::string caseMatch(const std::string& dir, const std::string& name) {
  std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(dir.c_str()), closedir);
  if (!listing) return {};
  const std::string wanted = cp1252UpperCase(name);
  std::string best;
  std::string entryName;
  while (const dirent* entry = readdir(listing.get())) {
    const std::string_view host = entry->d_name;
    if (host == "." || host == "..") continue;
    if (!cp1252FromUtf8Exact(host, entryName)) continue;
    if (cp1252UpperCase(entryName) != wanted) continue;
    if (best.empty() || host < best) best = host;
  }
  return best;
}

std::string resolve(const std::vector<Component>& components, bool matchLast) {
  std::string path = "/";
  bool parentExists = true;
  for (const Component& component : components) {
    if (&component == &components.back() && !matchLast) parentExists = false;
    if (component.exact) {
      path = joined(path, component.name);
      continue;
    }
    std::string host = utf8FromCp1252(component.name);
    if (parentExists && !exists(joined(path, host))) {
      std::string match = caseMatch(path, component.name);
      if (match.empty()) {
        parentExists = false;
      } else {
        host = std::move(match);
      }
    }
    path = joined(path, host);
  }
  return path;
}

std::optional<std::string> currentDirectory() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() > (1u << 20)) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
  return std::string(buffer.data());
}

bool isLiteralPath(std::string_view path) {
  return path.size() >= 4 && path[0] == '\\' && path[1] == '\\' && path[2] == '?' &&
         path[3] == '\\';
}

// "\\?\" and what follows as the system resolves it: separators become "/", a drive prefix
// becomes its directory, and a relative rest is taken from the current directory; nothing is
// resolved by the text or matched without regard to case.
std::optional<std::string> literalHostPath(std::string_view path) {
  std::string rest = utf8FromCp1252(path.substr(4));
  for (char& c : rest) {
    if (c == '\\') c = '/';
  }
  if (hasDrive(rest) && (rest.size() == 2 || rest[2] == '/')) {
    const char drive = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[0])));
    const std::string root = drive == 'c' ? "" : std::string("/mnt/") + drive;
    rest = root + (rest.size() == 2 ? "/" : rest.substr(2));
  }
  if (rest.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return std::nullopt;
  }
  if (rest[0] == '/') return rest;
  const std::optional<std::string> current = currentDirectory();
  if (!current) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return std::nullopt;
  }
  return joined(*current, rest);
}

}  // namespace

std::optional<std::string> hostPath(std::string_view path, bool matchLast) {
  if (path.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return std::nullopt;
  }
  if (isLiteralPath(path)) return literalHostPath(path);
  if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
    SetLastError(ERROR_BAD_NETPATH);
    return std::nullopt;
  }
  std::vector<Component> components;
  std::size_t floor = 0;
  bool fromCurrentDirectory = !isSeparator(path[0]);
  if (hasDrive(path)) {
    const char drive = static_cast<char>(std::tolower(static_cast<unsigned char>(path[0])));
    path.remove_prefix(2);
    if (drive != 'c') {
      components = {{"mnt", true}, {std::string(1, drive), true}};
      floor = 2;
      fromCurrentDirectory = false;
    } else {
      fromCurrentDirectory = path.empty() || !isSeparator(path[0]);
    }
  }
  if (fromCurrentDirectory) {
    const std::optional<std::string> current = currentDirectory();
    if (!current) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return std::nullopt;
    }
    appendHostComponents(components, *current);
  }
  appendWindowsComponents(components, path, floor);
  std::string result = resolve(components, matchLast);
  if (!path.empty() && isSeparator(path.back()) && result != "/") result += '/';
  return result;
}

std::string windowsPath(std::string_view host) {
  std::string path = cp1252FromUtf8(host);
  std::string prefix;
  if (!path.empty() && path[0] == '/') {
    const bool otherDrive = path.size() >= 6 && path.compare(0, 5, "/mnt/") == 0 &&
                            std::islower(static_cast<unsigned char>(path[5])) && path[5] != 'c' &&
                            (path.size() == 6 || path[6] == '/');
    if (otherDrive) {
      prefix =
          std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(path[5])))) +
          ":";
      path.erase(0, 6);
      if (path.empty()) path.assign(1, '/');
    } else {
      prefix = "C:";
    }
  }
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return prefix + path;
}
