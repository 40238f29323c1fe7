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
constexpr std::size_t AttributeLimit = 256;

// An attribute file's first line without its line feed, or why it could not be had:
// ERROR_FILE_NOT_FOUND when it is not there (also when the entry is no directory),
// ERROR_ACCESS_DENIED when it is no regular file (the kernel's attributes all are),
// ERROR_INVALID_DATA when it is longer than any attribute this reader uses.
struct Attribute {
  std::string text;
  DWORD error = ERROR_SUCCESS;
};

DWORD readInto(int fd, std::string& text) {
  struct stat info;
  if (fstat(fd, &info) != 0) return errorFromErrno(errno);
  if (!S_ISREG(info.st_mode)) return ERROR_ACCESS_DENIED;
  char buffer[AttributeLimit];
  ssize_t got;
  do {
    got = read(fd, buffer, sizeof buffer);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return errorFromErrno(errno);
  if (got == static_cast<ssize_t>(sizeof buffer)) return ERROR_INVALID_DATA;
  text.assign(buffer, static_cast<std::size_t>(got));
  text.erase(std::min(text.find('\n'), text.size()));
  return ERROR_SUCCESS;
}

Attribute readAttribute(int dir, const std::string& path) {
  Attribute attribute;
  const int fd = openat(dir, path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    attribute.error = errno == ENOTDIR ? ERROR_FILE_NOT_FOUND : errorFromErrno(errno);
    return attribute;
  }
  attribute.error = readInto(fd, attribute.text);
  close(fd);
  return attribute;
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

DWORD readNumber(int dir, const std::string& path, int base, unsigned long& value) {
  const Attribute attribute = readAttribute(dir, path);
  if (attribute.error != ERROR_SUCCESS) return attribute.error;
  const auto number = parseNumber(attribute.text, base);
  if (!number) return ERROR_INVALID_DATA;
  value = *number;
  return ERROR_SUCCESS;
}

bool entryExists(int dir, const std::string& path) {
  struct stat info;
  return fstatat(dir, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

enum class Entry { Adapter, NoAdapter, Unreadable };

Entry unreadableAs(UnreadableAdapter& failure, DWORD part, DWORD error) {
  failure.part = part;
  failure.error = error;
  return Entry::Unreadable;
}

// What one entry of the directory is; adapter or failure (its part and error) receive the
// rest.
Entry readInterface(int dir, const std::string& name, AdapterFact& adapter,
                    UnreadableAdapter& failure) {
  unsigned long type = 0;
  DWORD error = readNumber(dir, name + "/type", 10, type);
  if (error == ERROR_FILE_NOT_FOUND) return Entry::NoAdapter;
  if (error != ERROR_SUCCESS) return unreadableAs(failure, ADAPTER_PART_TYPE, error);
  if (type != ArphrdEther) return Entry::NoAdapter;
  unsigned long flags = 0;
  error = readNumber(dir, name + "/flags", 16, flags);
  if (error != ERROR_SUCCESS) return unreadableAs(failure, ADAPTER_PART_FLAGS, error);
  if ((flags & IffLoopback) != 0) return Entry::NoAdapter;
  unsigned long index = 0;
  error = readNumber(dir, name + "/ifindex", 10, index);
  if (error == ERROR_SUCCESS && index > 0xFFFFFFFFul) error = ERROR_INVALID_DATA;
  if (error != ERROR_SUCCESS) return unreadableAs(failure, ADAPTER_PART_INDEX, error);
  const Attribute address = readAttribute(dir, name + "/address");
  error = address.error;
  if (error == ERROR_SUCCESS && !parseHardwareAddress(address.text, adapter.address)) {
    error = ERROR_INVALID_DATA;
  }
  if (error != ERROR_SUCCESS) return unreadableAs(failure, ADAPTER_PART_ADDRESS, error);
  adapter.name = name;
  adapter.index = static_cast<DWORD>(index);
  adapter.hardwareBacked = entryExists(dir, name + "/device");
  return Entry::Adapter;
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

// Reads every entry of an open directory; false with errno set when listing it fails.
bool readEntries(DIR* dir, std::vector<AdapterFact>& list,
                 std::vector<UnreadableAdapter>& unreadable) {
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir);
    if (entry == nullptr) return errno == 0;
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    AdapterFact adapter;
    UnreadableAdapter failure;
    switch (readInterface(dirfd(dir), name, adapter, failure)) {
      case Entry::Adapter:
        list.push_back(std::move(adapter));
        break;
      case Entry::Unreadable:
        // An interface that went away meanwhile is no longer one of the adapters.
        if (!entryExists(dirfd(dir), name)) break;
        failure.name = name;
        unreadable.push_back(std::move(failure));
        break;
      case Entry::NoAdapter:
        break;
    }
  }
}

bool unreadableOrder(const UnreadableAdapter& a, const UnreadableAdapter& b) {
  return a.name < b.name;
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

DWORD readNetClassAdapters(const std::string& netClassDir, std::vector<AdapterFact>& list,
                           std::vector<UnreadableAdapter>& unreadable) {
  list.clear();
  unreadable.clear();
  DIR* dir = opendir(netClassDir.c_str());
  if (dir == nullptr) {
    unreadable.push_back(UnreadableAdapter{{}, ADAPTER_PART_LIST, errorFromErrno(errno)});
    return unreadable.front().error;
  }
  const bool listed = readEntries(dir, list, unreadable);
  const int listError = errno;
  closedir(dir);
  std::sort(unreadable.begin(), unreadable.end(), unreadableOrder);
  if (!listed) {
    list.clear();
    unreadable.insert(unreadable.begin(),
                      UnreadableAdapter{{}, ADAPTER_PART_LIST, errorFromErrno(listError)});
    return unreadable.front().error;
  }
  if (!unreadable.empty()) {
    list.clear();
    return ERROR_INVALID_DATA;
  }
  std::sort(list.begin(), list.end(), adapterOrder);
  return ERROR_SUCCESS;
}
