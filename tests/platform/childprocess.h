// Helpers for tests that run real processes: pipes and deadlines, so that no test hangs.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int fds[2];
    if (pipe(fds) == 0) read = fds[0], write = fds[1];
  }
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  void closeRead() {
    if (read >= 0) close(read);
    read = -1;
  }
  void closeWrite() {
    if (write >= 0) close(write);
    write = -1;
  }
};

// Reads count bytes, giving up after the deadline; what was read.
inline std::string readWithin(int fd, std::size_t count, std::chrono::milliseconds deadline) {
  std::string got;
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (got.size() < count) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd waiting{fd, POLLIN, 0};
    if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[64];
    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, count - got.size()));
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

// Reaps a child, killing it when it has not ended within the deadline.
inline int reapWithin(pid_t pid, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "child " << pid << " had to be killed";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return status;
}

// Whether a process (not necessarily a child) still runs.
inline bool running(pid_t pid) {
  if (kill(pid, 0) != 0) return false;
  // A zombie still answers kill(); its state in /proc tells.
  FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (stat == nullptr) return false;
  char line[512] = {};
  const bool read = std::fgets(line, sizeof line, stat) != nullptr;
  std::fclose(stat);
  const char* close = read ? std::strrchr(line, ')') : nullptr;
  return close != nullptr && close[1] == ' ' && close[2] != 'Z';
}

// What a forked child reported, its standard error and how it ended.
struct ChildOutcome {
  std::string report;
  std::string errors;
  int status = 0;
};

// Runs body in a forked child (a process of its own, so that what it keeps for good, such
// as a single-instance guard, ends with it); the child's report is what body answers.
inline ChildOutcome inChild(const std::function<std::string()>& body,
                            std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
  Pipe report;
  Pipe errors;
  const pid_t pid = fork();
  if (pid == 0) {
    report.closeRead();
    errors.closeRead();
    dup2(errors.write, 2);
    const std::string text = body();
    const bool written =
        ::write(report.write, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    _exit(written ? 0 : 2);
  }
  report.closeWrite();
  errors.closeWrite();
  ChildOutcome outcome;
  outcome.report = readWithin(report.read, 1 << 22, deadline);
  outcome.errors = readWithin(errors.read, 1 << 20, deadline);
  outcome.status = reapWithin(pid, deadline);
  return outcome;
}
