/*
 * Starts one private Xvfb for the process on the first startXvfb call. The forked child runs Xvfb
 * with -displayfd set to a pipe's write end. The parent reads the display number from that pipe,
 * exports it as DISPLAY and registers stopServer to run at exit.
 */
#include "xvfbserver.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int StartTimeoutMs = 10000;

pid_t serverPid = -1;

void stopServer() {
  if (serverPid <= 0) return;
  kill(serverPid, SIGTERM);
  waitpid(serverPid, nullptr, 0);
  serverPid = -1;
}

bool launch(std::string& why) {
  int ends[2];
  if (pipe(ends) != 0) {
    why = "no pipe";
    return false;
  }
  serverPid = fork();
  if (serverPid == 0) {
    close(ends[0]);
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // a test that dies takes its server along
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, STDERR_FILENO);
    const std::string fd = std::to_string(ends[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ends[1]);
  std::string number;
  pollfd wait{ends[0], POLLIN, 0};
  // Reads one byte at a time until a newline, EOF or 10 s without data; for example, "1\n" becomes
  // DISPLAY ":1", while silence leaves number empty.
  while (poll(&wait, 1, StartTimeoutMs) > 0) {
    char c = 0;
    if (read(ends[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(ends[0]);
  if (number.empty()) {
    stopServer();
    why = "Xvfb is not installed or did not start";
    return false;
  }
  setenv("DISPLAY", (":" + number).c_str(), 1);
  std::atexit(stopServer);
  return true;
}

}  // namespace

bool startXvfb(std::string& why) {
  static std::string reason;
  // The function-local static makes launch run only once, and reason keeps its message for later
  // callers.
  static const bool started = launch(reason);
  why = reason;
  return started;
}
