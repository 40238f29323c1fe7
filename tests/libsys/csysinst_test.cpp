#include "libsys/csysinst.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "../platform/childprocess.h"
#include "filetestsupport.h"
#include "layer/msgboxrecorder.h"
#include "msgtestsupport.h"
#include "win32/handle.h"

namespace {

using namespace std::chrono_literals;

const std::string AlreadyRunning = "Programm l\xE4uft schon\n";

// Each test has a namespace of named objects of its own.
class SingleInstanceTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    makeDir("runtime");
    runtime_.emplace("XDG_RUNTIME_DIR", host("runtime").c_str());
  }
  void TearDown() override {
    runtime_.reset();
    ScratchDirTest::TearDown();
  }

  // Runs the check as the program at path and answers whether it found another copy; the
  // error stream's text goes to messages.
  static bool check(const char* path, HANDLE* handle, std::string& messages) {
    CaptureStream errors;
    StreamTargets targets(&errors, nullptr, nullptr);
    const bool running = checkSingleInstance(path, handle);
    messages = errors.text;
    return running;
  }

 private:
  std::optional<ScopedEnv> runtime_;
};

TEST(InstanceMappingName, IsTheUpperCasedFirstPartOfTheFileName) {
  const struct {
    const char* programPath;
    const char* name;
  } cases[] = {
      {"C:\\Programme\\Zentik\\ZKGetMachId.exe", "ZKGETMACHID"},
      {"zkgetmachid", "ZKGETMACHID"},
      {"d:ZkGetMachId.EXE", "ZKGETMACHID"},
      {"c:\\dir.with.dots\\..zk.tool.exe", "ZK"},
      {"c:\\m\xFCller\\gr\xFC\xDF.exe", "GR\xDC\xDF"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(instanceMappingName(c.programPath), c.name) << c.programPath;
}

TEST_F(SingleInstanceTest, CountsCopiesUnderOtherDirectoriesAndCaseAsTheSameProgram) {
  std::string messages;
  HANDLE first = nullptr;
  ASSERT_FALSE(check("c:\\a\\ZKGetMachId.exe", &first, messages));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(messages, "");

  for (const char* other : {"D:\\b\\zkgetmachid.EXE", "ZKGETMACHID", "c:\\a\\.ZKGetMachId"}) {
    HANDLE second = INVALID_HANDLE_VALUE;
    EXPECT_TRUE(check(other, &second, messages)) << other;
    EXPECT_EQ(second, nullptr) << other;  // closed, not handed out
    EXPECT_EQ(messages, AlreadyRunning) << other;
  }
  HANDLE unrelated = nullptr;
  EXPECT_FALSE(check("c:\\a\\ZKOther.exe", &unrelated, messages));
  EXPECT_EQ(CloseHandle(unrelated), TRUE);

  EXPECT_EQ(CloseHandle(first), TRUE);
  EXPECT_FALSE(check("c:\\a\\ZKGetMachId.exe", nullptr, messages));  // kept open till the end
  EXPECT_TRUE(check("c:\\a\\ZKGetMachId.exe", nullptr, messages));
}

TEST_F(SingleInstanceTest, ShowsABoxWhenTheMappingCannotBeMade) {
  // Neither the runtime directory nor the fallback below TMPDIR is private to the user, and
  // without a home directory no replacement can be remembered.
  makeDir("runtime/zentik");
  std::filesystem::permissions(host("runtime/zentik"), std::filesystem::perms::all);
  makeFile("temp/zentik-" + std::to_string(geteuid()));
  const ScopedEnv temp("TMPDIR", host("temp").c_str());
  const ScopedEnv noHome("HOME", nullptr);
  const ScopedEnv noCache("XDG_CACHE_HOME", nullptr);
  MessageBoxRecorder boxes;
  std::string messages;
  HANDLE handle = INVALID_HANDLE_VALUE;
  EXPECT_TRUE(check("c:\\a\\ZKGetMachId.exe", &handle, messages));
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(messages, "");
  ASSERT_EQ(boxes.records().size(), 1u);
  EXPECT_EQ(boxes.records()[0].text, "Error creating mapping");
  EXPECT_EQ(boxes.records()[0].caption, "Test");
  EXPECT_EQ(boxes.records()[0].type, 0u);
}

// What a copy of the program, a forked process, reports back.
struct CopyReport {
  char running;
  char messages[63];
};

// Copies of one program in processes of their own. Each waits for the start, runs the
// check, reports and then holds its mapping until the copies are released or killed.
class Copies {
 public:
  Copies() = default;
  ~Copies() {
    start.closeWrite();
    release.closeWrite();
    for (pid_t pid : pids) {
      kill(pid, SIGKILL);
      reapWithin(pid, 10s);
    }
  }
  Copies(const Copies&) = delete;
  Copies& operator=(const Copies&) = delete;

  pid_t spawn(const char* programPath) {
    const pid_t pid = fork();
    if (pid == 0) runCopy(programPath);
    pids.push_back(pid);
    return pid;
  }
  void startAll() { start.closeWrite(); }
  std::vector<CopyReport> reports(std::size_t count) {
    const std::string bytes = readWithin(reported.read, count * sizeof(CopyReport), 20s);
    std::vector<CopyReport> result(bytes.size() / sizeof(CopyReport));
    std::memcpy(result.data(), bytes.data(), result.size() * sizeof(CopyReport));
    return result;
  }
  void releaseAll() {
    release.closeWrite();
    for (pid_t pid : pids) EXPECT_EQ(reapWithin(pid, 20s), 0);
    pids.clear();
  }
  void killNow(pid_t pid) {
    kill(pid, SIGKILL);
    reapWithin(pid, 20s);
    std::erase(pids, pid);
  }

 private:
  [[noreturn]] void runCopy(const char* programPath) {
    start.closeWrite();
    release.closeWrite();
    char byte;
    while (read(start.read, &byte, 1) > 0) {
    }
    CopyReport report{};
    CaptureStream errors;
    errStream.setTarget(&errors);
    report.running = checkSingleInstance(programPath, nullptr) ? 1 : 0;
    errors.text.copy(report.messages, sizeof report.messages - 1);
    if (write(reported.write, &report, sizeof report) != sizeof report) _exit(2);
    while (read(release.read, &byte, 1) > 0) {
    }
    _exit(0);
  }

  Pipe start;
  Pipe release;
  Pipe reported;
  std::vector<pid_t> pids;
};

TEST_F(SingleInstanceTest, OfCopiesStartedTogetherExactlyOneRuns) {
  const char* paths[] = {"c:\\a\\ZKProbe.exe", "D:\\b\\zkprobe.EXE", "zkPROBE", "c:\\x\\.ZKProbe"};
  for (int round = 0; round < 10; ++round) {
    Copies copies;
    for (const char* path : paths) copies.spawn(path);
    copies.startAll();
    const std::vector<CopyReport> reports = copies.reports(std::size(paths));
    ASSERT_EQ(reports.size(), std::size(paths));
    int first = 0;
    for (const CopyReport& report : reports) {
      if (report.running == 0) {
        ++first;
        EXPECT_STREQ(report.messages, "");
      } else {
        EXPECT_EQ(report.messages, AlreadyRunning);
      }
    }
    EXPECT_EQ(first, 1) << "round " << round;
    copies.releaseAll();
  }
}

TEST_F(SingleInstanceTest, ACopyKilledHardDoesNotKeepTheNextOneOut) {
  Copies copies;
  const pid_t killed = copies.spawn("c:\\a\\ZKProbe.exe");
  copies.startAll();
  const std::vector<CopyReport> reports = copies.reports(1);
  ASSERT_EQ(reports.size(), 1u);
  ASSERT_EQ(reports[0].running, 0);

  std::string messages;
  EXPECT_TRUE(check("c:\\b\\zkprobe.exe", nullptr, messages));
  copies.killNow(killed);
  HANDLE next = nullptr;
  EXPECT_FALSE(check("c:\\b\\zkprobe.exe", &next, messages));
  EXPECT_EQ(messages, "");
  EXPECT_EQ(CloseHandle(next), TRUE);
}

}  // namespace
