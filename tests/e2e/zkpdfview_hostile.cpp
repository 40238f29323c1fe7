// zkpdfview run as a user runs it, under conditions others or a faulty program make for it:
// few descriptors and a crowd of silent connections, a runtime directory taken by someone
// else, and arguments that name no document. Usage: zkpdfview_hostile <zkpdfview>
#include "../platform/childprocess.h"
#include "layer/ddesocket.h"
#include "scopedenv.h"
#include "win32/dde.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

std::string program;  // the zkpdfview under test

constexpr uid_t Nobody = 65534;

// A home of its own: a private runtime directory, a stand-in "evince" on PATH that writes
// its arguments to viewer.args, and a desktop that names it as the PDF viewer.
class Desk {
 public:
  Desk() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zk-pdfview-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no scratch directory";
    root_ = pattern;
    std::filesystem::create_directories(path("run"));
    std::filesystem::permissions(path("run"), std::filesystem::perms::owner_all);
    write("bin/evince", "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + path("viewer.args.new") +
                            " && mv " + path("viewer.args.new") + " " + path("viewer.args") + "\n");
    std::filesystem::permissions(path("bin/evince"), std::filesystem::perms::owner_all);
    write("data/applications/viewer.desktop", "[Desktop Entry]\nExec=evince %U\n");
    write("config/mimeapps.list", "[Default Applications]\napplication/pdf=viewer.desktop;\n");
    write("docs/Handbuch.pdf", "%PDF-1.4\n");
  }
  ~Desk() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  Desk(const Desk&) = delete;
  Desk& operator=(const Desk&) = delete;

  std::string path(const std::string& below) const { return root_ + "/" + below; }
  void write(const std::string& below, const std::string& text) const {
    std::filesystem::create_directories(std::filesystem::path(path(below)).parent_path());
    std::ofstream(path(below), std::ios::binary) << text;
  }
  // The environment of a desktop session of this home, for the bridge and this test's
  // DDE client alike; what was set before comes back when the desk goes.
  void enter() {
    for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                             "XDG_CONFIG_DIRS", "XDG_DATA_DIRS", "XDG_CACHE_HOME", "TMPDIR",
                             "XDG_CURRENT_DESKTOP", "PATH", "ZKPDFVIEW_IDLE_SECONDS"}) {
      saved_.push_back(std::make_unique<ScopedEnv>(name, nullptr));
    }
    setenv("HOME", root_.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", path("run").c_str(), 1);
    setenv("XDG_CONFIG_HOME", path("config").c_str(), 1);
    setenv("XDG_DATA_HOME", path("data").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", path("none").c_str(), 1);
    setenv("XDG_DATA_DIRS", path("none").c_str(), 1);
    setenv("PATH", (path("bin") + ":/usr/bin:/bin").c_str(), 1);
    setenv("ZKPDFVIEW_IDLE_SECONDS", "2", 1);
  }
  // What the viewer was started with, once it was; empty when it was not within 20 seconds.
  std::string viewerArguments() const {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
      std::ifstream in(path("viewer.args"));
      if (in) return std::string(std::istreambuf_iterator<char>(in), {});
      std::this_thread::sleep_for(50ms);
    }
    return "";
  }

 private:
  std::string root_;
  std::vector<std::unique_ptr<ScopedEnv>> saved_;
};

struct BridgeRun {
  int status = -1;  // exit status, -1 when it did not end by itself
  long cpuMilliseconds = 0;
  std::string errors;
};

// zkpdfview with arguments and a descriptor limit (0: unchanged), started now.
class Bridge {
 public:
  Bridge(const std::vector<std::string>& arguments, rlim_t descriptors) {
    pid_ = fork();
    if (pid_ != 0) {
      errors_.closeWrite();
      return;
    }
    errors_.closeRead();
    dup2(errors_.write, 2);
    if (descriptors != 0) {
      rlimit limit{};
      getrlimit(RLIMIT_NOFILE, &limit);
      limit.rlim_cur = descriptors;
      setrlimit(RLIMIT_NOFILE, &limit);
    }
    std::vector<char*> argv{program.data()};
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  ~Bridge() {
    if (pid_ > 0) end(1s);
  }
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  // Waits for its end (killing it after patience) and tells how it went.
  BridgeRun end(std::chrono::milliseconds patience) {
    BridgeRun run;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    int status = 0;
    rusage usage{};
    pid_t ended = 0;
    while ((ended = wait4(pid_, &status, WNOHANG, &usage)) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(20ms);
    }
    if (ended == 0) {
      kill(pid_, SIGKILL);
      wait4(pid_, &status, 0, &usage);
    } else if (WIFEXITED(status)) {
      run.status = WEXITSTATUS(status);
    }
    pid_ = -1;
    run.cpuMilliseconds = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
                          (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
    run.errors = readWithin(errors_.read, 1 << 16, 2s);
    return run;
  }

 private:
  pid_t pid_ = -1;
  Pipe errors_;
};

// The socket path of the bridge's service, once it listens; empty when it did not within
// 10 seconds.
std::string awaitService() {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::optional<std::string> dir = ddeDirectory();
    const std::string path = dir ? *dir + "/" + ddeSocketName("acroview", "control") : "";
    struct stat status {};
    if (!path.empty() && stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode)) return path;
    std::this_thread::sleep_for(20ms);
  }
  return "";
}

// Connections that say nothing, as many as the listener takes.
std::vector<int> silentConnections(const std::string& path, int count) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  std::vector<int> connected;
  for (int i = 0; i < count; ++i) {
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      connected.push_back(fd);
    } else {
      close(fd);
    }
  }
  return connected;
}

HDDEDATA ignoreCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
  return nullptr;
}

// A help request's commands for the document: whether the bridge acknowledged them.
bool requestHelp(const std::string& document) {
  DWORD instance = 0;
  if (DdeInitializeA(&instance, ignoreCallback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR)
    return false;
  HSZ service = DdeCreateStringHandleA(instance, "acroview", CP_WINANSI);
  HSZ topic = DdeCreateStringHandleA(instance, "control", CP_WINANSI);
  HCONV conversation = DdeConnect(instance, service, topic, nullptr);
  std::string command = "[DocOpen(\"C:" + document + "\")]";
  for (char& c : command) c = c == '/' ? '\\' : c;
  const bool done = conversation != nullptr &&
                    DdeClientTransaction(reinterpret_cast<LPBYTE>(command.data()),
                                         static_cast<DWORD>(command.size() + 1), conversation,
                                         nullptr, CF_TEXT, XTYP_EXECUTE, 5000, nullptr) != nullptr;
  DdeDisconnect(conversation);
  DdeUninitialize(instance);
  return done;
}

// With few descriptors and a crowd of connections that never say anything, the bridge
// still serves a help request, ends when idle, and does not spin meanwhile.
TEST(ZkPdfView, ServesAHelpRequestPastASilentCrowdAndEndsWhenIdle) {
  constexpr long GenerousCpuMilliseconds = 1500;  // spinning, it would use all of its seconds
  const struct {
    rlim_t descriptors;
    int silent;
  } cases[] = {{16, 100}, {24, 300}, {64, 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE("descriptors " + std::to_string(c.descriptors) + ", silent " +
                 std::to_string(c.silent));
    Desk desk;
    desk.enter();
    Bridge bridge({}, c.descriptors);
    const std::string socket = awaitService();
    ASSERT_FALSE(socket.empty()) << "the bridge does not listen";
    const std::vector<int> silent = silentConnections(socket, c.silent);
    EXPECT_FALSE(silent.empty());
    EXPECT_TRUE(requestHelp(desk.path("docs/Handbuch.pdf")));
    const std::string viewer = desk.viewerArguments();
    const BridgeRun run = bridge.end(20s);  // the silent connections are still open
    EXPECT_EQ(viewer, desk.path("docs/Handbuch.pdf") + "\n") << run.errors;
    EXPECT_EQ(run.status, 0) << "it did not end when idle: " << run.errors;
    EXPECT_LT(run.cpuMilliseconds, GenerousCpuMilliseconds);
    for (int fd : silent) close(fd);
  }
}

// What zkpdfview says when it cannot do its work: in German, naming what is in its way.
TEST(ZkPdfView, SaysInGermanWhyItCannotServe) {
  const std::string fixed = "zentik-" + std::to_string(geteuid());
  const struct {
    std::vector<std::string> arguments;
    bool runtimeInTheWay;  // no XDG_RUNTIME_DIR, the fallback taken, no safe record
    int status;
    std::vector<std::string> said;  // parts of standard error, UTF-8
  } cases[] = {
      {{""}, false, 1, {"zkpdfview: Kein Dokument angegeben: der Pfad ist leer.\n"}},
      {{"\\\\server\\share\\a.pdf"}, false, 1, {"ist kein Pfad auf diesem Rechner"}},
      {{"a", "b"}, false, 1, {"Aufruf: zkpdfview [PDF-Datei]\n"}},
      {{},
       true,
       1,
       {"zkpdfview: DDE-Dienst nicht verf\xC3\xBCgbar: Kein privates Laufzeitverzeichnis: ", fixed,
        geteuid() == 0 ? "nobody (UID 65534)" : "(Rechte 0777)", "XDG_RUNTIME_DIR"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "(serve)" : c.arguments[0]);
    Desk desk;
    desk.enter();
    if (c.runtimeInTheWay) {
      unsetenv("XDG_RUNTIME_DIR");
      unsetenv("HOME");
      setenv("TMPDIR", desk.path("tmp").c_str(), 1);
      std::filesystem::create_directories(desk.path("tmp/" + fixed));
      if (chown(desk.path("tmp/" + fixed).c_str(), Nobody, Nobody) != 0) {
        chmod(desk.path("tmp/" + fixed).c_str(), 0777);
      }
    }
    Bridge bridge(c.arguments, 0);
    const BridgeRun run = bridge.end(20s);
    EXPECT_EQ(run.status, c.status);
    for (const std::string& part : c.said) {
      EXPECT_NE(run.errors.find(part), std::string::npos) << part << " in " << run.errors;
    }
    EXPECT_EQ(run.errors.find("not private"), std::string::npos) << run.errors;
  }
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "Aufruf: zkpdfview_hostile <zkpdfview>\n");
    return 2;
  }
  program = argv[1];
  return RUN_ALL_TESTS();
}
