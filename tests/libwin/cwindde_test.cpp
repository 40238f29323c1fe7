// The documentation viewer over DDE: the viewer table, the start and the polls, the command
// texts, the help chain, and the process-wide registration, against test DDE servers.
#include "libwin/cwinddeacrobatpdf.h"

#include "scratchdir.h"
#include "ddetestserver.h"
#include "layer/clock.h"
#include "layer/regstore.h"
#include "libcfg/cquodbas.h"
#include "libsys/csysostream.h"
#include "libwin/cwinhelp.h"
#include "libwin/cwinwindow.h"
#include "scopedenv.h"
#include "win32/directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using Answer = DdeServerHandler::Answer;
constexpr int Never = 1000000;  // refused opens of a server that never answers

// The commands a server received, each checked for its terminating zero.
std::vector<std::string> sent(const TestDdeServer& server) {
  std::vector<std::string> texts;
  for (const std::string& command : server.commands()) {
    EXPECT_TRUE(!command.empty() && command.back() == '\0') << command;
    texts.push_back(command.substr(0, command.size() - 1));
  }
  return texts;
}

std::string regText(const std::string& windowsPath) {
  std::string escaped;
  for (char c : windowsPath) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return escaped;
}

// What the error stream was given, one "[...]" per message.
class ErrorCapture : public CSysOStream {
 public:
  ErrorCapture() { errStream.setTarget(this); }
  ~ErrorCapture() override { errStream.setTarget(nullptr); }
  bool put(char c) override {
    if (c == '\n') {
      texts += "[" + line + "]";
      line.clear();
    } else {
      line += c;
    }
    return true;
  }
  std::string texts;
  std::string line;
};

class HelpChainTest : public ::testing::Test {
 protected:
  HelpChainTest() {
    setRegistryStoreDirectories(scratch.host("reg").c_str(), scratch.host("machine").c_str());
    setSleepOverride([this](std::uint32_t milliseconds) { sleeps.push_back(milliseconds); });
    CQuodBas::resetInstance();
  }
  ~HelpChainTest() override {
    setSleepOverride(nullptr);
    setRegistryStoreDirectories(nullptr, nullptr);
    CQuodBas::resetInstance();
  }

  // Registers program (a Windows path) as the program for PDF files.
  void registerPdfProgram(const std::string& program) {
    scratch.write("reg/pdf.reg",
                  "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\.pdf]\r\n@=\"Test.Pdf\"\r\n\r\n"
                  "[HKEY_CLASSES_ROOT\\Test.Pdf\\Shell\\open\\command]\r\n@=\"\\\"" +
                      regText(program) + "\\\" \\\"%1\\\"\"\r\n");
  }
  // A program at below that writes its arguments into the file "started"; its Windows path.
  std::string standIn(const std::string& below) {
    scratch.write(below, "#!/bin/sh\necho \"$@\" >> '" + scratch.host("started") + "'\n");
    chmod(scratch.host(below).c_str(), 0755);
    return scratch.windows(below);
  }
  // The arguments the stand-in was started with, waiting for it for a while.
  std::string startedWith() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string text;
    while ((text = scratch.read("started")).empty() &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return text;
  }

  ScratchDir scratch;
  ScopedEnv runtime{"XDG_RUNTIME_DIR", scratch.host().c_str()};
  ScopedEnv noInstallation{"ZENTIKDIR", nullptr};
  ScopedEnv noZentik{"ZENTIK", nullptr};
  ScopedEnv noQuodran{"QUODRAN", nullptr};
  ErrorCapture errors;
  std::vector<std::uint32_t> sleeps;
};

TEST_F(HelpChainTest, AcrobatServicesAreTriedInOrderAndGetTheCommands) {
  registerPdfProgram("c:\\Programme\\Adobe\\AcroRd32.exe");
  DdeOpenLog log;
  std::vector<std::unique_ptr<TestDdeServer>> refusing;
  for (const char* service : {"acroviewR11", "acroviewA11", "acroviewR10", "acroviewA10"}) {
    refusing.push_back(
        std::make_unique<TestDdeServer>(service, "control", Answer::Accept, Never, &log));
  }
  struct Case {
    const char* destination;
    const char* goTo;
  } cases[] = {{"Kap_2", "[DocGoToNameDest(c:\\Doku\\Hand_buch.pdf,Kap5F2)]"},
               {"_Start", "[DocGoToNameDest(c:\\Doku\\Hand_buch.pdf,ZK5FStart)]"}};
  for (const Case& c : cases) {
    TestDdeServer acrobat("acroview", "control", Answer::Accept, 0, &log);
    EXPECT_TRUE(showPdf("c:\\Doku\\Hand_buch.pdf", c.destination, ""));
    EXPECT_EQ(sent(acrobat),
              (std::vector<std::string>{"[DocClose(c:\\Doku\\Hand_buch.pdf)]",
                                        "[DocOpen(c:\\Doku\\Hand_buch.pdf)]", c.goTo}));
  }
  EXPECT_EQ(log.services(),
            (std::vector<std::string>{"acroviewR11", "acroviewA11", "acroviewR10", "acroviewA10",
                                      "acroview", "acroviewR11", "acroviewA11", "acroviewR10",
                                      "acroviewA10", "acroview"}));
  EXPECT_TRUE(sleeps.empty());
  EXPECT_EQ(errors.texts + errors.line, "");
  EXPECT_EQ(CWinDde::livingObjects(), 0);
  EXPECT_EQ(CWinDde::instance(), 0u);
}

TEST_F(HelpChainTest, SumatraInToolsIsStartedFirstAndPolledTenTimes) {
  registerPdfProgram("c:\\Programme\\Adobe\\AcroRd32.exe");
  standIn("extProg/Tools/sumatrapdf.exe");
  const std::string extProg = scratch.windows("extProg");
  struct Case {
    int refusedOpens;  // the first try and then one per pass
    std::size_t sleeps;
    bool sumatraShows;
  } cases[] = {{4, 3, true}, {Never, 10, false}};
  for (const Case& c : cases) {
    sleeps.clear();
    scratch.write("started", "");
    TestDdeServer sumatra("SUMATRA", "control", Answer::Accept, c.refusedOpens);
    TestDdeServer acrobat("acroview", "control", Answer::Accept);
    EXPECT_TRUE(showPdf("c:\\Doku\\a.pdf", "Kap_2", extProg.c_str()));
    EXPECT_EQ(startedWith(), "-reuse-instance\n");
    EXPECT_EQ(sleeps, std::vector<std::uint32_t>(c.sleeps, 400));
    const std::vector<std::string> sumatraCommands{
        "[Open(\"c:\\Doku\\a.pdf\",0,1,0)]", "[GotoNamedDest(\"c:\\Doku\\a.pdf\",\"Kap5F2\")]"};
    EXPECT_EQ(sent(sumatra), c.sumatraShows ? sumatraCommands : std::vector<std::string>{});
    // A started viewer that never answers shows nothing: the registered one takes over.
    EXPECT_EQ(sent(acrobat).size(), c.sumatraShows ? 0u : 3u);
    if (!c.sumatraShows) {
      EXPECT_EQ(sumatra.openAttempts(), 11);
    }
  }
}

TEST_F(HelpChainTest, GsViewAndFoxitGetNoGoTo) {
  struct Case {
    const char* program;
    const char* service;
    const char* topic;
    std::vector<std::string> commands;
  } cases[] = {{"c:\\gs\\GSVIEW32.EXE",
                "GSView",
                "GSView",
                {"[DocClose(c:\\d\\a.pdf)]", "[FileOpen(\"c:\\d\\a.pdf\")]"}},
               {"c:\\fx\\FoxitReader.exe",
                "Foxit Reader",
                "System",
                {"[close(\"c:\\d\\a.pdf\")]", "[open(\"c:\\d\\a.pdf\",,true)]"}}};
  for (const Case& c : cases) {
    registerPdfProgram(c.program);
    TestDdeServer viewer(c.service, c.topic, Answer::Accept);
    EXPECT_TRUE(showPdf("c:\\d\\a.pdf", "Kap_2", ""));
    EXPECT_EQ(sent(viewer), c.commands) << c.program;
  }
}

TEST_F(HelpChainTest, FailuresAreToldWithTheirTwoTexts) {
  struct Case {
    bool registered;
    const char* boxes;
  } cases[] = {
      {false,
       "[Fehler: keine PDF runtime gefunden][Fehler: kann Acrobat-DDE-Verbindung nicht \xF6"
       "ffnen]"},
      {true,
       "[Fehler: kann Acrobat-DDE-Verbindung nicht \xF6"
       "ffnen]"}};
  for (const Case& c : cases) {
    errors.texts.clear();
    std::remove(scratch.host("reg/pdf.reg").c_str());
    if (c.registered) registerPdfProgram(scratch.windows("missing\\AcroRd32.exe"));
    EXPECT_FALSE(showPdf("c:\\d\\a.pdf", "Kap_2", ""));
    EXPECT_EQ(errors.texts, c.boxes);
  }
}

TEST(DdeCommandText, ValuesThatWouldEndTheCommandAreRefused) {
  struct Case {
    const char* commandTemplate;
    const char* path;
    const char* destination;
    const char* command;  // null: refused
  } cases[] = {
      {"[DocGoToNameDest(%1,%2)]", "c:\\Handbuch%202019.pdf", "Kap_2",
       "[DocGoToNameDest(c:\\Handbuch%202019.pdf,Kap5F2)]"},
      {"[DocOpen(%1)]", "c:\\a (neu).pdf", "", nullptr},
      {"[DocGoToNameDest(%1,%2)]", "c:\\a.pdf", "x,y", nullptr},
      {"[Open(\"%1\",0,1,0)]", "c:\\a (neu), 2.pdf", "", "[Open(\"c:\\a (neu), 2.pdf\",0,1,0)]"},
      {"[Open(\"%1\",0,1,0)]", "c:\\a\".pdf", "", nullptr},
      {"[GotoNamedDest(\"%1\",\"%2\")]", "c:\\a.pdf", "K]ap", nullptr},
      {"[FileOpen(\"%1\")]", "c:\\a].pdf", "", nullptr},
  };
  for (const Case& c : cases) {
    String command;
    const bool filled =
        CWinDdeAcrobatPdf::fillTemplate(c.commandTemplate, c.path, c.destination, command);
    EXPECT_EQ(filled, c.command != nullptr) << c.commandTemplate << " " << c.path;
    if (filled) {
      EXPECT_STREQ(command.c_str(), c.command);
    }
  }
}

TEST_F(HelpChainTest, ARefusedValueIsNotSent) {
  registerPdfProgram("c:\\x\\AcroRd32.exe");
  TestDdeServer acrobat("acroview", "control", Answer::Accept);
  EXPECT_TRUE(showPdf("c:\\d\\a.pdf", "Kap)2", ""));
  EXPECT_EQ(sent(acrobat),
            (std::vector<std::string>{"[DocClose(c:\\d\\a.pdf)]", "[DocOpen(c:\\d\\a.pdf)]"}));
}

TEST_F(HelpChainTest, OnHelpFindsTheDocument) {
  registerPdfProgram("c:\\x\\AcroRd32.exe");
  scratch.write("work/Zentik/ZKDocu/Handbuch.pdf", "%PDF");
  // An extProg below the current directory is never run, even with a viewer in it.
  standIn("work/Zentik/extProg/Tools/sumatrapdf.exe");
  const std::string before = std::filesystem::current_path();
  std::filesystem::current_path(scratch.host("work"));
  struct Case {
    const char* name;
    std::string pdf;
  } cases[] = {{"Handbuch", scratch.windows("work/Zentik/ZKDocu/Handbuch.pdf")},
               {"d:\\Doku\\Handbuch.PDF", "d:\\Doku\\Handbuch.PDF"},
               {"Doku\\Handbuch", "Doku\\Handbuch"}};
  for (const Case& c : cases) {
    TestDdeServer acrobat("acroview", "control", Answer::Accept);
    CWinWindow dialog;
    onHelp(dialog, c.name, "Kap_2");
    EXPECT_TRUE(dialog.isHelpShown());
    const std::vector<std::string> commands = sent(acrobat);
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[1], "[DocOpen(" + c.pdf + ")]") << c.name;
  }
  std::filesystem::current_path(before);
  EXPECT_EQ(scratch.read("started"), "");
}

// A client that records the callbacks it is handed.
class RecordingClient : public CWinDdeClient {
 public:
  HDDEDATA handleCallback(UINT type, UINT, HCONV handle, HSZ, HSZ, HDDEDATA, ULONG_PTR,
                          ULONG_PTR) override {
    seen.emplace_back(type, handle);
    return nullptr;
  }
  std::vector<std::pair<UINT, HCONV>> seen;
};

TEST_F(HelpChainTest, TenSlotsTheCountAndTheCallback) {
  TestDdeServer first("one", "control", Answer::Accept);
  auto second = std::make_unique<TestDdeServer>("two", "control", Answer::Accept);
  {
    RecordingClient a, b;
    ASSERT_TRUE(a.connect("one", "control"));
    ASSERT_TRUE(b.connect("two", "control"));
    std::vector<std::unique_ptr<CWinDde>> more;
    for (int i = 0; i < 9; ++i) more.push_back(std::make_unique<CWinDde>());
    EXPECT_TRUE(more[7]->isRegistered());
    EXPECT_FALSE(more[8]->isRegistered());
    EXPECT_EQ(CWinDde::livingObjects(), 11);
    more.pop_back();  // the one without a slot frees none
    auto late = std::make_unique<CWinDde>();
    EXPECT_FALSE(late->isRegistered());
    late.reset();
    more.clear();
    EXPECT_EQ(CWinDde::livingObjects(), 2);

    second.reset();
    EXPECT_FALSE(b.execute("[x]"));
    EXPECT_TRUE(a.seen.empty());
    EXPECT_EQ(b.seen,
              (std::vector<std::pair<UINT, HCONV>>{{XTYP_DISCONNECT, b.conversationHandle()}}));
    EXPECT_NE(CWinDde::instance(), 0u);
  }
  EXPECT_EQ(CWinDde::instance(), 0u);
}

}  // namespace
