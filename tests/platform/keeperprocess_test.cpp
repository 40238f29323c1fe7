// The keeper a display leaves for the clipboard: it inherits the descriptors it is given and
// nothing else of the program, and none of the program's signal settings.
#include "layer/keeperprocess.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <vector>

#include "childprocess.h"

namespace {

using namespace std::chrono_literals;

std::string targetOf(int fd) {
  char target[PATH_MAX] = {};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
  return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : "?";
}

// The open descriptors as "fd target" lines, in order.
std::string descriptorList(const std::set<int>& fds) {
  std::string lines;
  for (int fd : fds) lines += std::to_string(fd) + ' ' + targetOf(fd) + '\n';
  return lines;
}

std::set<int> openDescriptors() {
  std::set<int> fds;
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return fds;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '.') fds.insert(std::atoi(entry->d_name));
  }
  fds.erase(dirfd(dir));
  closedir(dir);
  return fds;
}

// What the keeper reports of itself: its descriptors, its directory, whether it has a
// session of its own, and its signals.
std::string keeperFacts(pid_t programSession) {
  char directory[PATH_MAX] = {};
  const bool known = getcwd(directory, sizeof directory) != nullptr;
  struct sigaction pipeAction {};
  struct sigaction userAction {};
  sigaction(SIGPIPE, nullptr, &pipeAction);
  sigaction(SIGUSR1, nullptr, &userAction);
  sigset_t blocked;
  sigprocmask(SIG_SETMASK, nullptr, &blocked);
  return descriptorList(openDescriptors()) + "directory " + (known ? directory : "?") +
         "\nown session " + std::to_string(getsid(0) != programSession) + "\nSIGPIPE ignored " +
         std::to_string(pipeAction.sa_handler == SIG_IGN) + "\nSIGUSR1 default " +
         std::to_string(userAction.sa_handler == SIG_DFL) + "\nSIGUSR2 blocked " +
         std::to_string(sigismember(&blocked, SIGUSR2)) + '\n';
}

// Puts the program's signals back as they were when the test began.
struct SignalsOfTheProgram {
  struct sigaction user1 {};
  sigset_t mask{};
  SignalsOfTheProgram() {
    sigaction(SIGUSR1, nullptr, &user1);
    sigprocmask(SIG_SETMASK, nullptr, &mask);
  }
  ~SignalsOfTheProgram() {
    sigaction(SIGUSR1, &user1, nullptr);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
  }
};

TEST(Keeper, InheritsOnlyTheKeptDescriptorsAndNoSignalSettings) {
  // Descriptors the program holds without close-on-exec, as a lock or a log would be.
  constexpr int Inherited[] = {40, 45, 47, 60};
  struct Case {
    const char* what;
    std::vector<int> kept;  // besides the report pipe
  } cases[] = {
      {"one descriptor, as a display keeps its connection", {}},
      {"several, with others between and above them", {45}},
      {"a standard stream stays what it is instead of /dev/null", {1, 47}},
  };
  SignalsOfTheProgram restore;
  signal(SIGUSR1, SIG_IGN);
  sigset_t user2;
  sigemptyset(&user2);
  sigaddset(&user2, SIGUSR2);
  sigprocmask(SIG_BLOCK, &user2, nullptr);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int zero = open("/dev/zero", O_RDONLY);
    ASSERT_GE(zero, 0);
    for (int fd : Inherited) ASSERT_EQ(dup2(zero, fd), fd);
    close(zero);
    Pipe report;
    std::vector<int> kept = c.kept;
    kept.push_back(report.write);

    std::set<int> expectedFds(kept.begin(), kept.end());
    expectedFds.insert({0, 1, 2});
    std::string expected;
    for (int fd : expectedFds) {
      const bool isKept = std::find(kept.begin(), kept.end(), fd) != kept.end();
      expected +=
          std::to_string(fd) + ' ' + (fd <= 2 && !isKept ? "/dev/null" : targetOf(fd)) + '\n';
    }
    expected +=
        "directory /\nown session 1\nSIGPIPE ignored 1\nSIGUSR1 default 1\nSIGUSR2 blocked 0\n";

    const pid_t session = getsid(0);
    const int reportFd = report.write;
    ASSERT_TRUE(startKeeper(kept, [&] {
      const std::string facts = keeperFacts(session);
      if (write(reportFd, facts.data(), facts.size()) < 0) _exit(2);
    }));
    report.closeWrite();
    EXPECT_EQ(readWithin(report.read, 1 << 16, 10s), expected);
    for (int fd : Inherited) close(fd);
  }
}

}  // namespace
