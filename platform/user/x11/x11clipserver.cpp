#include "x11clipserver.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "layer/keeperprocess.h"
#include "x11clippersist.h"

namespace {

using namespace std::chrono_literals;

// How long the program waits for the process to take the selection over.
constexpr auto HandOverPatience = 3s;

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

// Runs in the keeper: takes the selection, reports on readyFd that it owns it, and serves
// it until another program takes it.
void serveSelection(const std::string& displayName, const std::string& textCp1252, int readyFd) {
  nameProcess(displayName);
  XSetErrorHandler(ignoreError);
  XSetIOErrorHandler(serverGone);
  Display* display = XOpenDisplay(displayName.c_str());
  if (display == nullptr) _exit(1);
  {
    ClipboardOwner owner(display);
    if (!owner.take(textCp1252)) _exit(1);
    // The program may have seen the hand-over and stopped listening already.
    const char ready = 1;
    if (write(readyFd, &ready, 1) < 0) {
    }
    close(readyFd);
    handToClipboardManager(owner);
    owner.serveUntil([&] { return !owner.owns() && !owner.transferring(); },
                     ClipboardOwner::Clock::time_point::max(), true);
  }
  XCloseDisplay(display);
}

}  // namespace

bool handOverToBackgroundServer(ClipboardOwner& owner) {
  const std::string displayName = DisplayString(owner.display());
  const std::string text = owner.textCp1252();
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return false;
  XFlush(owner.display());
  const bool started =
      startKeeper({ready[1]}, [&] { serveSelection(displayName, text, ready[1]); });
  close(ready[1]);
  if (!started) {
    close(ready[0]);
    return false;
  }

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
