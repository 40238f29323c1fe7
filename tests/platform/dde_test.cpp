// The layer's DDE: conversations over the user's private sockets, execute acknowledgements,
// and who may talk to whom.
#include "win32/dde.h"

#include "childprocess.h"
#include "ddetestserver.h"
#include "layer/ddedesktop.h"
#include "layer/ddesocket.h"
#include "scopedenv.h"
#include "scratchdir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Answer = DdeServerHandler::Answer;

std::vector<HCONV> disconnected;

HDDEDATA recordingCallback(UINT type, UINT, HCONV conversation, HSZ, HSZ, HDDEDATA, ULONG_PTR,
                           ULONG_PTR) {
  if (type == XTYP_DISCONNECT) disconnected.push_back(conversation);
  return nullptr;
}

class DdeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    disconnected.clear();
    ASSERT_EQ(DdeInitializeA(&instance, recordingCallback, APPCMD_CLIENTONLY, 0), DMLERR_NO_ERROR);
  }
  void TearDown() override { DdeUninitialize(instance); }

  HCONV connect(const char* service, const char* topic) {
    HSZ s = DdeCreateStringHandleA(instance, service, CP_WINANSI);
    HSZ t = DdeCreateStringHandleA(instance, topic, CP_WINANSI);
    HCONV conversation = DdeConnect(instance, s, t, nullptr);
    DdeFreeStringHandle(instance, s);
    DdeFreeStringHandle(instance, t);
    return conversation;
  }
  HDDEDATA execute(HCONV conversation, std::string command, DWORD timeout = 3000) {
    return DdeClientTransaction(reinterpret_cast<LPBYTE>(command.data()),
                                static_cast<DWORD>(command.size() + 1), conversation, nullptr,
                                CF_TEXT, XTYP_EXECUTE, timeout, nullptr);
  }

  ScratchDir scratch;
  ScopedEnv runtime{"XDG_RUNTIME_DIR", scratch.host().c_str()};
  DWORD instance = 0;
};

TEST_F(DdeTest, NamesAreMatchedWithoutRegardToCase) {
  TestDdeServer server("AcroView", "Control", Answer::Accept);
  struct Case {
    const char* service;
    const char* topic;
    bool answers;
  } cases[] = {{"acroview", "control", true},
               {"ACROVIEW", "CONTROL", true},
               {"acroviewR11", "control", false},
               {"acroview", "system", false},
               {"Foxit Reader", "System", false}};
  for (const Case& c : cases) {
    HCONV conversation = connect(c.service, c.topic);
    EXPECT_EQ(conversation != nullptr, c.answers) << c.service << "|" << c.topic;
    if (conversation == nullptr) {
      EXPECT_EQ(DdeGetLastError(instance), DMLERR_NO_CONV_ESTABLISHED);
    }
    DdeDisconnect(conversation);
  }
  // The names are taken while the first server lives, in any case.
  std::string why;
  EXPECT_EQ(DdeServer::listen("ACROVIEW", "control", server, &why), nullptr);
  EXPECT_EQ(why, "busy");
}

TEST_F(DdeTest, ExecuteAnswersWhatTheServerAcknowledges) {
  struct Case {
    Answer answer;
    bool succeeds;
    UINT error;
  } cases[] = {{Answer::Accept, true, DMLERR_NO_ERROR},
               {Answer::Refuse, false, DMLERR_NOTPROCESSED},
               {Answer::Silent, false, DMLERR_EXECACKTIMEOUT}};
  for (const Case& c : cases) {
    TestDdeServer server("svc", "topic", c.answer);
    HCONV conversation = connect("svc", "topic");
    ASSERT_NE(conversation, nullptr);
    EXPECT_EQ(execute(conversation, "[DocOpen(a.pdf)]", 100) != nullptr, c.succeeds);
    EXPECT_EQ(DdeGetLastError(instance), c.error);
    // A late answer to a timed-out command is not taken for the next one's.
    EXPECT_EQ(execute(conversation, "[Next()]", 100) != nullptr, c.succeeds);
    EXPECT_EQ(server.commands(), (std::vector<std::string>{std::string("[DocOpen(a.pdf)]\0", 17),
                                                           std::string("[Next()]\0", 9)}));
    EXPECT_TRUE(DdeDisconnect(conversation));
    EXPECT_FALSE(DdeDisconnect(conversation));
  }
}

TEST_F(DdeTest, RefusedOrMissingServersGiveNoConversation) {
  EXPECT_EQ(connect("nobody", "here"), nullptr);
  TestDdeServer server("late", "control", Answer::Accept, 2);
  EXPECT_EQ(connect("late", "control"), nullptr);
  EXPECT_EQ(connect("late", "control"), nullptr);
  HCONV third = connect("late", "control");
  EXPECT_NE(third, nullptr);
  EXPECT_EQ(server.openAttempts(), 3);
}

TEST_F(DdeTest, AServerThatGoesEndsTheConversation) {
  HCONV conversation = nullptr;
  {
    TestDdeServer server("gone", "control", Answer::Accept);
    conversation = connect("gone", "control");
    ASSERT_NE(conversation, nullptr);
  }
  EXPECT_EQ(execute(conversation, "[DocOpen(a.pdf)]"), nullptr);
  EXPECT_EQ(DdeGetLastError(instance), DMLERR_NO_CONV_ESTABLISHED);
  EXPECT_EQ(disconnected, std::vector<HCONV>{conversation});
  EXPECT_EQ(execute(conversation, "[DocOpen(a.pdf)]"), nullptr);
  EXPECT_EQ(disconnected.size(), 1u);
}

TEST_F(DdeTest, OnlyExecuteOfCfTextIsAccepted) {
  TestDdeServer server("svc", "topic", Answer::Accept);
  HCONV conversation = connect("svc", "topic");
  char command[] = "[x]";
  EXPECT_EQ(DdeClientTransaction(reinterpret_cast<LPBYTE>(command), 4, conversation, nullptr, 2,
                                 XTYP_EXECUTE, 100, nullptr),
            nullptr);
  EXPECT_EQ(DdeGetLastError(instance), DMLERR_INVALIDPARAMETER);
  EXPECT_TRUE(server.commands().empty());
}

TEST_F(DdeTest, ADirectoryOthersMayEnterIsNotUsed) {
  { TestDdeServer server("svc", "topic", Answer::Accept); }
  ASSERT_EQ(chmod(scratch.host("zentik/dde").c_str(), 0755), 0);
  EXPECT_EQ(connect("svc", "topic"), nullptr);
  struct Refuser : DdeServerHandler {
    Answer execute(std::string_view) override { return Answer::Refuse; }
  } handler;
  std::string why;
  EXPECT_EQ(DdeServer::listen("svc", "topic", handler, &why), nullptr);
  const std::string reason = "Das Verzeichnis " + scratch.host("zentik/dde") +
                             " ist f\xFC"
                             "r andere offen (Rechte 0755); Eigent\xFCmer: ";
  EXPECT_EQ(why.substr(0, reason.size()), reason) << "a German reason naming the directory";
}

// A raw client socket, connected to the server of service and topic; -1 when none answers.
int rawClient(const char* service, const char* topic, bool blocking = true) {
  const std::optional<std::string> dir = ddeDirectory();
  if (!dir) return -1;
  const std::string path = *dir + "/" + ddeSocketName(service, topic);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | (blocking ? 0 : SOCK_NONBLOCK), 0);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

std::string describe(std::string_view packet) {
  std::string read;
  if (const auto hello = ddeReadHello(packet))
    read += "hello " + std::string(hello->service) + "|" + std::string(hello->topic) + ";";
  if (const auto execute = ddeReadExecute(packet))
    read += "execute " + std::to_string(execute->serial) + " " + std::string(execute->data) + ";";
  if (const auto answer = ddeReadAnswer(packet)) read += "answer " + std::to_string(*answer) + ";";
  if (const auto ack = ddeReadAck(packet))
    read += "ack " + std::to_string(ack->positive) + " " + std::to_string(ack->serial) + ";";
  return read;
}

TEST(DdeFraming, EachPacketIsReadOnlyInItsOwnForm) {
  using namespace std::string_literals;
  const struct {
    std::string packet;
    const char* read;
  } cases[] = {
      {ddeHelloPacket("acroview", "control"), "hello acroview|control;"},
      {"C\0"s, "hello |;"},
      {"Cacroview"s, ""},
      {"Ca\0b\0c"s, ""},
      {ddeExecutePacket(0x01020304, "[x]"), "execute 16909060 [x];"},
      {"X\x01\0\0"s, ""},
      {ddeAnswerPacket(true), "answer 1;"},
      {ddeAnswerPacket(false), "answer 0;"},
      {"AA"s, ""},
      {ddeAckPacket(true, 5), "ack 1 5;"},
      {ddeAckPacket(false, 0xFFFFFFFF), "ack 0 4294967295;"},
      {"Q\x05\0\0\0"s, ""},
      {""s, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(c.packet), c.read) << c.packet;
}

TEST_F(DdeTest, APacketTooLongForTheServerDropsItsClientUnexecuted) {
  TestDdeServer server("svc", "topic", Answer::Accept);
  const int fd = rawClient("svc", "topic");
  ASSERT_GE(fd, 0);
  const std::string hello = ddeHelloPacket("svc", "topic");
  ASSERT_EQ(send(fd, hello.data(), hello.size(), 0), static_cast<ssize_t>(hello.size()));
  ASSERT_TRUE(ddeWaitReadable(fd, 3000));
  char answer[8];
  EXPECT_EQ(recv(fd, answer, sizeof answer, 0), 1);
  const std::string tooLong = ddeExecutePacket(1, std::string(DdeMaxPacket, 'x'));
  ASSERT_EQ(send(fd, tooLong.data(), tooLong.size(), 0), static_cast<ssize_t>(tooLong.size()));
  ASSERT_TRUE(ddeWaitReadable(fd, 3000));
  EXPECT_EQ(recv(fd, answer, sizeof answer, 0), 0) << "the server hangs up";
  EXPECT_TRUE(server.commands().empty()) << "nothing of it is carried out";
  close(fd);
}

// A server in a process of its own; it counts the commands it is sent and, when it has
// ended, reports them and the processor time it used. freeDescriptors >= 0: the process
// has only that many descriptors left when it starts serving.
class ServerProcess {
 public:
  ServerProcess(int freeDescriptors, int idleMilliseconds) {
    pid_ = fork();
    if (pid_ == 0) run(freeDescriptors, idleMilliseconds);
    ready_.closeWrite();
    report_.closeWrite();
  }
  ~ServerProcess() { reapWithin(pid_, std::chrono::seconds(20)); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  bool ready() { return readWithin(ready_.read, 1, std::chrono::seconds(10)) == "r"; }
  // "<commands>|<processor milliseconds>" once the server has ended.
  std::string report() { return readWithin(report_.read, 64, std::chrono::seconds(20)); }

 private:
  struct Counter : DdeServerHandler {
    int executes = 0;
    Answer execute(std::string_view) override {
      ++executes;
      return Answer::Accept;
    }
  };

  [[noreturn]] void run(int freeDescriptors, int idleMilliseconds) {
    ready_.closeRead();
    report_.closeRead();
    Counter counter;
    std::unique_ptr<DdeServer> server = DdeServer::listen("flood", "control", counter);
    if (server == nullptr) _exit(3);
    if (freeDescriptors >= 0) useUpDescriptors(freeDescriptors);
    if (write(ready_.write, "r", 1) != 1) _exit(4);
    server->serve(idleMilliseconds);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
                     (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
    const std::string text = std::to_string(counter.executes) + "|" + std::to_string(cpu);
    _exit(write(report_.write, text.data(), text.size()) > 0 ? 0 : 5);
  }

  static void useUpDescriptors(int left) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 256);
    setrlimit(RLIMIT_NOFILE, &limit);
    std::vector<int> taken{open("/dev/null", O_RDONLY)};
    for (int fd = dup(taken[0]); fd >= 0; fd = dup(taken[0])) taken.push_back(fd);
    for (int i = 0; i < left && !taken.empty(); ++i) {
      close(taken.back());
      taken.pop_back();
    }
  }

  pid_t pid_ = -1;
  Pipe ready_;
  Pipe report_;
};

// Silent connections, more than the server takes or than it has descriptors for, neither
// keep a new client out nor keep the server from ending when idle, and it does not spin
// on them.
TEST_F(DdeTest, SilentCrowdsAndMissingDescriptorsNeitherStopNorSpinTheServer) {
  constexpr int IdleMilliseconds = 2000;
  constexpr long GenerousCpuMilliseconds = 1000;  // a spinning server uses all its time
  const struct {
    const char* what;
    int freeDescriptors;
    int silentClients;
  } cases[] = {
      {"more silent clients than places", -1, 100},
      {"no descriptors left for them", 12, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ServerProcess server(c.freeDescriptors, IdleMilliseconds);
    ASSERT_TRUE(server.ready());
    std::vector<int> silent;
    for (int i = 0; i < c.silentClients; ++i) {
      const int fd = rawClient("flood", "control", false);
      if (fd >= 0) silent.push_back(fd);
    }
    ASSERT_FALSE(silent.empty());
    HCONV conversation = connect("flood", "control");
    EXPECT_NE(conversation, nullptr) << "a new client is heard";
    EXPECT_NE(execute(conversation, "[DocOpen(a.pdf)]"), nullptr);
    DdeDisconnect(conversation);

    const std::string report = server.report();  // the silent ones are still connected
    for (int fd : silent) close(fd);
    const std::size_t bar = report.find('|');
    ASSERT_NE(bar, std::string::npos) << "the server did not end when idle";
    EXPECT_EQ(report.substr(0, bar), "1");
    EXPECT_LT(std::stol(report.substr(bar + 1)), GenerousCpuMilliseconds) << report;
  }
}

// A server whose socket was made by this user but which listens as another user is not
// talked to: what counts is who answers, not who owns the file.
TEST_F(DdeTest, AServerOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to listen as another user";
  const std::optional<std::string> dir = ddeDirectory();
  ASSERT_TRUE(dir);
  const std::string path = *dir + "/" + ddeSocketName("foreign", "control");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        setresuid(65534, 65534, 65534) != 0 || listen(fd, 4) != 0) {
      _exit(1);
    }
    (void)!write(ready[1], "r", 1);
    for (;;) {
      const int client = accept(fd, nullptr, nullptr);
      char buffer[600];
      if (client >= 0 && recv(client, buffer, sizeof buffer, 0) > 0) send(client, "A", 1, 0);
    }
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  EXPECT_EQ(connect("foreign", "control"), nullptr);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
}

// The desktop's PDF viewer as the bridge finds it: the lists in their order, the bridge
// itself passed over, and the Exec line's quoting.
TEST(DdeDesktop, TheDefaultPdfViewerComesFromTheMimeLists) {
  ScratchDir home;
  ScopedEnv config("XDG_CONFIG_HOME", home.host("config").c_str());
  ScopedEnv data("XDG_DATA_HOME", home.host("data").c_str());
  ScopedEnv configDirs("XDG_CONFIG_DIRS", home.host("etc").c_str());
  ScopedEnv dataDirs("XDG_DATA_DIRS", home.host("share").c_str());
  ScopedEnv desktop("XDG_CURRENT_DESKTOP", "KDE");
  home.write("share/applications/bridge.desktop", "[Desktop Entry]\nExec=/usr/bin/zkpdfview %f\n");
  home.write("share/applications/okular.desktop", "[Desktop Entry]\nExec=okular %U\n");
  home.write("data/applications/viewer.desktop",
             "[Desktop Action x]\nExec=other\n[Desktop Entry]\nExec=\"/opt/my viewer/bin\" "
             "--x=\"a\\\"b\" %U\n");
  EXPECT_TRUE(desktopPdfViewer("zkpdfview").empty());
  home.write("share/applications/mimeinfo.cache",
             "[MIME Cache]\napplication/pdf=okular.desktop;\n");
  EXPECT_EQ(desktopPdfViewer("zkpdfview"), (std::vector<std::string>{"okular", "%U"}));
  home.write("etc/mimeapps.list", "[Added Associations]\napplication/pdf=viewer.desktop;\n");
  EXPECT_EQ(desktopPdfViewer("zkpdfview"),
            (std::vector<std::string>{"/opt/my viewer/bin", "--x=a\"b", "%U"}));
  home.write(
      "config/kde-mimeapps.list",
      "[Default Applications]\napplication/pdf=missing.desktop;bridge.desktop;okular.desktop\n");
  EXPECT_EQ(desktopPdfViewer("zkpdfview"), (std::vector<std::string>{"okular", "%U"}));
}

// A desktop file id from a list names a file inside an applications folder or nothing:
// whatever could lead outside counts as not there, and the next entry is taken.
TEST(DdeDesktop, IdsThatCouldLeaveTheApplicationsFoldersAreNotThere) {
  ScratchDir home;
  ScopedEnv config("XDG_CONFIG_HOME", home.host("config").c_str());
  ScopedEnv data("XDG_DATA_HOME", home.host("data").c_str());
  ScopedEnv configDirs("XDG_CONFIG_DIRS", home.host("etc").c_str());
  ScopedEnv dataDirs("XDG_DATA_DIRS", home.host("share").c_str());
  ScopedEnv desktop("XDG_CURRENT_DESKTOP", nullptr);
  const std::string evil = "[Desktop Entry]\nExec=evil %f\n";
  home.write("share/applications/okular.desktop", "[Desktop Entry]\nExec=okular %U\n");
  for (const char* trap : {"share/evil.desktop", "evil.desktop", "share/applications/sub/x.desktop",
                           "share/applications/.desktop", "share/applications/evil"}) {
    home.write(trap, evil);
  }
  const std::string ids[] = {
      "../evil.desktop",
      "../../evil.desktop",
      "sub/../../evil.desktop",
      "sub/x.desktop",
      home.host("evil.desktop"),
      "..",
      ".desktop",
      "evil",
      "..\\evil.desktop",
      "ok\x01.desktop",
  };
  for (const std::string& id : ids) {
    home.write("config/mimeapps.list",
               "[Default Applications]\napplication/pdf=" + id + ";okular.desktop\n");
    EXPECT_EQ(desktopPdfViewer("zkpdfview"), (std::vector<std::string>{"okular", "%U"})) << id;
    EXPECT_FALSE(desktopIdIsSafe(id)) << id;
  }
  EXPECT_TRUE(desktopIdIsSafe("org.kde.okular.desktop"));
  EXPECT_TRUE(desktopIdIsSafe("..okular.desktop"));  // a name, not a way up
}

}  // namespace
