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
#include <fstream>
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

TEST_F(Mappings, RefusesBadArguments) {
  EXPECT_EQ(CreateFileMappingA(nullptr, nullptr, PAGE_READWRITE, 0, 32, "x"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, "x"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, 0x99, 0, 32, "x"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

constexpr uid_t Nobody = 65534;

// Without XDG_RUNTIME_DIR the namespace is zentik-<uid> in the temporary directory, a name
// any user can take first. Whatever is in its way, the user gets a namespace of his own
// that every process of his finds, or, where none can be had safely, a refusal that says
// what is in the way and whose it is.
class FallbackNamespace : public Mappings {
 protected:
  ScopedEnv noRuntime{"XDG_RUNTIME_DIR", nullptr};
  ScopedEnv temp{"TMPDIR", runtime.host().c_str()};
  ScopedEnv cache{"XDG_CACHE_HOME", runtime.host("cache").c_str()};
  std::string fixed = runtime.host("zentik-" + std::to_string(geteuid()));

  // The replacement remembered for this machine: the line of the one record in the cache.
  std::string record() const {
    std::vector<std::string> records;
    for (const auto& entry : std::filesystem::directory_iterator(runtime.host("cache/zentik"))) {
      if (entry.path().filename().string().rfind("runtime-", 0) == 0)
        records.push_back(entry.path());
    }
    if (records.size() != 1) return "records: " + std::to_string(records.size());
    std::ifstream in(records[0]);
    std::string line;
    std::getline(in, line);
    return line;
  }
};

// The outcome of creating the mapping in a process of its own, and what it said on
// standard error; the mapping goes with that process.
ChildOutcome createInChild(const std::string& name) {
  return inChild([name] {
    HANDLE mapping = create(name);
    return std::string(1, outcome(mapping)) + std::to_string(GetLastError());
  });
}

using Obstruction = void (*)(const std::string& fixed);

void foreignDirectory(const std::string& fixed) {
  mkdir(fixed.c_str(), 0700);
  (void)!chown(fixed.c_str(), Nobody, Nobody);
}
void openDirectory(const std::string& fixed) {
  mkdir(fixed.c_str(), 0700);
  chmod(fixed.c_str(), 0777);
}
void plainFile(const std::string& fixed) { std::ofstream(fixed) << "x"; }
void linkToOwnDirectory(const std::string& fixed) {
  const std::string target = fixed + "-target";
  mkdir(target.c_str(), 0700);
  (void)!symlink(target.c_str(), fixed.c_str());
}

TEST_F(FallbackNamespace, ANameInTheWayIsReplacedByARememberedPrivateDirectory) {
  const struct {
    const char* what;
    Obstruction setup;
    bool needsRoot;
    const char* said;  // in the note on standard error, besides the path
  } cases[] = {
      {"another user's directory", foreignDirectory, true, "nobody (UID 65534)"},
      {"a directory others may enter", openDirectory, false, "(Rechte 0777)"},
      {"a file", plainFile, false, "ist kein Verzeichnis"},
      {"a link to a directory of the user", linkToOwnDirectory, false, "symbolische"},
  };
  std::vector<std::string> notRun;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && geteuid() != 0) {
      notRun.push_back(c.what);
      continue;
    }
    std::filesystem::remove_all(runtime.host());
    std::filesystem::create_directory(runtime.host());
    c.setup(fixed);

    const ChildOutcome first = createInChild(name);
    EXPECT_EQ(first.report, "F0");
    EXPECT_NE(first.errors.find("Hinweis: "), std::string::npos) << first.errors;
    EXPECT_NE(first.errors.find(fixed), std::string::npos) << first.errors;
    EXPECT_NE(first.errors.find(c.said), std::string::npos) << first.errors;

    // Remembered: this process, and a copy of it, find the same replacement, silently.
    const std::string replacement = record();
    EXPECT_EQ(replacement.rfind(fixed + "-", 0), 0u) << replacement;
    EXPECT_EQ(replacement.size(), fixed.size() + 7) << replacement;
    struct stat status {};
    ASSERT_EQ(lstat(replacement.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    HANDLE held = create(name);
    EXPECT_EQ(outcome(held), 'F');
    const ChildOutcome second = createInChild(name);
    EXPECT_EQ(second.report, "E183");
    EXPECT_EQ(second.errors, "");
    CloseHandle(held);
    EXPECT_EQ(record(), replacement);

    // A replacement that is no longer private is not trusted: a fresh one takes its place.
    chmod(replacement.c_str(), 0755);
    EXPECT_EQ(createInChild(name).report, "F0");
    EXPECT_NE(record(), replacement);
  }
  if (!notRun.empty()) GTEST_SKIP() << "needs root to chown to nobody: " << notRun[0];
}

TEST_F(FallbackNamespace, WithoutASafePlaceForTheRecordItRefusesAndSaysWhy) {
  const struct {
    const char* what;
    const char* home;   // HOME; null: unset
    const char* cache;  // XDG_CACHE_HOME below the scratch directory; null: unset
    void (*spoil)(const std::string& cacheDir);
    bool needsRoot;
    const char* said;
  } cases[] = {
      {"no home directory", nullptr, nullptr, nullptr, false, "HOME ist nicht gesetzt"},
      {"a cache directory others may enter", nullptr, "cache", openDirectory, false,
       "(Rechte 0777)"},
      {"another user's cache directory", nullptr, "cache", foreignDirectory, true,
       "nobody (UID 65534)"},
  };
  std::vector<std::string> notRun;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && geteuid() != 0) {
      notRun.push_back(c.what);
      continue;
    }
    std::filesystem::remove_all(runtime.host());
    std::filesystem::create_directories(runtime.host("cache"));
    foreignDirectory(fixed);
    if (geteuid() != 0) openDirectory(fixed);
    ScopedEnv home("HOME", c.home);
    ScopedEnv cacheHome("XDG_CACHE_HOME",
                        c.cache != nullptr ? runtime.host(c.cache).c_str() : nullptr);
    if (c.spoil != nullptr) c.spoil(runtime.host("cache/zentik"));

    const ChildOutcome refused = createInChild(name);
    EXPECT_EQ(refused.report, "X" + std::to_string(ERROR_ACCESS_DENIED));
    EXPECT_NE(refused.errors.find(fixed), std::string::npos) << refused.errors;
    EXPECT_NE(refused.errors.find(c.said), std::string::npos) << refused.errors;
    EXPECT_NE(refused.errors.find("XDG_RUNTIME_DIR"), std::string::npos) << refused.errors;
    if (c.spoil != nullptr) {
      EXPECT_NE(refused.errors.find(runtime.host("cache/zentik")), std::string::npos)
          << refused.errors;
    }
    for (const auto& entry : std::filesystem::directory_iterator(runtime.host())) {
      EXPECT_EQ(entry.path().filename().string().find("zentik-" + std::to_string(geteuid()) + "-"),
                std::string::npos)
          << "no replacement is made that nobody could find again";
    }
  }
  if (!notRun.empty()) GTEST_SKIP() << "needs root to chown to nobody: " << notRun[0];
}

}  // namespace
