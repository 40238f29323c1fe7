#include "libcfg/ccfgfile.h"

#include "libsys/csysmsg.h"
#include "libsys/csyspath.h"
#include "libsys/csyssent.h"
#include "win32/error.h"
#include "win32/file.h"
#include "win32/process.h"
#include "win32/sync.h"

#include <string>

namespace {

constexpr const char* LiteralPrefix = "\\\\?\\";

// A layer file handle that closes itself.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() { close(); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  FileHandle& operator=(HANDLE handle) {
    close();
    handle_ = handle;
    return *this;
  }

  bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  // Gives the handle away: closing it is the caller's.
  HANDLE take() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }
  // Closes now; false when what was written could not be put away.
  bool close() {
    const bool closed = !isOpen() || CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

HANDLE openExisting(const String& path, DWORD access) {
  return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool isLink(const String& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// After an open failed: a name that exists only as a link leads nowhere.
bool failOpen(const String& path) {
  const DWORD error = GetLastError();
  SetLastError(error == ERROR_FILE_NOT_FOUND && isLink(path) ? ERROR_CANT_RESOLVE_FILENAME
                                                             : error);
  return false;
}

bool isRegular(HANDLE file) {
  if (GetFileType(file) == FILE_TYPE_DISK) return true;
  if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_BAD_FILE_TYPE);
  return false;
}

// Where a file's contents are: the final target of a link, the name itself for a file that
// does not exist yet (found is then false). The file, when there is one, stays open in
// file. False, the last error set, for a link to nothing or something not a regular file.
bool findTarget(const String& fileName, FileHandle& file, String& target, bool& found) {
  file = openExisting(fileName, GENERIC_READ);
  found = file.isOpen();
  target = fileName;
  if (!found) {
    const DWORD error = GetLastError();
    const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    if (missing && !isLink(fileName)) return true;
    SetLastError(error);
    return failOpen(fileName);
  }
  if (!isRegular(file.get())) return false;
  char final[4096];
  const DWORD length = GetFinalPathNameByHandleA(file.get(), final, sizeof final, 0);
  if (length > 0 && length < sizeof final) {
    target = final;
  } else if (isLink(fileName)) {
    // A target the code page cannot name is not reached through the link.
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  return true;
}

bool refuse(const char* text, const String& fileName) {
  return ShowError(CSysSentence(text, nullptr, shownFileName(fileName), lastErrorText()));
}

// A name beside base that no other file has, created empty and exclusively, with the
// permissions of model when there is one: base + ".~" + process + "-" + attempt.
bool createBeside(const String& base, HANDLE model, FileHandle& file, String& name) {
  const String process = String::fromHex(GetCurrentProcessId());
  for (std::uint32_t attempt = 0; attempt < 100; ++attempt) {
    name = base + ".~" + process + "-" + String::fromInt(static_cast<std::int32_t>(attempt));
    file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                       model);
    if (file.isOpen()) return true;
    if (GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

// The whole file at once: one write, so that a full disk shows before anything is replaced.
std::string contentsOf(const StringArray& lines) {
  std::size_t size = 0;
  for (std::uint32_t i = 0; i < lines.count(); ++i) size += lines.at(i).length() + 2;
  std::string text;
  text.reserve(size);
  for (std::uint32_t i = 0; i < lines.count(); ++i) {
    text.append(lines.at(i).c_str(), lines.at(i).length());
    text += "\r\n";
  }
  return text;
}

bool writeAndFlush(FileHandle& file, const std::string& text) {
  DWORD written = 0;
  if (text.size() > 0xFFFFFFFFu) {
    SetLastError(ERROR_FILE_TOO_LARGE);
    file.close();
    return false;
  }
  const bool ok = WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written,
                            nullptr) &&
                  FlushFileBuffers(file.get());
  const DWORD error = GetLastError();
  const bool closed = file.close();
  if (!ok) SetLastError(error);
  return ok && closed;
}

// The backup of a file, made as a copy under a name of its own; moved over the backup name
// only when the new file is in place.
struct PendingBackup {
  String name;       // the backup's name
  String copy;       // the copy waiting to become it
};

bool copyForBackup(const String& target, const String& extension, PendingBackup& backup,
                   const String& fileName) {
  backup.name = target;
  setExtension(backup.name, extension);
  if (backup.name.equalsIgnoreCase(target)) {
    return ShowError(CSysSentence(
        "Die Datei %s wird nicht gesichert: ihre Sicherung h\xE4tte ihren eigenen Namen.", nullptr,
        shownFileName(fileName)));
  }
  FileHandle reserved;
  if (!createBeside(backup.name, nullptr, reserved, backup.copy) || !reserved.close() ||
      !CopyFileA(target.c_str(), backup.copy.c_str(), FALSE)) {
    const DWORD error = GetLastError();
    if (!backup.copy.isEmpty()) DeleteFileA(backup.copy.c_str());
    SetLastError(error);
    return refuse("Die Sicherung von %s kann nicht angelegt werden: %s", fileName);
  }
  return true;
}

bool putInPlace(const String& temporary, const String& target, bool replacing) {
  return replacing ? ReplaceFileA(target.c_str(), temporary.c_str(), nullptr,
                                  REPLACEFILE_WRITE_THROUGH, nullptr, nullptr)
                   : MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
}

void discard(const String& path) {
  if (!path.isEmpty()) DeleteFileA(path.c_str());
}

}  // namespace

String shownFileName(const String& fileName) {
  if (fileName.left(4) == LiteralPrefix) return fileName.right(fileName.length() - 4);
  return fileName;
}

bool readCfgFile(const String& fileName, bool create, std::vector<char>& bytes) {
  bytes.clear();
  FileHandle file;
  if (create) {
    file = CreateFileA(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (!file.isOpen() && GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  if (!file.isOpen()) file = openExisting(fileName, GENERIC_READ);
  if (!file.isOpen()) return failOpen(fileName);
  if (!isRegular(file.get())) return false;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) return false;
  if (size.QuadPart > CfgFileLimit) {
    SetLastError(ERROR_FILE_TOO_LARGE);
    return false;
  }
  bytes.reserve(static_cast<std::size_t>(size.QuadPart));
  char piece[65536];
  DWORD got = 0;
  do {
    if (!ReadFile(file.get(), piece, sizeof piece, &got, nullptr)) return false;
    bytes.insert(bytes.end(), piece, piece + got);
    // The file may grow while it is read.
    if (static_cast<std::int64_t>(bytes.size()) > CfgFileLimit) {
      SetLastError(ERROR_FILE_TOO_LARGE);
      return false;
    }
  } while (got > 0);
  return true;
}

bool replaceCfgFile(const String& fileName, const StringArray& lines, const String& extension) {
  FileHandle old;
  String target;
  bool found = false;
  if (!findTarget(fileName, old, target, found)) {
    return refuse("Die Datei %s kann nicht ersetzt werden: %s", fileName);
  }
  LARGE_INTEGER oldSize{};
  if (found) GetFileSizeEx(old.get(), &oldSize);

  FileHandle created;
  String temporary;
  if (!createBeside(target, found ? old.get() : nullptr, created, temporary)) {
    return refuse("Die Datei %s kann nicht zum Schreiben ge\xF6" "ffnet werden: %s", fileName);
  }
  if (!writeAndFlush(created, contentsOf(lines))) {
    const DWORD error = GetLastError();
    discard(temporary);
    SetLastError(error);
    return refuse("Die Datei %s konnte nicht vollst\xE4ndig geschrieben werden: %s", fileName);
  }
  PendingBackup backup;
  if (found && !extension.isEmpty() && oldSize.QuadPart > 0 &&
      !copyForBackup(target, extension, backup, fileName)) {
    discard(temporary);
    return false;
  }
  old.close();
  if (!putInPlace(temporary, target, found)) {
    const DWORD error = GetLastError();
    discard(temporary);
    discard(backup.copy);
    SetLastError(error);
    return refuse("Die Datei %s kann nicht ersetzt werden: %s", fileName);
  }
  if (!backup.copy.isEmpty() &&
      !MoveFileExA(backup.copy.c_str(), backup.name.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ShowError(CSysSentence(
        "Die Datei %s ist gespeichert, aber ihre Sicherung nicht erneuert (%s); die vorige "
        "Fassung liegt in %s.",
        nullptr, shownFileName(fileName), lastErrorText(), shownFileName(backup.copy)));
  }
  return true;
}

CCfgFileLock::~CCfgFileLock() { release(); }

bool CCfgFileLock::acquire(const String& fileName, std::uint32_t waitMilliseconds) {
  release();
  FileHandle file;
  String target;
  bool found = false;
  if (!findTarget(fileName, file, target, found)) return true;
  file.close();
  const String lockName = target + ".lock";
  FileHandle lock(CreateFileA(lockName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!lock.isOpen()) {
    const DWORD error = GetLastError();
    if (error == ERROR_PATH_NOT_FOUND || error == ERROR_FILE_NOT_FOUND) return true;
    return refuse("Die Datei %s kann nicht gesperrt werden: %s", fileName);
  }
  // Asked again and again rather than waited for, so that the wait has an end.
  constexpr DWORD Step = 10;
  const std::uint64_t deadline = GetTickCount64() + waitMilliseconds;
  while (!LockFileEx(lock.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                     nullptr)) {
    if (GetLastError() != ERROR_LOCK_VIOLATION) {
      return refuse("Die Datei %s kann nicht gesperrt werden: %s", fileName);
    }
    if (GetTickCount64() >= deadline) {
      return ShowError(CSysSentence(
          "Die Datei %s wird von einem anderen Programm ge\xE4ndert; nach %s Sekunden Warten "
          "bleibt sie unver\xE4ndert.",
          nullptr, shownFileName(fileName), String::fromInt(static_cast<std::int32_t>((waitMilliseconds + 999) / 1000))));
    }
    Sleep(Step);
  }
  handle_ = lock.take();
  return true;
}

void CCfgFileLock::release() {
  if (handle_ == nullptr) return;
  CloseHandle(handle_);
  handle_ = nullptr;
}
