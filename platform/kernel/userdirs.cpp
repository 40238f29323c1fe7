#include "layer/userdirs.h"

#include "layer/oserror.h"
#include "win32/error.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

bool ensurePrivateDirectory(const std::string& dir) {
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    setLastErrorFromErrno();
    return false;
  }
  struct stat status;
  if (lstat(dir.c_str(), &status) != 0) {
    setLastErrorFromErrno();
    return false;
  }
  if (!S_ISDIR(status.st_mode) || status.st_uid != geteuid() || (status.st_mode & 077) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return true;
}

std::optional<std::string> userRuntimeDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    const std::string dir = std::string(runtime) + "/zentik";
    if (ensurePrivateDirectory(dir)) return dir;
  }
  const char* temp = std::getenv("TMPDIR");
  const std::string base = temp != nullptr && temp[0] == '/' ? temp : "/tmp";
  const std::string dir = base + "/zentik-" + std::to_string(geteuid());
  if (ensurePrivateDirectory(dir)) return dir;
  return std::nullopt;
}
