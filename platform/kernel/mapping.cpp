#include "win32/mapping.h"

#include "layer/cp1252.h"
#include "layer/handles.h"
#include "layer/oserror.h"
#include "layer/userdirs.h"
#include "win32/console.h"
#include "win32/error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

// How a mapping lives: each handle is an open file description of the name's lock file,
// holding a shared open-file-description lock on byte 1. The mapping exists while
// anyone holds that lock, and the kernel drops it when the last description closes, in
// whatever way its process ends. The file itself stays; its existence means nothing.
// Byte 0 serialises the creators: the one that holds it may take byte 1 exclusively
// for a moment to learn whether anyone else holds it, and then turns it shared.

namespace {

constexpr off_t GuardByte = 0;
constexpr off_t HolderByte = 1;
constexpr auto GuardPatience = std::chrono::seconds(5);
constexpr std::size_t MaxEncodedName = 180;

class Mapping : public KernelObject {
 public:
  explicit Mapping(int lockFile) : fd(lockFile) {}
  ~Mapping() override {
    if (fd >= 0) close(fd);
  }
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;

 private:
  int fd;
};

bool validProtection(DWORD protect) {
  switch (protect & 0xFF) {
    case PAGE_READONLY:
    case PAGE_READWRITE:
    case PAGE_WRITECOPY:
    case PAGE_EXECUTE_READ:
    case PAGE_EXECUTE_READWRITE:
      return true;
    default:
      return false;
  }
}

// The name without its namespace prefix; nothing (ERROR_PATH_NOT_FOUND) for a name with
// another backslash.
std::optional<std::string> localName(std::string_view name) {
  for (std::string_view prefix : {"LOCAL\\", "GLOBAL\\"}) {
    if (cp1252UpperCase(name.substr(0, prefix.size())) == prefix) name.remove_prefix(prefix.size());
  }
  if (name.find('\\') != std::string_view::npos) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return std::nullopt;
  }
  return std::string(name);
}

// A file name standing for the object name alone: letters, digits, "-" and "_" as they
// are, every other byte as %XX; a long name is cut and told apart by its hash.
std::string fileNameOf(const std::string& name) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string encoded = "map-";
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x80 && std::isalnum(byte)) || c == '-' || c == '_') {
      encoded += c;
    } else {
      encoded += '%';
      encoded += Hex[byte >> 4];
      encoded += Hex[byte & 0xF];
    }
  }
  if (encoded.size() <= MaxEncodedName) return encoded;
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  encoded.resize(MaxEncodedName);
  encoded += '~';
  for (int shift = 60; shift >= 0; shift -= 4) encoded += Hex[hash >> shift & 0xF];
  return encoded;
}

bool setLock(int fd, short type, off_t byte) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool takeGuard(int fd) {
  const auto deadline = std::chrono::steady_clock::now() + GuardPatience;
  while (!setLock(fd, F_WRLCK, GuardByte)) {
    if ((errno != EAGAIN && errno != EACCES) || std::chrono::steady_clock::now() > deadline) {
      if (errno == EAGAIN || errno == EACCES) errno = ETIMEDOUT;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Holds the mapping on fd; true in *existed when another holder was there before.
bool hold(int fd, bool& existed) {
  if (!takeGuard(fd)) return false;
  existed = !setLock(fd, F_WRLCK, HolderByte);
  const bool held = setLock(fd, F_RDLCK, HolderByte);
  const int error = errno;
  setLock(fd, F_UNLCK, GuardByte);
  errno = error;
  return held;
}

std::optional<int> openLockFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    setLastErrorFromErrno();
    return std::nullopt;
  }
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != geteuid()) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return std::nullopt;
  }
  return fd;
}

// Says on standard error why the user's namespace cannot be had: the caller only learns an
// error code, and the user has to know which directory is in the way to remove it.
void tellProblem(const std::string& problem) {
  if (problem.empty()) return;
  const DWORD error = GetLastError();
  const std::string line = problem + "\n";
  WriteConsoleA(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()),
                nullptr, nullptr);
  SetLastError(error);
}

}  // namespace

HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES /*attributes*/, DWORD protect,
                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCSTR name) {
  if (file != INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if ((maximumSizeHigh == 0 && maximumSizeLow == 0) || !validProtection(protect)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (name == nullptr || name[0] == '\0') {
    SetLastError(ERROR_SUCCESS);
    return enterHandle(std::make_unique<Mapping>(-1));
  }
  const std::optional<std::string> local = localName(name);
  if (!local) return nullptr;
  std::string problem;
  const std::optional<std::string> dir = userRuntimeDirectory(&problem);
  if (!dir) {
    tellProblem(problem);
    return nullptr;
  }
  const std::optional<int> fd = openLockFile(*dir + "/" + fileNameOf(*local));
  if (!fd) return nullptr;
  bool existed = false;
  if (!hold(*fd, existed)) {
    setLastErrorFromErrno();
    close(*fd);
    return nullptr;
  }
  HANDLE handle = enterHandle(std::make_unique<Mapping>(*fd));
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}
