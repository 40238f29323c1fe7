#include "layer/sysfsnet.h"

#include "layer/oserror.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <optional>

namespace {

constexpr unsigned long ArphrdEther = 1;
constexpr unsigned long IffLoopback = 0x8;

// The first line of a small attribute file below dir, without its line feed; nothing when
// the file cannot be read or is longer than any attribute this reader uses.
std::optional<std::string> readAttribute(int dir, const std::string& path) {
  int fd = openat(dir, path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char buffer[256];
  ssize_t got;
  do {
    got = read(fd, buffer, sizeof buffer);
  } while (got < 0 && errno == EINTR);
  close(fd);
  if (got < 0 || got == static_cast<ssize_t>(sizeof buffer)) return std::nullopt;
  std::string text(buffer, static_cast<std::size_t>(got));
  text.erase(std::min(text.find('\n'), text.size()));
  return text;
}

std::optional<unsigned long> parseNumber(const std::string& text, int base) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (base == 16 && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    first += 2;
  }
  unsigned long value = 0;
  auto [end, error] = std::from_chars(first, last, value, base);
  if (error != std::errc() || end != last || first == last) return std::nullopt;
  return value;
}

std::optional<unsigned long> readNumber(int dir, const std::string& path, int base) {
  auto text = readAttribute(dir, path);
  return text ? parseNumber(*text, base) : std::nullopt;
}

bool entryExists(int dir, const std::string& path) {
  struct stat info;
  return fstatat(dir, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// The adapter behind one entry of the directory, or nothing when it is not one.
std::optional<AdapterFact> readInterface(int dir, const std::string& name) {
  auto type = readNumber(dir, name + "/type", 10);
  if (!type || *type != ArphrdEther) return std::nullopt;
  auto flags = readNumber(dir, name + "/flags", 16);
  if (flags && (*flags & IffLoopback) != 0) return std::nullopt;
  auto index = readNumber(dir, name + "/ifindex", 10);
  if (!index || *index > 0xFFFFFFFFul) return std::nullopt;
  auto addressText = readAttribute(dir, name + "/address");
  AdapterFact adapter;
  if (!addressText || !parseHardwareAddress(*addressText, adapter.address)) return std::nullopt;
  adapter.name = name;
  adapter.index = static_cast<DWORD>(*index);
  adapter.hardwareBacked = entryExists(dir, name + "/device");
  return adapter;
}

bool adapterOrder(const AdapterFact& a, const AdapterFact& b) {
  if (a.hardwareBacked != b.hardwareBacked) return a.hardwareBacked;
  if (a.index != b.index) return a.index < b.index;
  return a.name < b.name;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool parseHardwareAddress(const std::string& text, std::vector<BYTE>& address) {
  address.clear();
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (!address.empty()) {
      if (text[pos] != ':') return false;
      ++pos;
    }
    int high = pos < text.size() ? hexDigit(text[pos]) : -1;
    int low = pos + 1 < text.size() ? hexDigit(text[pos + 1]) : -1;
    if (high < 0 || low < 0) return false;
    address.push_back(static_cast<BYTE>(high * 16 + low));
    pos += 2;
  }
  return !address.empty();
}

DWORD readNetClassAdapters(const std::string& netClassDir, std::vector<AdapterFact>& list) {
  list.clear();
  DIR* dir = opendir(netClassDir.c_str());
  if (dir == nullptr) return errorFromErrno(errno);
  while (const dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (auto adapter = readInterface(dirfd(dir), name)) list.push_back(std::move(*adapter));
  }
  closedir(dir);
  std::sort(list.begin(), list.end(), adapterOrder);
  return ERROR_SUCCESS;
}
