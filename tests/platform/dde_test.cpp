// The layer's DDE: conversations over the user's private sockets, execute acknowledgements,
// and who may talk to whom.
#include "win32/dde.h"

#include "ddetestserver.h"
#include "layer/ddedesktop.h"
#include "layer/ddesocket.h"
#include "scopedenv.h"
#include "scratchdir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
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
  EXPECT_FALSE(why.empty());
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

}  // namespace
