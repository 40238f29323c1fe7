#include "libwin/cwinstartup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "../libsys/msgtestsupport.h"
#include "../libsys/regtestsupport.h"
#include "../platform/childprocess.h"
#include "layer/cmdline.h"
#include "layer/msgboxbackend.h"
#include "layer/msgboxrecorder.h"
#include "libsys/csysbreak.h"
#include "libsys/csyschar.h"
#include "libsys/csysinst.h"
#include "libsys/csysnew.h"
#include "libsys/csysprogpath.h"
#include "libwin/cwincmd.h"
#include "libwin/cwinglobal.h"
#include "win32/crt.h"
#include "win32/error.h"
#include "win32/fatalexit.h"
#include "win32/handle.h"
#include "win32/mapping.h"

namespace {

using namespace std::chrono_literals;

HINSTANCE probeInstance() { return reinterpret_cast<HINSTANCE>(static_cast<UINT_PTR>(0x5A)); }

// An application that records what start-up made of it.
class ProbeApp : public CWinCmd {
 public:
  bool Run() override {
    ++runs;
    seenInstance = getInstance();
    seenCommandLine = getCommandLine().c_str();
    if (onRun) onRun();
    return true;
  }
  void EmergencyExit() override {
    std::fputs("EmergencyExit\n", stderr);
    std::fflush(stderr);
  }
  bool ParseCommandLine(String line) override {
    parsed.emplace_back(line.c_str());
    return parseAnswer;
  }

  std::function<void()> onRun;
  bool parseAnswer = true;
  std::vector<std::string> parsed;
  int runs = 0;
  HINSTANCE seenInstance = nullptr;
  std::string seenCommandLine;
};

std::string boxTexts(const MessageBoxRecorder& boxes) {
  std::string texts;
  for (const MessageBoxRecord& box : boxes.records()) texts += "[" + box.text + "]";
  return texts;
}

// Start-up in a process of its own: every run keeps its single-instance guard and sets the
// collation locale for good. Each test has its own registry and namespace of named objects.
class StartUpTest : public PrivateRuntimeTest {
 protected:
  void storeFontSize(const std::string& data) const {
    writeRegedit4("zentik.reg",
                  "[HKEY_CURRENT_USER\\Software\\Zentik]\n\"FontSize\"=" + data + "\n");
  }
};

TEST(StartUp, WithoutApplicationObjectSaysNoEntryAndAnswersMinusOne) {
  ASSERT_EQ(getApplication(), nullptr);
  CaptureStream errors;
  StreamTargets targets(&errors, nullptr, nullptr);
  EXPECT_EQ(startUp(probeInstance(), "x"), -1);
  EXPECT_EQ(errors.text, "no entry\n");
}

TEST(StartUp, ParseCommandLineFalseEndsWithZeroBeforeAnythingElse) {
  const std::string localeBefore = CrtSetLocale(CRT_LC_COLLATE, nullptr);
  const String pathBefore = getProgramPath();
  MessageBoxRecorder boxes;
  {
    ProbeApp app;
    app.parseAnswer = false;
    EXPECT_EQ(getApplication(), &app);
    EXPECT_EQ(startUp(probeInstance(), "  /x \"a b\" "), 0);
    EXPECT_EQ(app.parsed, std::vector<std::string>{"  /x \"a b\" "});  // whole, unparsed
    EXPECT_EQ(app.runs, 0);
    EXPECT_EQ(app.getInstance(), nullptr);
    EXPECT_EQ(app.getCommandLine(), "");
    EXPECT_EQ(app.getProgramPath(), "");
  }
  EXPECT_EQ(boxes.records().size(), 0u);
  EXPECT_EQ(CrtSetLocale(CRT_LC_COLLATE, nullptr), localeBefore);
  EXPECT_EQ(getProgramPath(), pathBefore);
}

TEST(StartUp, ApplicationObjectLeadsOutputAndAllocationFailuresToItsSinksWhileItLives) {
  MessageBoxRecorder boxes;
  const std::new_handler previous = std::set_new_handler(nullptr);
  {
    ProbeApp app;
    EXPECT_EQ(errStream.target(), &app.output().errorSink);
    EXPECT_EQ(hintStream.target(), &app.output().errorSink);
    EXPECT_EQ(msgStream.target(), &app.output().messageSink);
    errStream << "Fehler" << endMsg;
    msgStream << "Info" << endMsg;
    failAllocationsOfSizeForTest(1000);
    EXPECT_THROW(static_cast<void>(::operator new(1000)), std::bad_alloc);
    failAllocationsOfSizeForTest(0);
    EXPECT_EQ(boxTexts(boxes), "[Fehler\n][Info\n][ Allocation failed with 1000 Bytes!\n]");
  }
  std::set_new_handler(previous);
  EXPECT_EQ(getApplication(), nullptr);
  EXPECT_EQ(errStream.target(), nullptr);
  EXPECT_EQ(hintStream.target(), nullptr);
  EXPECT_EQ(msgStream.target(), nullptr);
}

TEST_F(StartUpTest, RunsTheApplicationWithCollationPathAndCommandLineSet) {
  const ScopedEnv plain("LC_ALL", "C");
  const auto check = [](const char* commandLine) {
    return inChild([commandLine] {
      MessageBoxRecorder boxes;
      ProbeApp app;
      forgetCollationModeForTest();
      const int before = String("a").compare("A");
      forgetCollationModeForTest();
      const int code = startUp(probeInstance(), commandLine);
      return std::to_string(code) + "|" + std::to_string(app.parsed.size()) + "|" +
             std::to_string(app.runs) + "|" + std::to_string(app.seenInstance == probeInstance()) +
             "|" + app.seenCommandLine + "|" + std::to_string(before) + "|" +
             std::to_string(String("a").compare("A")) + "|" + app.getProgramPath().c_str() + "|" +
             getProgramPath().c_str() + "|" + boxTexts(boxes);
    });
  };
  const ChildOutcome empty = check("");
  EXPECT_EQ(empty.status, 0);
  // Plain order before, German (lower case first) after; an empty line is not parsed.
  const std::string path = windowsPath(std::filesystem::read_symlink("/proc/self/exe").string());
  EXPECT_EQ(empty.report, "0|0|1|1||1|-1|" + path + "|" + path + "|");
  const ChildOutcome given = check("-x \"a b\"");
  EXPECT_EQ(given.report, "0|1|1|1|-x \"a b\"|1|-1|" + path + "|" + path + "|");
}

TEST_F(StartUpTest, FromArgumentsHandsOnTheConvertedCommandLine) {
  const ScopedEnv utf8("LC_ALL", "C.UTF-8");
  const ChildOutcome outcome = inChild([] {
    ProbeApp app;
    const char* argv[] = {"zk", "M\xC3\xBCller x", "-q"};
    const int code = startUpFromArguments(probeInstance(), 3, argv);
    return std::to_string(code) + "|" + app.seenCommandLine + "|" +
           (app.parsed.empty() ? "" : app.parsed[0]);
  });
  EXPECT_EQ(outcome.report, "0|\"M\xFCller x\" -q|\"M\xFCller x\" -q");
}

TEST_F(StartUpTest, TakesAStoredFontSizeOnlyFrom1To72) {
  const struct {
    const char* stored;  // null: no value
    std::uint32_t size;
  } cases[] = {
      {nullptr, DefaultFontSize},
      {"dword:0000000c", 12},
      {"dword:00000000", DefaultFontSize},
      {"dword:000000c8", DefaultFontSize},
      {"dword:00000048", 72},
      {"\"12 pt\"", 12},
  };
  for (const auto& c : cases) {
    if (c.stored != nullptr) storeFontSize(c.stored);
    const ChildOutcome outcome = inChild([] {
      ProbeApp app;
      const int code = startUp(probeInstance(), "");
      return std::to_string(code) + "|" + std::to_string(getFontSize());
    });
    EXPECT_EQ(outcome.report, "0|" + std::to_string(c.size))
        << (c.stored ? c.stored : "none") << outcome.errors;
  }
}

TEST_F(StartUpTest, ASecondCopyShowsTheSingleInstanceMessageAndEndsWithZero) {
  Pipe started;
  Pipe release;
  const pid_t first = fork();
  if (first == 0) {
    started.closeRead();
    release.closeWrite();
    ProbeApp app;
    app.onRun = [&] {
      if (write(started.write, "r", 1) != 1) _exit(2);
      readWithin(release.read, 1, 20s);
    };
    _exit(startUp(probeInstance(), ""));
  }
  started.closeWrite();
  release.closeRead();
  ASSERT_EQ(readWithin(started.read, 1, 20s), "r");

  const ChildOutcome second = inChild([] {
    MessageBoxRecorder boxes;
    ProbeApp app;
    const int code = startUp(probeInstance(), "");
    return std::to_string(code) + "|" + std::to_string(app.runs) + "|" + boxTexts(boxes);
  });
  EXPECT_EQ(second.report, "0|0|[Programm l\xE4uft schon\n]") << second.errors;
  EXPECT_TRUE(running(first));

  release.closeWrite();
  const int status = reapWithin(first, 20s);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Shows boxes as the recorder does, but first ends the copy that holds the guard and then
// looks whether anything still keeps the guard's name: while a refused copy's box is up,
// the next copy must be able to start once the first has ended.
class GuardProbingBoxes final : public MessageBoxBackend {
 public:
  explicit GuardProbingBoxes(pid_t holder)
      : holder_(holder), previous_(setMessageBoxBackend(this)) {}
  ~GuardProbingBoxes() override { setMessageBoxBackend(previous_); }
  GuardProbingBoxes(const GuardProbingBoxes&) = delete;
  GuardProbingBoxes& operator=(const GuardProbingBoxes&) = delete;

  int show(HWND, const std::string& text, const std::string&, UINT type) override {
    texts += "[" + text + "]";
    if (holder_ > 0) {
      kill(holder_, SIGKILL);
      waitpid(holder_, nullptr, 0);
      holder_ = 0;
    }
    const String name = instanceMappingName(getProgramPath());
    HANDLE probe =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 32, name.c_str());
    guardWhileBoxUp = probe == nullptr                         ? "none"
                      : GetLastError() == ERROR_ALREADY_EXISTS ? "held"
                                                               : "free";
    if (probe != nullptr) CloseHandle(probe);
    return closedBoxAnswer(type);
  }

  std::string texts;
  std::string guardWhileBoxUp = "no box";

 private:
  pid_t holder_;
  MessageBoxBackend* previous_;
};

// A copy of the program that has started and holds its guard until it is killed; its pid.
pid_t startHoldingCopy() {
  Pipe started;
  const pid_t pid = fork();
  if (pid == 0) {
    started.closeRead();
    MessageBoxRecorder boxes;
    ProbeApp app;
    app.onRun = [&] {
      if (write(started.write, "r", 1) != 1) _exit(2);
      pause();
    };
    _exit(startUp(probeInstance(), ""));
  }
  started.closeWrite();
  return readWithin(started.read, 1, 20s) == "r" ? pid : -1;
}

// What a start finds of the single-instance guard decides its exit code, and a copy that
// does not run holds nothing that keeps the next one out.
TEST_F(StartUpTest, ACopyThatDoesNotRunSaysSoAndLeavesTheGuardFree) {
  const struct {
    const char* what;
    bool otherCopy;
    bool guardImpossible;  // the runtime directory and its fallback are in the way
    const char* report;    // exit code | runs | boxes | guard while the box is up
  } cases[] = {
      {"another copy runs", true, false, "0|0|[Programm l\xE4uft schon\n]|free"},
      {"the guard cannot be made", false, true, "2|0|[Error creating mapping]|none"},
      {"the first copy", false, false, "0|1||no box"},
  };
  for (const auto& c : cases) {
    const ChildOutcome outcome = inChild([&c, this] {
      if (c.guardImpossible) {
        makeFile("blocked/zentik", "");
        makeFile("temp/zentik-" + std::to_string(geteuid()), "");
        setenv("XDG_RUNTIME_DIR", host("blocked").c_str(), 1);
        setenv("TMPDIR", host("temp").c_str(), 1);
        unsetenv("HOME");
        unsetenv("XDG_CACHE_HOME");
      }
      const pid_t holder = c.otherCopy ? startHoldingCopy() : 0;
      if (holder < 0) return std::string("no first copy");
      GuardProbingBoxes boxes(holder);
      ProbeApp app;
      const int code = startUp(probeInstance(), "");
      return std::to_string(code) + "|" + std::to_string(app.runs) + "|" + boxes.texts + "|" +
             boxes.guardWhileBoxUp;
    });
    EXPECT_EQ(outcome.report, c.report) << c.what << "\n" << outcome.errors;
    if (c.guardImpossible) {
      EXPECT_NE(outcome.errors.find(host("temp/zentik-" + std::to_string(geteuid()))),
                std::string::npos)
          << "standard error names what is in the way: " << outcome.errors;
    }
  }
}

TEST_F(StartUpTest, AnExceptionOutOfRunEndsThroughTheFatalExit) {
  const struct {
    std::function<void()> thrower;
    const char* text;
  } cases[] = {
      {[] { throw EXCEPTION_BREAK("DLGERR"); }, "Fataler Fehler (EXCEPTION_BREAK) ! DLGERR"},
      {[] { throw 42; }, "Fataler Fehler (unhandled Exception) !"},
  };
  for (const auto& c : cases) {
    const ChildOutcome outcome = inChild([&c] {
      MessageBoxRecorder boxes;
      ProbeApp app;
      app.onRun = c.thrower;
      startUp(probeInstance(), "");
      return std::string("returned");
    });
    EXPECT_EQ(outcome.report, "") << c.text;
    EXPECT_TRUE(WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == FATAL_APP_EXIT_STATUS)
        << outcome.status;
    // EmergencyExit comes first, then the fatal text.
    const std::size_t emergency = outcome.errors.find("EmergencyExit\n");
    const std::size_t fatal = outcome.errors.find(c.text);
    EXPECT_NE(emergency, std::string::npos) << outcome.errors;
    EXPECT_NE(fatal, std::string::npos) << outcome.errors;
    EXPECT_LT(emergency, fatal);
  }
}

TEST(CommandLineFromArguments, QuotesByTheWindowsRules) {
  const struct {
    std::vector<const char*> arguments;  // after the program name
    const char* line;
  } cases[] = {
      {{}, ""},
      {{"a", "b"}, "a b"},
      {{""}, "\"\""},
      {{"a b"}, "\"a b\""},
      {{"tab\there"}, "\"tab\there\""},
      {{"say \"hi\""}, "\"say \\\"hi\\\"\""},
      {{"\""}, "\"\\\"\""},
      {{"c:\\dir\\"}, "c:\\dir\\"},
      {{"c:\\my dir\\"}, "\"c:\\my dir\\\\\""},
      {{"a\\\\\"b"}, "\"a\\\\\\\\\\\"b\""},
      {{"x", "", "y"}, "x \"\" y"},
      {{"M\xFCller"}, "M\xFCller"},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv{"C:\\Program Files\\ZKGetMachId.exe"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const String line = commandLineFromArguments(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line, c.line);
    // The run-time library's splitting gives the arguments back.
    const std::vector<std::string> split = splitArguments(line.c_str());
    EXPECT_EQ(split, std::vector<std::string>(c.arguments.begin(), c.arguments.end())) << c.line;
  }
}

}  // namespace
