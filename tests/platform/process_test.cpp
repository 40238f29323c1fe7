#include "win32/process.h"

#include "childprocess.h"
#include "scratchdir.h"
#include "win32/error.h"
#include "win32/sync.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace {

constexpr DWORD Patience = 10000;

// A program that writes its arguments, its directory and $ZKVAR beside itself, then
// ends with 7.
const char* const Reporter =
    "#!/bin/sh\n"
    "out=\"${0%/*}\"\n"
    "printf '%s\\n' \"$@\" > \"$out/args.out\"\n"
    "pwd > \"$out/pwd.out\"\n"
    "printf '%s' \"$ZKVAR\" > \"$out/var.out\"\n"
    "exit 7\n";

void writeProgram(const ScratchDir& dir, const std::string& below, const char* text) {
  dir.write(below, text);
  chmod(dir.host(below).c_str(), 0755);
}

struct Started {
  BOOL ok;
  PROCESS_INFORMATION info;
};

Started start(const char* application, std::string line, const char* directory = nullptr,
              LPVOID environment = nullptr) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  Started started{};
  started.ok =
      CreateProcessA(application, line.empty() ? nullptr : line.data(), nullptr, nullptr, FALSE,
                     NORMAL_PRIORITY_CLASS, environment, directory, &startup, &started.info);
  return started;
}

// Waits for the end and answers the exit code; closes both handles.
DWORD finish(const PROCESS_INFORMATION& info) {
  EXPECT_EQ(WaitForSingleObject(info.hProcess, Patience), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_TRUE(CloseHandle(info.hProcess));
  EXPECT_TRUE(CloseHandle(info.hThread));
  return code;
}

TEST(CreateProcessA, RunsAProgramWhosePathHasBlanksAndShellCharactersAndNothingElse) {
  ScratchDir dir;
  const std::string program = "a b;c $(touch PWNED) & d/my prog;x & $(id) | y";
  writeProgram(dir, program, Reporter);
  // A shorter reading of the unquoted line names another program, which must not run.
  writeProgram(dir, "a b;c $(touch PWNED) & d/my", "#!/bin/sh\n: > \"${0%/*}/WRONG\"\n");
  CurrentDirGuard restore;
  std::filesystem::current_path(dir.host());
  for (const std::string& named : {dir.windows(program), "\"" + dir.windows(program) + "\""}) {
    const Started started = start(nullptr, named + " one \"two three\" c:\\x\\y.pdf $(id)");
    ASSERT_TRUE(started.ok) << named << " " << GetLastError();
    EXPECT_EQ(finish(started.info), 7u);
    EXPECT_EQ(dir.read("a b;c $(touch PWNED) & d/args.out"), "one\ntwo three\n/x/y.pdf\n$(id)\n");
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.host())) {
    EXPECT_NE(entry.path().filename(), "PWNED");
    EXPECT_NE(entry.path().filename(), "WRONG");
  }
}

TEST(CreateProcessA, FindsProgramsOnThePathOrByTheApplicationName) {
  ScratchDir dir;
  writeProgram(dir, "bin/zkreporter", Reporter);
  {
    ScopedEnv path("PATH", ("/nonexistent:" + dir.host("bin")).c_str());
    const Started started = start(nullptr, "zkreporter a b");
    ASSERT_TRUE(started.ok) << GetLastError();
    EXPECT_EQ(finish(started.info), 7u);
    EXPECT_EQ(dir.read("bin/args.out"), "a\nb\n");
  }
  const std::string application = dir.windows("BIN\\ZKREPORTER");
  const Started named = start(application.c_str(), "its-own-name x \"y z\"");
  ASSERT_TRUE(named.ok) << GetLastError();
  EXPECT_EQ(finish(named.info), 7u);
  EXPECT_EQ(dir.read("bin/args.out"), "x\ny z\n");
  const Started bare = start(application.c_str(), "");
  ASSERT_TRUE(bare.ok);
  EXPECT_EQ(finish(bare.info), 7u);
  EXPECT_EQ(dir.read("bin/args.out"), "\n");  // printf of no arguments writes one line
}

TEST(CreateProcessA, RunsInTheGivenDirectoryWithTheGivenEnvironment) {
  ScratchDir dir;
  writeProgram(dir, "p", Reporter);
  dir.write("Work Dir/.keep", "");
  const char environment[] = "ZKVAR=Gr\xFC\xDF\0PATH=/usr/bin:/bin\0";
  const Started started = start(nullptr, dir.windows("p"), (dir.windows() + "\\work dir").c_str(),
                                const_cast<char*>(environment));
  ASSERT_TRUE(started.ok) << GetLastError();
  EXPECT_EQ(finish(started.info), 7u);
  EXPECT_EQ(dir.read("pwd.out"), dir.host("Work Dir") + "\n");
  EXPECT_EQ(dir.read("var.out"), "Gr\xC3\xBC\xC3\x9F");

  EXPECT_FALSE(start(nullptr, dir.windows("p"), (dir.windows() + "\\missing").c_str()).ok);
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
}

TEST(CreateProcessA, ReportsWhatCannotBeStarted) {
  ScratchDir dir;
  dir.write("plain.txt", "not a program");
  EXPECT_FALSE(start(nullptr, dir.windows("missing") + " arg").ok);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(start(nullptr, "zk-no-such-program-anywhere").ok);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(start(nullptr, dir.windows("plain.txt")).ok);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(start(nullptr, "").ok);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  char line[] = "true";
  EXPECT_FALSE(CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                              nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(GetExitCodeProcess, IsStillActiveUntilTheEnd) {
  const Started started = start(nullptr, "sleep 30");
  ASSERT_TRUE(started.ok);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(started.info.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(started.info.hThread, 20), WAIT_TIMEOUT);
  kill(static_cast<pid_t>(started.info.dwProcessId), SIGKILL);
  EXPECT_EQ(finish(started.info), 128u + SIGKILL);
  EXPECT_FALSE(GetExitCodeProcess(started.info.hProcess, &code));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(WaitForSingleObject(started.info.hProcess, 0), WAIT_FAILED);
}

TEST(GetExitCodeProcess, AChildWhoseHandlesAreClosedLeavesNoZombie) {
  const Started started = start(nullptr, "true");
  ASSERT_TRUE(started.ok);
  const auto pid = static_cast<pid_t>(started.info.dwProcessId);
  CloseHandle(started.info.hProcess);
  CloseHandle(started.info.hThread);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  DWORD unused;
  while (kill(pid, 0) == 0 && std::chrono::steady_clock::now() < end) {
    GetExitCodeProcess(nullptr, &unused);  // any call of the layer's process side reaps
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_NE(kill(pid, 0), 0);
}

}  // namespace
