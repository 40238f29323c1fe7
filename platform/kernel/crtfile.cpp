#include "win32/crtfile.h"

#include "layer/fileinfo.h"
#include "layer/hostpath.h"
#include "layer/oserror.h"
#include "win32/error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

namespace {

struct OpenMode {
  char access;  // 'r', 'w' or 'a'
  bool update;  // "+"
  bool text;    // "t"
};

std::optional<OpenMode> parseMode(const char* mode) {
  if (mode == nullptr || mode[0] == '\0' || std::strchr("rwa", mode[0]) == nullptr) {
    return std::nullopt;
  }
  OpenMode parsed{mode[0], false, false};
  bool binary = false;
  for (const char* c = mode + 1; *c != '\0'; ++c) {
    bool& flag = *c == '+' ? parsed.update : *c == 't' ? parsed.text : binary;
    if (std::strchr("+tb", *c) == nullptr || flag) return std::nullopt;
    flag = true;
  }
  if (parsed.text && (binary || parsed.update)) return std::nullopt;
  return parsed;
}

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t done = write(fd, data, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

// A text-mode file below a stdio stream: line feeds become CR LF on the way out, CR LF
// becomes a line feed on the way in.
struct TextFile {
  int fd;
  std::string ready;  // translated bytes not yet handed to the stream
  std::size_t readyPos = 0;
  bool carriageReturnHeld = false;  // a CR whose next byte has not been read yet
  bool atEnd = false;
};

void translateIn(TextFile& file, const char* raw, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (file.carriageReturnHeld) {
      file.carriageReturnHeld = false;
      if (raw[i] == '\n') {
        file.ready += '\n';
        continue;
      }
      file.ready += '\r';
    }
    if (raw[i] == '\r') {
      file.carriageReturnHeld = true;
    } else {
      file.ready += raw[i];
    }
  }
}

ssize_t textRead(void* cookie, char* buffer, std::size_t size) {
  auto& file = *static_cast<TextFile*>(cookie);
  while (file.readyPos == file.ready.size() && !file.atEnd) {
    file.ready.clear();
    file.readyPos = 0;
    char raw[4096];
    const ssize_t got = read(file.fd, raw, sizeof raw);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) {
      file.atEnd = true;
      if (file.carriageReturnHeld) file.ready += '\r';
      file.carriageReturnHeld = false;
    }
    translateIn(file, raw, static_cast<std::size_t>(got));
  }
  const std::size_t count = std::min(size, file.ready.size() - file.readyPos);
  std::memcpy(buffer, file.ready.data() + file.readyPos, count);
  file.readyPos += count;
  return static_cast<ssize_t>(count);
}

ssize_t textWrite(void* cookie, const char* buffer, std::size_t size) {
  auto& file = *static_cast<TextFile*>(cookie);
  std::string out;
  out.reserve(size + size / 8);
  for (std::size_t i = 0; i < size; ++i) {
    if (buffer[i] == '\n') out += '\r';
    out += buffer[i];
  }
  return writeAll(file.fd, out.data(), out.size()) ? static_cast<ssize_t>(size) : 0;
}

int textClose(void* cookie) {
  auto* file = static_cast<TextFile*>(cookie);
  const int result = close(file->fd);
  delete file;
  return result;
}

bool isDirectory(int fd) {
  struct stat status;
  return fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}

std::FILE* openText(const std::string& host, const OpenMode& mode) {
  const int flags = mode.access == 'r'   ? O_RDONLY
                    : mode.access == 'w' ? O_WRONLY | O_CREAT | O_TRUNC
                                         : O_WRONLY | O_CREAT | O_APPEND;
  const int fd = open(host.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  if (isDirectory(fd)) {
    close(fd);
    errno = EISDIR;
    return nullptr;
  }
  cookie_io_functions_t functions{};
  if (mode.access == 'r') {
    functions.read = textRead;
  } else {
    functions.write = textWrite;
  }
  functions.close = textClose;
  auto* file = new TextFile{};
  file->fd = fd;
  std::FILE* stream = fopencookie(file, mode.access == 'r' ? "r" : "w", functions);
  if (stream == nullptr) {
    const int error = errno;
    close(fd);
    delete file;
    errno = error;
  }
  return stream;
}

std::FILE* openBinary(const std::string& host, const OpenMode& mode) {
  const std::string stdioMode = std::string(1, mode.access) + (mode.update ? "+" : "") + "e";
  std::FILE* stream = std::fopen(host.c_str(), stdioMode.c_str());
  if (stream != nullptr && isDirectory(fileno(stream))) {
    std::fclose(stream);
    errno = EISDIR;
    return nullptr;
  }
  return stream;
}

template <class Call>
int answer(Call call) {
  if (call() == 0) return 0;
  setLastErrorFromErrno();
  return -1;
}

}  // namespace

std::FILE* CrtFopen(const char* path, const char* mode) {
  const std::optional<OpenMode> parsed = parseMode(mode);
  if (!parsed || path == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    errno = EINVAL;
    return nullptr;
  }
  const std::optional<std::string> host = hostPath(path);
  if (!host) return nullptr;
  std::FILE* stream = parsed->text ? openText(*host, *parsed) : openBinary(*host, *parsed);
  if (stream == nullptr) setLastErrorFromErrno();
  return stream;
}

int CrtStat64(const char* path, CrtStatInfo* info) {
  if (info == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    errno = EINVAL;
    return -1;
  }
  const std::optional<std::string> host = hostPath(path != nullptr ? path : "");
  if (!host) return -1;
  struct stat status;
  if (stat(host->c_str(), &status) != 0) {
    setLastErrorFromErrno();
    return -1;
  }
  const std::size_t slash = host->find_last_of('/', host->size() - 2);
  info->size = status.st_size;
  info->modifyTime = status.st_mtim.tv_sec;
  info->accessTime = status.st_atim.tv_sec;
  info->changeTime = status.st_ctim.tv_sec;
  info->attrib = crtAttributes(status, std::string_view(*host).substr(slash + 1));
  return 0;
}

int CrtRemove(const char* path) {
  const std::optional<std::string> host = hostPath(path != nullptr ? path : "");
  if (!host) return -1;
  return answer([&] { return unlink(host->c_str()); });
}

int CrtRename(const char* oldPath, const char* newPath) {
  const std::optional<std::string> from = hostPath(oldPath != nullptr ? oldPath : "");
  if (!from) return -1;
  std::optional<std::string> to = hostPath(newPath != nullptr ? newPath : "");
  if (!to) return -1;
  if (*to == *from) to = hostPath(newPath, false);  // a change of case only
  return answer([&] {
    const int result = renameat2(AT_FDCWD, from->c_str(), AT_FDCWD, to->c_str(), RENAME_NOREPLACE);
    if (result == 0 || errno != EINVAL) return result;
    // A file system that cannot rename without replacing: the check and the rename are
    // then two steps.
    struct stat status;
    if (lstat(to->c_str(), &status) == 0) {
      errno = EEXIST;
      return -1;
    }
    return rename(from->c_str(), to->c_str());
  });
}

int CrtMkdir(const char* path) {
  const std::optional<std::string> host = hostPath(path != nullptr ? path : "");
  if (!host) return -1;
  if (mkdir(host->c_str(), 0777) == 0) return 0;
  setLastErrorFromErrno();
  if (errno == ENOENT) SetLastError(ERROR_PATH_NOT_FOUND);
  return -1;
}
