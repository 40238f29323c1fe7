#include "win32/file.h"

#include "layer/cp1252.h"
#include "layer/filesync.h"
#include "layer/handles.h"
#include "layer/hostpath.h"
#include "layer/oserror.h"
#include "win32/error.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

class OpenFile : public KernelObject {
 public:
  OpenFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~OpenFile() override { close(fd_); }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

 private:
  int fd_;
  std::string path_;
};

BOOL failWith(DWORD error) {
  SetLastError(error);
  return FALSE;
}

BOOL failFromErrno() {
  setLastErrorFromErrno();
  return FALSE;
}

OpenFile* openFile(HANDLE handle) {
  OpenFile* file = findHandleOf<OpenFile>(handle);
  if (file == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

std::optional<std::string> hostOf(LPCSTR path) {
  if (path == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  return hostPath(path);
}

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool& fileSync() {
  static bool on = true;
  return on;
}

// Puts what was written to fd on the disk; file systems that cannot are no failure.
bool syncFile(int fd) { return !fileSync() || fsync(fd) == 0 || errno == EINVAL; }

// Makes a directory entry change durable: the rename or link in it survives a crash.
bool syncDirectoryOf(const std::string& path) {
  if (!fileSync()) return true;
  const int dir = open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  const bool synced = syncFile(dir);
  close(dir);
  return synced;
}

// Gives a new file the permissions, owner and group of the template. Only root may give a
// file away; a group the process is no member of is refused as well: those stay the
// process's own, which never widens who may read. The owner goes first, since changing it
// clears set-user-ID bits.
void takeOverIdentity(int fd, const struct stat& from) {
  if (fchown(fd, from.st_uid, from.st_gid) != 0) {
    if (fchown(fd, static_cast<uid_t>(-1), from.st_gid) != 0) {
      // Keep the process's group, but never let it read what the template's group could not.
      fchmod(fd, from.st_mode & 07707);
      return;
    }
  }
  fchmod(fd, from.st_mode & 07777);
}

int openFlags(DWORD access, DWORD disposition, DWORD flags) {
  int result = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  const bool reads = (access & GENERIC_READ) != 0;
  const bool writes = (access & GENERIC_WRITE) != 0;
  result |= reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
  if (disposition == CREATE_NEW) result |= O_CREAT | O_EXCL;
  if (disposition == OPEN_ALWAYS) result |= O_CREAT;
  if ((flags & FILE_FLAG_OPEN_REPARSE_POINT) != 0) result |= O_NOFOLLOW;
  return result;
}

// A regular file goes back to blocking reads and writes; a FIFO or device stays as opened,
// so that reading it never waits.
bool settle(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0) return false;
  if (S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (S_ISREG(info.st_mode)) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return true;
}

struct stat* templateStat(HANDLE templateFile, struct stat& info) {
  if (templateFile == nullptr || templateFile == INVALID_HANDLE_VALUE) return nullptr;
  OpenFile* file = findHandleOf<OpenFile>(templateFile);
  if (file == nullptr || fstat(file->fd(), &info) != 0) return nullptr;
  return &info;
}

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t done = write(fd, data, size);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return false;
    if (done == 0) {
      errno = ENOSPC;
      return false;
    }
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

bool copyContents(int from, int to) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!writeAll(to, buffer, static_cast<std::size_t>(got))) return false;
  }
}

}  // namespace

void setFileSyncForTest(bool on) { fileSync() = on; }

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD /*shareMode*/,
                   LPSECURITY_ATTRIBUTES /*security*/, DWORD disposition, DWORD flags,
                   HANDLE templateFile) {
  if (disposition != CREATE_NEW && disposition != OPEN_EXISTING && disposition != OPEN_ALWAYS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const std::optional<std::string> host = hostOf(path);
  if (!host) return INVALID_HANDLE_VALUE;
  struct stat templateInfo;
  const struct stat* model = templateStat(templateFile, templateInfo);
  const mode_t mode = model != nullptr ? 0600 : 0666;
  const int fd = open(host->c_str(), openFlags(access, disposition, flags), mode);
  if (fd < 0) {
    if (errno == ELOOP && (flags & FILE_FLAG_OPEN_REPARSE_POINT) != 0) {
      SetLastError(ERROR_CANT_RESOLVE_FILENAME);
    } else if (errno == EEXIST) {
      SetLastError(ERROR_FILE_EXISTS);
    } else if (errno == EISDIR) {
      SetLastError(ERROR_DIRECTORY_NOT_SUPPORTED);
    } else if (errno == ENOENT && ::access(directoryOf(*host).c_str(), F_OK) != 0) {
      SetLastError(ERROR_PATH_NOT_FOUND);  // as Windows tells a missing directory apart
    } else {
      setLastErrorFromErrno();
    }
    return INVALID_HANDLE_VALUE;
  }
  if (!settle(fd)) {
    if (errno == EISDIR) {
      SetLastError(ERROR_DIRECTORY_NOT_SUPPORTED);
    } else {
      setLastErrorFromErrno();
    }
    close(fd);
    return INVALID_HANDLE_VALUE;
  }
  if (model != nullptr && disposition == CREATE_NEW) takeOverIdentity(fd, *model);
  return enterHandle(std::make_unique<OpenFile>(fd, *host));
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD toRead, LPDWORD read,
              OVERLAPPED* /*overlapped*/) {
  if (read != nullptr) *read = 0;
  OpenFile* file = openFile(handle);
  if (file == nullptr) return FALSE;
  for (;;) {
    const ssize_t got = ::read(file->fd(), buffer, toRead);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return failWith(ERROR_NO_DATA);
    if (got < 0) return failFromErrno();
    if (read != nullptr) *read = static_cast<DWORD>(got);
    return TRUE;
  }
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD toWrite, LPDWORD written,
               OVERLAPPED* /*overlapped*/) {
  if (written != nullptr) *written = 0;
  OpenFile* file = openFile(handle);
  if (file == nullptr) return FALSE;
  if (!writeAll(file->fd(), static_cast<const char*>(buffer), toWrite)) return failFromErrno();
  if (written != nullptr) *written = toWrite;
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE handle) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) return FALSE;
  if (!syncFile(file->fd())) return failFromErrno();
  return TRUE;
}

BOOL GetFileSizeEx(HANDLE handle, LARGE_INTEGER* size) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) return FALSE;
  struct stat info;
  if (fstat(file->fd(), &info) != 0) return failFromErrno();
  size->QuadPart = info.st_size;
  return TRUE;
}

DWORD GetFileType(HANDLE handle) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) return FILE_TYPE_UNKNOWN;
  struct stat info;
  if (fstat(file->fd(), &info) != 0) {
    setLastErrorFromErrno();
    return FILE_TYPE_UNKNOWN;
  }
  SetLastError(ERROR_SUCCESS);
  if (S_ISREG(info.st_mode)) return FILE_TYPE_DISK;
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return FILE_TYPE_CHAR;
  if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) return FILE_TYPE_PIPE;
  return FILE_TYPE_UNKNOWN;
}

DWORD GetFinalPathNameByHandleA(HANDLE handle, LPSTR buffer, DWORD size, DWORD /*flags*/) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) return 0;
  // The name the file was opened by, resolved now: a file replaced since then (renamed over)
  // still answers the name, so that everyone who opens it by that name gets one answer.
  char* real = realpath(file->path().c_str(), nullptr);
  if (real == nullptr) {
    setLastErrorFromErrno();
    return 0;
  }
  const std::string host = real;
  std::free(real);
  std::string exact;
  if (!cp1252FromUtf8Exact(host, exact)) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  const std::string path = "\\\\?\\" + windowsPath(host);
  if (path.size() + 1 > size) return static_cast<DWORD>(path.size() + 1);
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return static_cast<DWORD>(path.size());
}

BOOL LockFileEx(HANDLE handle, DWORD flags, DWORD /*reserved*/, DWORD /*bytesLow*/,
                DWORD /*bytesHigh*/, OVERLAPPED* /*overlapped*/) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) return FALSE;
  int operation = (flags & LOCKFILE_EXCLUSIVE_LOCK) != 0 ? LOCK_EX : LOCK_SH;
  if ((flags & LOCKFILE_FAIL_IMMEDIATELY) != 0) operation |= LOCK_NB;
  while (flock(file->fd(), operation) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return failWith(ERROR_LOCK_VIOLATION);
    return failFromErrno();
  }
  return TRUE;
}

BOOL UnlockFileEx(HANDLE handle, DWORD /*reserved*/, DWORD /*bytesLow*/, DWORD /*bytesHigh*/,
                  OVERLAPPED* /*overlapped*/) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) return FALSE;
  if (flock(file->fd(), LOCK_UN) != 0) return failFromErrno();
  return TRUE;
}

DWORD GetFileAttributesA(LPCSTR path) {
  const std::optional<std::string> host = hostOf(path);
  if (!host) return INVALID_FILE_ATTRIBUTES;
  struct stat info;
  if (lstat(host->c_str(), &info) != 0) {
    setLastErrorFromErrno();
    return INVALID_FILE_ATTRIBUTES;
  }
  if (S_ISLNK(info.st_mode)) return FILE_ATTRIBUTE_REPARSE_POINT;
  DWORD attributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
  if ((info.st_mode & S_IWUSR) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
}

BOOL CopyFileA(LPCSTR existing, LPCSTR newName, BOOL failIfExists) {
  const std::optional<std::string> from = hostOf(existing);
  const std::optional<std::string> to = from ? hostOf(newName) : std::nullopt;
  if (!to) return FALSE;
  const int in = open(from->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return failFromErrno();
  struct stat info;
  if (fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(in);
    return failWith(ERROR_ACCESS_DENIED);
  }
  fcntl(in, F_SETFL, fcntl(in, F_GETFL) & ~O_NONBLOCK);
  const int mode = O_WRONLY | O_CREAT | O_CLOEXEC | (failIfExists ? O_EXCL : O_TRUNC);
  const int out = open(to->c_str(), mode, 0600);
  if (out < 0) {
    const DWORD error = errno == EEXIST ? ERROR_FILE_EXISTS : errorFromErrno(errno);
    close(in);
    return failWith(error);
  }
  takeOverIdentity(out, info);
  const bool copied = copyContents(in, out) && syncFile(out);
  const int error = errno;
  close(in);
  if (close(out) != 0 && copied) return failFromErrno();
  if (!copied) {
    unlink(to->c_str());
    return failWith(errorFromErrno(error));
  }
  return TRUE;
}

BOOL ReplaceFileA(LPCSTR replaced, LPCSTR replacement, LPCSTR backup, DWORD flags,
                  LPVOID /*exclude*/, LPVOID /*reserved*/) {
  if (backup != nullptr) return failWith(ERROR_INVALID_PARAMETER);
  const std::optional<std::string> target = hostOf(replaced);
  const std::optional<std::string> source = target ? hostOf(replacement) : std::nullopt;
  if (!source) return FALSE;
  struct stat old;
  if (stat(target->c_str(), &old) != 0) return failFromErrno();
  if (!S_ISREG(old.st_mode) || access(target->c_str(), W_OK) != 0) {
    return failWith(ERROR_ACCESS_DENIED);
  }
  if (directoryOf(*target) != directoryOf(*source)) return failWith(ERROR_NOT_SAME_DEVICE);
  const int fd = open(source->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return failFromErrno();
  takeOverIdentity(fd, old);
  close(fd);
  if (rename(source->c_str(), target->c_str()) != 0) return failFromErrno();
  if ((flags & REPLACEFILE_WRITE_THROUGH) != 0 && !syncDirectoryOf(*target)) {
    return failFromErrno();
  }
  return TRUE;
}

BOOL MoveFileExA(LPCSTR existing, LPCSTR newName, DWORD flags) {
  const std::optional<std::string> from = hostOf(existing);
  const std::optional<std::string> to = from ? hostOf(newName) : std::nullopt;
  if (!to) return FALSE;
  if ((flags & MOVEFILE_REPLACE_EXISTING) != 0) {
    if (rename(from->c_str(), to->c_str()) != 0) return failFromErrno();
  } else {
    // A hard link is made only where the new name is free, in one step; the old name then
    // goes. File systems without hard links get a rename after a check, the best they allow.
    if (link(from->c_str(), to->c_str()) == 0) {
      unlink(from->c_str());
    } else if (errno == EEXIST) {
      return failWith(ERROR_ALREADY_EXISTS);
    } else if (errno != EPERM && errno != ENOTSUP && errno != EMLINK) {
      return failFromErrno();
    } else if (access(to->c_str(), F_OK) == 0) {
      return failWith(ERROR_ALREADY_EXISTS);
    } else if (rename(from->c_str(), to->c_str()) != 0) {
      return failFromErrno();
    }
  }
  if ((flags & MOVEFILE_WRITE_THROUGH) != 0 && !syncDirectoryOf(*to)) return failFromErrno();
  return TRUE;
}

BOOL DeleteFileA(LPCSTR path) {
  const std::optional<std::string> host = hostOf(path);
  if (!host) return FALSE;
  struct stat info;
  if (lstat(host->c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    return failWith(ERROR_ACCESS_DENIED);
  }
  if (unlink(host->c_str()) != 0) return failFromErrno();
  return TRUE;
}
