#include "layer/keeperprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <utility>

namespace {

// Closes first to last; one by one (up to a sane limit) where close_range is missing.
void closeRange(unsigned first, unsigned last) {
  if (first > last || close_range(first, last, 0) == 0) return;
  const long open = sysconf(_SC_OPEN_MAX);
  const long limit = std::min<long>(last, open > 0 && open < 65536 ? open - 1 : 65535);
  for (long fd = first; fd <= limit; ++fd) close(static_cast<int>(fd));
}

// /dev/null on 0, 1 and 2 unless kept, and no descriptor above them but the kept ones.
bool keepOnly(std::vector<int> kept) {
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) return false;
  const auto isKept = [&](int fd) { return std::find(kept.begin(), kept.end(), fd) != kept.end(); };
  for (int stream = 0; stream <= 2; ++stream) {
    if (!isKept(stream) && dup2(null, stream) < 0) return false;
  }
  // /dev/null's own descriptor goes with the rest unless it is one of the streams.
  std::sort(kept.begin(), kept.end());
  unsigned next = 3;
  for (int fd : kept) {
    if (fd < static_cast<int>(next)) continue;
    closeRange(next, static_cast<unsigned>(fd) - 1);
    next = static_cast<unsigned>(fd) + 1;
  }
  closeRange(next, ~0U);
  return true;
}

void resetSignals() {
  for (int signal = 1; signal < NSIG; ++signal) std::signal(signal, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace

bool startKeeper(std::vector<int> kept, const std::function<void()>& serve) {
  const pid_t first = fork();
  if (first == 0) {
    // The second fork leaves the keeper without a parent of the program's.
    if (setsid() < 0) _exit(1);
    const pid_t keeper = fork();
    if (keeper != 0) _exit(keeper < 0 ? 1 : 0);
    if (!keepOnly(std::move(kept)) || chdir("/") != 0) _exit(1);
    resetSignals();
    serve();
    _exit(0);
  }
  if (first < 0) return false;
  int status = 0;
  while (waitpid(first, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
