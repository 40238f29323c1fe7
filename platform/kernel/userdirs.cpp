#include "layer/userdirs.h"

#include "layer/cp1252.h"
#include "layer/oserror.h"
#include "win32/console.h"
#include "win32/error.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr auto RecordPatience = std::chrono::seconds(5);
constexpr std::size_t MaxRecord = 4096;
constexpr std::size_t ReplacementSuffix = 6;  // mkdtemp's "XXXXXX"

// A file descriptor closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

// A path for a German message: the file system's UTF-8 as code page 1252.
std::string shown(const std::string& path) { return cp1252FromUtf8(path); }

std::string absoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] == '/' ? value : "";
}

std::string ownerOf(uid_t uid) {
  std::vector<char> buffer(4096);
  struct passwd entry {};
  struct passwd* found = nullptr;
  const std::string number = "UID " + std::to_string(uid);
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
    return number;
  }
  return shown(found->pw_name) + " (" + number + ")";
}

std::string octal(mode_t mode) {
  std::string digits;
  for (int shift = 9; shift >= 0; shift -= 3)
    digits += static_cast<char>('0' + (mode >> shift & 7));
  return digits;
}

// Why an entry with this status is not a private directory of the user; empty when it is.
std::string obstacle(const std::string& path, const struct stat& status) {
  const auto owner = [&status] { return "; Eigent\xFCmer: " + ownerOf(status.st_uid) + "."; };
  if (S_ISLNK(status.st_mode)) {
    return shown(path) + " ist eine symbolische Verkn\xFCpfung, kein Verzeichnis" + owner();
  }
  if (!S_ISDIR(status.st_mode)) return shown(path) + " ist kein Verzeichnis" + owner();
  if (status.st_uid != geteuid()) {
    return "Das Verzeichnis " + shown(path) + " geh\xF6rt dem Benutzer " + ownerOf(status.st_uid) +
           ".";
  }
  if ((status.st_mode & 077) != 0) {
    return "Das Verzeichnis " + shown(path) + " ist f\xFCr andere offen (Rechte " +
           octal(status.st_mode & 07777) + ")" + owner();
  }
  return "";
}

bool failWith(std::string* problem, const std::string& text, DWORD error) {
  if (problem != nullptr) *problem = text;
  SetLastError(error);
  return false;
}

bool failWithErrno(std::string* problem, const std::string& what) {
  const int error = errno;
  setLastErrorFromErrno();
  if (problem != nullptr) *problem = what + ": " + systemReasonOf(error) + ".";
  return false;
}

// The directory opened without following a link, when it is a private directory of the
// user; checked on what was opened, so that a name swapped meanwhile cannot mislead.
int openPrivateDirectory(const std::string& dir, std::string* problem) {
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    failWithErrno(problem, "Das Verzeichnis " + shown(dir) + " l\xE4sst sich nicht anlegen");
    return -1;
  }
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  const int openError = errno;
  struct stat status {};
  // What was opened, or, where it could not be (a link, a file, another user's closed
  // directory), what the name stands for.
  const bool known = fd >= 0 ? fstat(fd, &status) == 0 : lstat(dir.c_str(), &status) == 0;
  const int error = fd >= 0 ? errno : openError;
  const std::string why = known ? obstacle(dir, status) : std::string();
  if (fd >= 0 && known && why.empty()) return fd;
  if (fd >= 0) close(fd);
  if (!why.empty()) {
    failWith(problem, why, ERROR_ACCESS_DENIED);
    return -1;
  }
  errno = error;
  failWithErrno(problem, "Das Verzeichnis " + shown(dir) +
                             " l\xE4sst sich nicht \xF6"
                             "ffnen");
  return -1;
}

std::string temporaryBase() {
  const std::string temp = absoluteEnv("TMPDIR");
  return temp.empty() ? "/tmp" : temp;
}

std::string fixedFallback() { return temporaryBase() + "/zentik-" + std::to_string(geteuid()); }

std::string replacementPrefix() { return "zentik-" + std::to_string(geteuid()) + "-"; }

// The remembered replacement, when it still is one: a private directory of the user named
// zentik-<uid>-XXXXXX.
bool usableReplacement(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (path.empty() || path[0] != '/' || slash == std::string::npos) return false;
  const std::string name = path.substr(slash + 1);
  const std::string prefix = replacementPrefix();
  if (name.size() != prefix.size() + ReplacementSuffix || name.compare(0, prefix.size(), prefix))
    return false;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && obstacle(path, status).empty();
}

std::string hostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
  std::string safe;
  for (const char* p = name; *p != '\0'; ++p) {
    const char c = *p;
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_';
    safe += plain && !(c == '.' && safe.empty()) ? c : '_';
  }
  return safe;
}

// The user's cache directory for the record, opened; -1 with *problem set when there is
// no safe one.
int openRecordDirectory(std::string* problem) {
  std::string cache = absoluteEnv("XDG_CACHE_HOME");
  if (cache.empty()) {
    const std::string home = absoluteEnv("HOME");
    if (home.empty()) {
      failWith(problem, "HOME ist nicht gesetzt.", ERROR_ACCESS_DENIED);
      return -1;
    }
    cache = home + "/.cache";
  }
  if (mkdir(cache.c_str(), 0700) != 0 && errno != EEXIST) {
    failWithErrno(problem, "Das Verzeichnis " + shown(cache) + " l\xE4sst sich nicht anlegen");
    return -1;
  }
  return openPrivateDirectory(cache + "/zentik", problem);
}

bool lockWithin(int fd) {
  const auto deadline = std::chrono::steady_clock::now() + RecordPatience;
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

std::string readRecord(int fd) {
  std::string text(MaxRecord, '\0');
  const ssize_t got = pread(fd, text.data(), text.size(), 0);
  text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  const std::size_t end = text.find('\n');
  return end == std::string::npos ? std::string() : text.substr(0, end);
}

bool writeRecord(int fd, const std::string& path) {
  const std::string line = path + "\n";
  return ftruncate(fd, 0) == 0 &&
         pwrite(fd, line.data(), line.size(), 0) == static_cast<ssize_t>(line.size());
}

void tellReplacement(const std::string& inTheWay, const std::string& replacement) {
  const std::string note = "Hinweis: " + inTheWay + " Stattdessen dient das neue private " +
                           "Verzeichnis " + shown(replacement) + ".\n";
  WriteConsoleA(GetStdHandle(STD_ERROR_HANDLE), note.data(), static_cast<DWORD>(note.size()),
                nullptr, nullptr);
}

// The record of the replacement, opened and locked; -1 with *problem set when it cannot be
// kept safely.
int openRecord(const std::string& name, std::string* problem) {
  const Descriptor dir(openRecordDirectory(problem));
  if (!dir.valid()) return -1;
  const int fd = openat(dir.get(), name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    failWithErrno(problem, "Der Eintrag " + name +
                               " l\xE4sst sich nicht \xF6"
                               "ffnen");
    return -1;
  }
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != geteuid()) {
    close(fd);
    failWith(problem, "Der Eintrag " + name + " ist keine eigene Datei.", ERROR_ACCESS_DENIED);
    return -1;
  }
  if (!lockWithin(fd)) {
    failWithErrno(problem, "Der Eintrag " + name + " ist gesperrt");
    close(fd);
    return -1;
  }
  return fd;
}

// The replacement for the fixed fallback that inTheWay blocks: the remembered one, else a
// fresh one that is remembered from now on.
std::optional<std::string> replacement(const std::string& inTheWay, std::string* problem) {
  const std::string failure = "Kein privates Laufzeitverzeichnis: " + inTheWay + " ";
  std::string why;
  const Descriptor record(openRecord("runtime-" + hostName(), &why));
  if (!record.valid()) {
    if (problem != nullptr) {
      *problem = failure + "Ein Ersatz l\xE4sst sich nicht sicher merken: " + why +
                 " Abhilfe: XDG_RUNTIME_DIR auf ein eigenes Verzeichnis setzen.";
    }
    return std::nullopt;
  }
  const std::string remembered = readRecord(record.get());
  if (usableReplacement(remembered)) return remembered;
  std::string made = temporaryBase() + "/" + replacementPrefix() + "XXXXXX";
  if (mkdtemp(made.data()) == nullptr) {
    failWithErrno(problem, failure + "Auch " + shown(made) + " l\xE4sst sich nicht anlegen");
    return std::nullopt;
  }
  if (!writeRecord(record.get(), made)) {
    failWithErrno(problem, failure + "Der Ersatz l\xE4sst sich nicht merken");
    rmdir(made.c_str());
    return std::nullopt;
  }
  tellReplacement(inTheWay, made);
  return made;
}

}  // namespace

bool ensurePrivateDirectory(const std::string& dir, std::string* problem) {
  const int fd = openPrivateDirectory(dir, problem);
  if (fd < 0) return false;
  close(fd);
  return true;
}

std::optional<std::string> userRuntimeDirectory(std::string* problem) {
  const std::string runtime = absoluteEnv("XDG_RUNTIME_DIR");
  if (!runtime.empty() && ensurePrivateDirectory(runtime + "/zentik")) return runtime + "/zentik";
  const std::string fixed = fixedFallback();
  std::string inTheWay;
  if (ensurePrivateDirectory(fixed, &inTheWay)) return fixed;
  if (GetLastError() != ERROR_ACCESS_DENIED) {
    // Not in the way but not there either (the temporary directory is missing or full):
    // a replacement beside it would fail the same way.
    if (problem != nullptr) *problem = "Kein privates Laufzeitverzeichnis: " + inTheWay;
    return std::nullopt;
  }
  return replacement(inTheWay, problem);
}

std::string systemReasonOf(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "Zugriff verweigert";
    case ENOENT:
      return "gibt es nicht";
    case ENOTDIR:
      return "ein Teil des Pfads ist kein Verzeichnis";
    case EROFS:
      return "das Dateisystem ist schreibgesch\xFCtzt";
    case ENOSPC:
    case EDQUOT:
      return "kein Platz mehr";
    case EMFILE:
    case ENFILE:
      return "zu viele offene Dateien";
    case ENAMETOOLONG:
      return "der Name ist zu lang";
    case ENOMEM:
    case ENOBUFS:
      return "zu wenig Speicher";
    case EADDRINUSE:
      return "die Adresse ist belegt";
    case ELOOP:
      return "zu viele symbolische Verkn\xFCpfungen";
    case EWOULDBLOCK:
    case ETIMEDOUT:
      return "ein anderer Vorgang h\xE4lt es zu lange fest";
    default:
      return "Systemfehler " + std::to_string(error);
  }
}
