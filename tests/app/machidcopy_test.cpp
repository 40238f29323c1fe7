/*
 * Tests the --copy path of runMachIdCommand. When there is an ID, its line goes to standard output
 * first. The copy is then tried on the display route of a ClipboardRoutes, and failing that as a
 * terminal escape sequence appended to the output. terminalClipboardSequence builds that sequence:
 * it Base64-encodes the text, and under screen it splits the result into pass-through pieces.
 * FakeRoutes stands in for the routes and records display copies, while the fixture's
 * FakeMachineFacts supplies the adapter and volume the ID comes from.
 */
#include "app/machidcmd.h"
#include "app/terminalclipboard.h"

#include "fake_machine_facts.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

// Every plain sequence is this OSC 52 prefix, then the Base64 text, then the BEL of Bel, as the
// first test requires.
const std::string Osc = "\x1B]52;c;";
const std::string Bel = "\x07";
// Under screen each piece of the plain sequence sits between these two; the screen test takes them
// apart again by these markers.
const std::string DcsStart = "\x1BP";
const std::string DcsEnd = "\x1B\\";

// Converts to and from String, so the tests compare std::string.
std::string sequence(const std::string& text, TerminalMultiplexer between) {
  return terminalClipboardSequence(String(text.c_str()), between).c_str();
}

TEST(TerminalClipboardSequence, CarriesTheTextInBase64) {
  struct Case {
    std::string text;
    std::string base64;
  };
  // Covers each padding case: one byte gives two '=' (YQ==), two bytes give one, three give none.
  // The high bytes of the last case bring '/' and '+' into the output.
  const Case cases[] = {
      {"", ""},
      {"a", "YQ=="},
      {"ab", "YWI="},
      {"abc", "YWJj"},
      {"25E1AFF-120000000\n", "MjVFMUFGRi0xMjAwMDAwMDAK"},
      {"\xFC\xFF\x80?>", "/P+APz4="},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sequence(c.text, TerminalMultiplexer::None), Osc + c.base64 + Bel) << c.base64;
  }
}

TEST(TerminalClipboardSequence, ScreenGetsItInPassThroughPiecesThatJoinToTheSequence) {
  // 18 bytes encode to 24 Base64 characters, plus 8 for prefix and BEL, which is 32 and fits one
  // piece. 600 bytes give 800 + 8 = 808, which needs two pieces of at most 512.
  for (std::size_t length : {18u, 600u}) {
    const std::string text(length, 'x');
    const std::string plain = sequence(text, TerminalMultiplexer::None);
    const std::string wrapped = sequence(text, TerminalMultiplexer::Screen);
    std::string joined;
    std::size_t pieces = 0;
    for (std::size_t at = 0; at < wrapped.size(); ++pieces) {
      ASSERT_EQ(wrapped.compare(at, 2, DcsStart), 0) << "piece " << pieces << " of " << length;
      const std::size_t end = wrapped.find(DcsEnd, at + 2);
      ASSERT_NE(end, std::string::npos);
      // The limit is checked per piece, between the DCS start and its terminator.
      ASSERT_LE(end - at - 2, 512u) << "screen drops longer pass-through strings";
      joined += wrapped.substr(at + 2, end - at - 2);
      at = end + 2;
    }
    // Stripping the wrappers must give back exactly the plain sequence, byte for byte.
    EXPECT_EQ(joined, plain);
    EXPECT_EQ(pieces, length < 100 ? 1u : 2u);
  }
}

// The display route succeeds only when display is set. Otherwise it fails with the reason that the
// expected error text repeats. displayCalls counts attempts even when they fail.
class FakeRoutes final : public ClipboardRoutes {
 public:
  bool display = false;
  bool terminal = false;
  bool screen = false;
  int displayCalls = 0;
  std::string displayText;

  bool copyToDisplay(const String& text, String& why) override {
    ++displayCalls;
    if (!display) {
      why = "Kein Bildschirm.";
      return false;
    }
    displayText = text.c_str();
    return true;
  }
  bool outputIsTerminal() override { return terminal; }
  bool insideScreen() override { return screen; }
};

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

Outcome run(std::initializer_list<const char*> args, FakeRoutes& routes) {
  StringArray arguments;
  for (const char* arg : args) arguments.append(arg);
  String out, err;
  int code = runMachIdCommand(arguments, out, err, routes);
  return {code, out.c_str(), err.c_str()};
}

class ZkMachIdCopy : public ::testing::Test {
 protected:
  ZkMachIdCopy() {
    facts.list = {makeAdapter("eth0", 2, true, {0x02, 0x00, 0x5E, 0x10, 0x0A, 0xFF})};
    // 8 sectors per cluster times 15000000 clusters is 120000000, the number after the dash in id.
    facts.setVolume(8, 15000000);
  }
  FakeMachineFacts facts;
  const std::string id = "25E1AFF-120000000";
};

TEST_F(ZkMachIdCopy, TakesTheDisplayThenTheTerminalAndSaysWhenNeitherIsThere) {
  struct Case {
    const char* what;
    bool display, terminal, screen;
    int code;
    std::string outAfterId;
    std::string err;
  };
  // The ID is copied together with its line end, so the sequence carries id plus "\n".
  const std::string seq = sequence(id + "\n", TerminalMultiplexer::None);
  // The first case has a terminal too, yet nothing follows the ID, so the display is preferred.
  // When both routes fail, the error joins the display's reason with the terminal one.
  const Case cases[] = {
      {"display", true, true, false, MachIdExitOk, "", ""},
      {"terminal", false, true, false, MachIdExitOk, seq, ""},
      {"terminal in screen", false, true, true, MachIdExitOk,
       sequence(id + "\n", TerminalMultiplexer::Screen), ""},
      {"neither", false, false, false, MachIdExitNotCopied, "",
       "Fehler: beim Kopieren der Maschinenkennung " + id +
           " in die Zwischenablage.\nKein Bildschirm.\nDie Ausgabe geht in kein Terminal, das "
           "die Kennung in seine Zwischenablage legen k\xF6nnte.\n"},
  };
  for (const Case& c : cases) {
    FakeRoutes routes;
    routes.display = c.display;
    routes.terminal = c.terminal;
    routes.screen = c.screen;
    Outcome r = run({"--copy"}, routes);
    EXPECT_EQ(r.code, c.code) << c.what;
    EXPECT_EQ(r.out, id + "\n" + c.outAfterId) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(routes.displayText, c.display ? id + "\n" : "") << c.what;
  }
}

TEST_F(ZkMachIdCopy, CopiesOnlyWhenAskedAndOnlyAnId) {
  FakeRoutes routes;
  routes.display = true;
  // The run without --copy, the usage error and --help must all leave the display untried.
  EXPECT_EQ(run({}, routes).code, MachIdExitOk);
  EXPECT_EQ(run({"--copy", "--bogus"}, routes).code, MachIdExitUsage);
  EXPECT_EQ(run({"--copy", "--help"}, routes).code, MachIdExitOk);
  EXPECT_EQ(routes.displayCalls, 0);

  Outcome explained = run({"--explain", "--copy"}, routes);
  EXPECT_EQ(explained.code, MachIdExitOk);
  EXPECT_NE(explained.out.find("Maschinenkennung: " + id), std::string::npos);
  // With --explain the output holds the explanation, but only the ID line is copied.
  EXPECT_EQ(routes.displayText, id + "\n");

  // The test expects that with the empty facts object none alive there is no ID: exit
  // MachIdExitNoId, no output and no copy attempt.
  FakeMachineFacts none;
  FakeRoutes untouched;
  untouched.terminal = true;
  Outcome empty = run({"--copy"}, untouched);
  EXPECT_EQ(empty.code, MachIdExitNoId);
  EXPECT_EQ(empty.out, "");
  EXPECT_EQ(untouched.displayCalls, 0);
}

TEST(ZkMachIdHelp, ExplainsTheCopyAndItsExitCode) {
  FakeRoutes routes;
  Outcome r = run({"--help"}, routes);
  for (const char* part : {"--copy", "OSC 52", "set-clipboard on", "3 wenn --copy"}) {
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
  }
}

}  // namespace
