#include "x11clipserver.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "x11clippersist.h"

namespace {

using namespace std::chrono_literals;

// How long the program waits for the process to take the selection over.
constexpr auto HandOverPatience = 3s;
// The descriptor on which the process reports that it owns the selection.
constexpr int ReadyFd = 3;

void closeFrom(int first) {
  if (close_range(static_cast<unsigned>(first), ~0U, 0) == 0) return;
  const long limit = sysconf(_SC_OPEN_MAX);
  for (long fd = first; fd < (limit > 0 && limit < 65536 ? limit : 65536); ++fd) {
    close(static_cast<int>(fd));
  }
}

// Leaves /dev/null on 0, 1 and 2, the report pipe on ReadyFd, and nothing else.
bool keepOnlyStreamsAndPipe(int readyFd) {
  const int pipeCopy = fcntl(readyFd, F_DUPFD_CLOEXEC, ReadyFd);
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (pipeCopy < 0 || null < 0) return false;
  for (int stream = 0; stream <= 2; ++stream) {
    if (dup2(null, stream) < 0) return false;
  }
  if (pipeCopy != ReadyFd && dup2(pipeCopy, ReadyFd) < 0) return false;
  closeFrom(ReadyFd + 1);
  return true;
}

void resetSignals() {
  for (int signal = 1; signal < NSIG; ++signal) std::signal(signal, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // A write to a server that is gone ends in the I/O error handler instead.
  std::signal(SIGPIPE, SIG_IGN);
}

// The name ps, top and the process list show for the process, so that it never looks like
// the program still running.
constexpr char ProcessName[] = "zk-clipboard";

// Where the kernel keeps the process's argument strings (what /proc/PID/cmdline and ps
// show): fields 48 and 49 of /proc/self/stat, counted after the name in parentheses.
bool argumentArea(char*& start, std::size_t& size) {
  char line[1024];
  const int file = open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  const ssize_t length = read(file, line, sizeof line - 1);
  close(file);
  if (length <= 0) return false;
  line[length] = '\0';
  const char* fields = std::strrchr(line, ')');
  if (fields == nullptr) return false;
  // Field 3, the state, is a letter: it reads as 0.
  constexpr int ArgStart = 48;
  unsigned long numbers[ArgStart + 2] = {};
  int last = 2;  // the last field read
  for (const char* at = fields + 1; at != nullptr && last <= ArgStart; at = std::strchr(at, ' ')) {
    while (*at == ' ') ++at;
    if (*at == '\0') break;
    numbers[++last] = std::strtoul(at, nullptr, 10);
  }
  if (last <= ArgStart || numbers[ArgStart + 1] <= numbers[ArgStart]) return false;
  start = reinterpret_cast<char*>(numbers[ArgStart]);
  size = numbers[ArgStart + 1] - numbers[ArgStart];
  return true;
}

// The process is a copy of the program, so ps would show the program's name and command
// line. The kernel's short name (comm) becomes ProcessName, and the argument strings are
// overwritten in place with "ProcessName DISPLAY" (cut to the room the program's own
// command line left). Overwriting in place keeps the process a plain fork: re-executing a
// program of its own would need a separate binary or an entry point in every program.
void nameProcess(const std::string& displayName) {
  prctl(PR_SET_NAME, ProcessName, 0, 0, 0);
  char* area = nullptr;
  std::size_t size = 0;
  if (!argumentArea(area, size)) return;
  std::string title = std::string(ProcessName) + '\0' + displayName;
  title.resize(std::min(title.size(), size - 1));
  std::memset(area, 0, size);  // the last byte stays NUL: the kernel reads no further
  std::memcpy(area, title.data(), title.size());
}

// Nothing the process sends can be fatal: a requestor's window may vanish at any time.
int ignoreError(Display*, XErrorEvent*) { return 0; }

// The server went away: end without running anything the program registered for exit.
int serverGone(Display*) { _exit(0); }

[[noreturn]] void runServer(const std::string& displayName, const std::string& textCp1252,
                            int readyFd) {
  if (!keepOnlyStreamsAndPipe(readyFd) || chdir("/") != 0) _exit(1);
  nameProcess(displayName);
  resetSignals();
  XSetErrorHandler(ignoreError);
  XSetIOErrorHandler(serverGone);
  Display* display = XOpenDisplay(displayName.c_str());
  if (display == nullptr) _exit(1);
  {
    ClipboardOwner owner(display);
    if (!owner.take(textCp1252)) _exit(1);
    // The program may have seen the hand-over and stopped listening already.
    const char ready = 1;
    if (write(ReadyFd, &ready, 1) < 0) {
    }
    close(ReadyFd);
    handToClipboardManager(owner);
    owner.serveUntil([&] { return !owner.owns() && !owner.transferring(); },
                     ClipboardOwner::Clock::time_point::max(), true);
  }
  XCloseDisplay(display);
  _exit(0);
}

void waitForChild(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

bool handOverToBackgroundServer(ClipboardOwner& owner) {
  const std::string displayName = DisplayString(owner.display());
  const std::string text = owner.textCp1252();
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return false;
  XFlush(owner.display());
  const pid_t first = fork();
  if (first == 0) {
    // Detached from the program's session; the second fork leaves the server to init
    // (or the session's subreaper), which reaps it when it ends.
    close(ready[0]);
    if (setsid() < 0) _exit(1);
    const pid_t server = fork();
    if (server != 0) _exit(server < 0 ? 1 : 0);
    runServer(displayName, text, ready[1]);
  }
  close(ready[1]);
  if (first < 0) {
    close(ready[0]);
    return false;
  }
  waitForChild(first);

  // The selection passes on when the server process takes it (SelectionClear here); the
  // pipe tells early when the process failed instead.
  const auto deadline = ClipboardOwner::Clock::now() + HandOverPatience;
  const auto handedOver = [&] { return !owner.owns() && !owner.transferring(); };
  bool reported = false;
  bool pipeOpen = true;
  while (!owner.serveUntil(handedOver, deadline, false, pipeOpen ? ready[0] : -1) &&
         ClipboardOwner::Clock::now() < deadline) {
    char report = 0;
    const ssize_t got = read(ready[0], &report, 1);
    if (got == 1) reported = true;
    if (got == 0) {
      pipeOpen = false;
      if (!reported) break;
    }
  }
  close(ready[0]);
  return !owner.owns();
}
