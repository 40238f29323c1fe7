#include "win32/mapping.h"

#include "childprocess.h"
#include "scratchdir.h"
#include "win32/error.h"
#include "win32/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr auto Patience = std::chrono::seconds(10);

HANDLE create(const std::string& name) {
  SetLastError(12345);
  return CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 32, name.c_str());
}

// 'F' first holder, 'E' existed already, 'X' failed.
char outcome(HANDLE mapping) {
  if (mapping == nullptr) return 'X';
  return GetLastError() == ERROR_ALREADY_EXISTS ? 'E' : GetLastError() == 0 ? 'F' : '?';
}

class Mappings : public ::testing::Test {
 protected:
  ScratchDir runtime;
  ScopedEnv runtimeDir{"XDG_RUNTIME_DIR", runtime.host().c_str()};
  std::string name = "ZKTEST" + std::to_string(getpid());
};

// A copy of this program that waits for the start, creates the mapping, reports its
// outcome (and the pid of a program it started, when asked to start one), and holds the
// mapping until the stop pipe closes.
pid_t startHolder(const std::string& name, Pipe& start, Pipe& report, Pipe& stop,
                  bool startSleeper) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  start.closeWrite();
  stop.closeWrite();
  report.closeRead();
  char byte;
  (void)!read(start.read, &byte, 1);
  char message[1 + sizeof(DWORD)] = {outcome(create(name))};
  DWORD sleeper = 0;
  if (startSleeper) {
    char line[] = "sleep 30";
    STARTUPINFOA startup{};
    PROCESS_INFORMATION info{};
    if (CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &info)) {
      sleeper = info.dwProcessId;
    }
  }
  std::memcpy(message + 1, &sleeper, sizeof sleeper);
  (void)!write(report.write, message, sizeof message);
  (void)!read(stop.read, &byte, 1);
  _exit(0);
}

TEST_F(Mappings, OfTwoCopiesStartedTogetherExactlyOneIsFirst) {
  for (int round = 0; round < 10; ++round) {
    Pipe start, report, stop;
    const std::string roundName = name + "R" + std::to_string(round);
    const pid_t first = startHolder(roundName, start, report, stop, false);
    const pid_t second = startHolder(roundName, start, report, stop, false);
    start.closeWrite();  // both wake at once
    const std::string a = readWithin(report.read, 5, Patience);
    const std::string b = readWithin(report.read, 5, Patience);
    stop.closeWrite();
    reapWithin(first, Patience);
    reapWithin(second, Patience);
    ASSERT_EQ(a.size() + b.size(), 10u);
    std::string outcomes = {a[0], b[0]};
    std::sort(outcomes.begin(), outcomes.end());
    EXPECT_EQ(outcomes, "EF") << "round " << round;
  }
}

TEST_F(Mappings, AKilledHolderAndTheProgramItStartedDoNotKeepItAlive) {
  Pipe start, report, stop;
  const pid_t holder = startHolder(name, start, report, stop, true);
  start.closeWrite();
  const std::string message = readWithin(report.read, 5, Patience);
  ASSERT_EQ(message.size(), 5u);
  EXPECT_EQ(message[0], 'F');
  DWORD sleeper = 0;
  std::memcpy(&sleeper, message.data() + 1, sizeof sleeper);
  ASSERT_NE(sleeper, 0u);

  HANDLE whileHeld = create(name);
  EXPECT_EQ(outcome(whileHeld), 'E');
  EXPECT_TRUE(CloseHandle(whileHeld));

  kill(holder, SIGKILL);
  reapWithin(holder, Patience);
  EXPECT_TRUE(running(static_cast<pid_t>(sleeper)));  // it could keep the mapping, and must not
  HANDLE fresh = create(name);
  EXPECT_EQ(outcome(fresh), 'F');
  EXPECT_TRUE(CloseHandle(fresh));
  kill(static_cast<pid_t>(sleeper), SIGKILL);
}

TEST_F(Mappings, LiveWhileAnyHandleIsOpen) {
  HANDLE first = create(name);
  EXPECT_EQ(outcome(first), 'F');
  HANDLE second = create("Local\\" + name);
  EXPECT_EQ(outcome(second), 'E');
  EXPECT_NE(first, second);
  EXPECT_TRUE(CloseHandle(first));
  HANDLE third = create(name);
  EXPECT_EQ(outcome(third), 'E');
  EXPECT_TRUE(CloseHandle(second));
  EXPECT_TRUE(CloseHandle(third));
  HANDLE again = create(name);
  EXPECT_EQ(outcome(again), 'F');
  EXPECT_TRUE(CloseHandle(again));
  EXPECT_FALSE(CloseHandle(again));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(Mappings, NamesAreComparedAsWindowsComparesThem) {
  HANDLE upper = create(name + "CASE");
  HANDLE lower = create(name + "case");
  EXPECT_EQ(outcome(upper), 'F');
  EXPECT_EQ(outcome(lower), 'F');  // object names keep their case on Windows
  HANDLE unnamed1 = create("");
  HANDLE unnamed2 = create("");
  EXPECT_EQ(outcome(unnamed1), 'F');
  EXPECT_EQ(outcome(unnamed2), 'F');
  EXPECT_EQ(create("Sub\\Name"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  for (HANDLE h : {upper, lower, unnamed1, unnamed2}) CloseHandle(h);
}

TEST_F(Mappings, OddNamesStayInsideTheUsersNamespace) {
  HANDLE odd = create("../../escape/%2e/\xFC");
  EXPECT_EQ(outcome(odd), 'F');
  const std::string dir = runtime.host("zentik");
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    entries.push_back(entry.path().filename());
  }
  EXPECT_EQ(entries, std::vector<std::string>{"map-%2E%2E%2F%2E%2E%2Fescape%2F%252e%2F%FC"});
  EXPECT_FALSE(std::filesystem::exists(runtime.host("escape")));
  struct stat status;
  ASSERT_EQ(stat(dir.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  CloseHandle(odd);

  HANDLE longName = create(std::string(300, 'L'));
  EXPECT_EQ(outcome(longName), 'F');
  HANDLE sameLong = create(std::string(300, 'L'));
  EXPECT_EQ(outcome(sameLong), 'E');
  HANDLE otherLong = create(std::string(299, 'L') + "M");
  EXPECT_EQ(outcome(otherLong), 'F');
  for (HANDLE h : {longName, sameLong, otherLong}) CloseHandle(h);
}

TEST_F(Mappings, RefusesAnUnsafeNamespaceAndBadArguments) {
  ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
  ScopedEnv temp("TMPDIR", runtime.host().c_str());
  const std::string own = runtime.host("zentik-" + std::to_string(geteuid()));
  HANDLE made = create(name);
  EXPECT_EQ(outcome(made), 'F');
  CloseHandle(made);
  chmod(own.c_str(), 0777);
  EXPECT_EQ(create(name), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

  EXPECT_EQ(CreateFileMappingA(nullptr, nullptr, PAGE_READWRITE, 0, 32, "x"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, "x"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, 0x99, 0, 32, "x"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
