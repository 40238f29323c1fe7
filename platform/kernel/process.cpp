#include "win32/process.h"

#include "layer/cmdline.h"
#include "layer/codepage.h"
#include "layer/handles.h"
#include "layer/hostpath.h"
#include "layer/oserror.h"
#include "win32/error.h"
#include "win32/sync.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr DWORD SignalBase = 128;

// Children whose handles were all closed before they ended: reaped later, so that none
// is left a zombie.
struct Orphans {
  std::mutex lock;
  std::vector<pid_t> pids;
};

Orphans& orphans() {
  static Orphans* all = new Orphans;  // outlives every static destructor
  return *all;
}

void reapOrphans() {
  Orphans& all = orphans();
  std::lock_guard<std::mutex> guard(all.lock);
  std::erase_if(all.pids, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

class ChildProcess {
 public:
  explicit ChildProcess(pid_t id) : pid(id) {}
  ~ChildProcess() {
    if (state_ != State::Running) return;
    Orphans& all = orphans();
    std::lock_guard<std::mutex> guard(all.lock);
    all.pids.push_back(pid);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  const pid_t pid;

  // Whether the process has ended (or can no longer be asked); looks without waiting.
  bool ended() {
    if (state_ != State::Running) return true;
    int status = 0;
    const pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == 0) return false;
    if (got < 0) {
      state_ = State::Lost;
    } else {
      state_ = State::Ended;
      exitCode_ = WIFEXITED(status) ? static_cast<DWORD>(WEXITSTATUS(status))
                                    : SignalBase + static_cast<DWORD>(WTERMSIG(status));
    }
    return true;
  }

  std::optional<DWORD> exitCode() {
    if (!ended()) return STILL_ACTIVE;
    if (state_ == State::Lost) return std::nullopt;
    return exitCode_;
  }

 private:
  enum class State { Running, Ended, Lost };
  State state_ = State::Running;
  DWORD exitCode_ = 0;
};

class ProcessHandle : public KernelObject {
 public:
  explicit ProcessHandle(std::shared_ptr<ChildProcess> child) : process(std::move(child)) {}

  DWORD wait(DWORD milliseconds) override {
    const auto start = std::chrono::steady_clock::now();
    auto pause = std::chrono::microseconds(200);
    while (!process->ended()) {
      const auto waited = std::chrono::steady_clock::now() - start;
      if (milliseconds != INFINITE && waited >= std::chrono::milliseconds(milliseconds)) {
        return WAIT_TIMEOUT;
      }
      std::this_thread::sleep_for(pause);
      pause = std::min(pause * 2, std::chrono::microseconds(10000));
    }
    return WAIT_OBJECT_0;
  }

  const std::shared_ptr<ChildProcess> process;
};

struct Program {
  std::string path;  // Linux path to run
  std::string name;  // its own name for itself (argv[0])
};

bool hasDirectory(std::string_view program) {
  return program.find_first_of("\\/:") != std::string_view::npos;
}

// ERROR_SUCCESS for an executable file, else what is wrong with it.
DWORD checkExecutable(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return ERROR_FILE_NOT_FOUND;
  if (!S_ISREG(status.st_mode) || access(path.c_str(), X_OK) != 0) return ERROR_ACCESS_DENIED;
  return ERROR_SUCCESS;
}

// The program a text (code page 1252) names; the error when it names none.
std::optional<Program> findProgram(const std::string& text, bool searchPath, DWORD& error) {
  error = ERROR_FILE_NOT_FOUND;
  if (text.empty()) return std::nullopt;
  if (!searchPath || hasDirectory(text)) {
    const std::optional<std::string> host = hostPath(text);
    if (!host) return std::nullopt;
    error = checkExecutable(*host);
    if (error != ERROR_SUCCESS) return std::nullopt;
    return Program{*host, *host};
  }
  const std::string name = utf8FromCp1252(text);
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  while (!dirs.empty()) {
    const std::size_t colon = dirs.find(':');
    const std::string_view dir = dirs.substr(0, colon);
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    if (dir.empty()) continue;
    const std::string candidate = std::string(dir) + "/" + name;
    const DWORD found = checkExecutable(candidate);
    if (found == ERROR_SUCCESS) return Program{candidate, name};
    if (found != ERROR_FILE_NOT_FOUND) error = found;
  }
  return std::nullopt;
}

bool isDrivePath(std::string_view text) {
  return text.size() >= 3 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' &&
         (text[2] == '\\' || text[2] == '/');
}

std::string hostArgument(const std::string& argument) {
  if (isDrivePath(argument)) {
    if (std::optional<std::string> host = hostPath(argument)) return *host;
  }
  return utf8FromCp1252(argument);
}

struct Launch {
  Program program;
  std::vector<std::string> arguments;  // argv, UTF-8
};

std::optional<Launch> planLaunch(LPCSTR applicationName, LPCSTR commandLine) {
  const std::string_view line = commandLine != nullptr ? commandLine : "";
  const std::vector<ProgramCandidate> candidates = programCandidates(line);
  DWORD error = ERROR_INVALID_PARAMETER;
  std::optional<Program> program;
  std::string_view rest;
  if (applicationName != nullptr) {
    program = findProgram(applicationName, false, error);
    if (program && !candidates.empty()) {
      // The program's name for itself is the command line's first word.
      program->name = utf8FromCp1252(candidates.back().program);
      rest = candidates.back().rest;
    }
  } else {
    for (const ProgramCandidate& candidate : candidates) {
      DWORD candidateError;
      program = findProgram(candidate.program, true, candidateError);
      if (error == ERROR_INVALID_PARAMETER || candidateError != ERROR_FILE_NOT_FOUND) {
        error = candidateError;
      }
      if (program) {
        rest = candidate.rest;
        break;
      }
    }
  }
  if (!program) {
    SetLastError(error);
    return std::nullopt;
  }
  Launch launch{*program, {program->name}};
  for (const std::string& argument : splitArguments(rest)) {
    launch.arguments.push_back(hostArgument(argument));
  }
  return launch;
}

std::vector<std::string> environmentOf(LPVOID block) {
  std::vector<std::string> variables;
  for (const char* entry = static_cast<const char*>(block); *entry != '\0';
       entry += std::strlen(entry) + 1) {
    variables.push_back(utf8FromCp1252(entry));
  }
  return variables;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Starts the launch; its pid, or nothing with the last error set.
std::optional<pid_t> spawn(Launch& launch, const std::optional<std::string>& directory,
                           LPVOID environment) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  if (directory) posix_spawn_file_actions_addchdir_np(&actions, directory->c_str());
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> argv = pointersTo(launch.arguments);
  std::vector<std::string> variables;
  if (environment != nullptr) variables = environmentOf(environment);
  std::vector<char*> envp = pointersTo(variables);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, launch.program.path.c_str(), &actions, &attributes,
                                argv.data(), environment != nullptr ? envp.data() : environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    SetLastError(errorFromErrno(error));
    return std::nullopt;
  }
  return pid;
}

}  // namespace

BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine,
                    LPSECURITY_ATTRIBUTES /*processAttributes*/,
                    LPSECURITY_ATTRIBUTES /*threadAttributes*/, BOOL /*inheritHandles*/,
                    DWORD /*creationFlags*/, LPVOID environment, LPCSTR currentDirectory,
                    LPSTARTUPINFOA /*startupInfo*/, LPPROCESS_INFORMATION processInformation) {
  reapOrphans();
  if (processInformation == nullptr || (applicationName == nullptr && commandLine == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::optional<Launch> launch = planLaunch(applicationName, commandLine);
  if (!launch) return FALSE;
  std::optional<std::string> directory;
  if (currentDirectory != nullptr) {
    directory = hostPath(currentDirectory);
    struct stat status;
    if (!directory || stat(directory->c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
      SetLastError(ERROR_DIRECTORY);
      return FALSE;
    }
  }
  const std::optional<pid_t> pid = spawn(*launch, directory, environment);
  if (!pid) return FALSE;
  auto child = std::make_shared<ChildProcess>(*pid);
  processInformation->hProcess = enterHandle(std::make_unique<ProcessHandle>(child));
  processInformation->hThread = enterHandle(std::make_unique<ProcessHandle>(child));
  processInformation->dwProcessId = static_cast<DWORD>(*pid);
  processInformation->dwThreadId = static_cast<DWORD>(*pid);
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
  reapOrphans();
  auto* handle = findHandleOf<ProcessHandle>(process);
  if (handle == nullptr || exitCode == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const std::optional<DWORD> code = handle->process->exitCode();
  if (!code) {
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }
  *exitCode = *code;
  return TRUE;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }
