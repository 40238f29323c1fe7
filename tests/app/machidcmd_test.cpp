/*
 * Tests the zkmachid command by calling runMachIdCommand in this process with injected machine
 * facts. It covers the plain ID on standard output, the --explain report, --help, usage errors,
 * and adapter trees that cannot be read. Each test sets up its facts and then calls run, which
 * never passes them on; the command reads whichever facts are in effect. run returns the exit code
 * and both output strings, which expectInOrder and lastLine then check. The last test swaps the
 * fakes for SystemMachineFacts reading a NetClassTree written to disk.
 */
#include "app/machidcmd.h"

#include "app/getmachid.h"

#include "fake_machine_facts.h"
#include "net_class_tree.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

// Both outputs start as "left over", so a test that expects "" also shows that the command
// replaced what was there.
Outcome run(std::initializer_list<const char*> args) {
  StringArray arguments;
  for (const char* arg : args) arguments.append(arg);
  String out("left over"), err("left over");
  int code = runMachIdCommand(arguments, out, err);
  return {code, out.c_str(), err.c_str()};
}

const char* const NoId = "Fehler: beim Auslesen der Maschinenkennung.\n";

// Every fragment occurs in text, each after the one before.
void expectInOrder(const std::string& text, const std::vector<std::string>& fragments,
                   const char* what) {
  // Each search starts just past the previous match, so fragments must come in order and may not
  // overlap. The ASSERT ends only this helper, not the calling test.
  std::size_t from = 0;
  for (const std::string& fragment : fragments) {
    std::size_t at = text.find(fragment, from);
    ASSERT_NE(at, std::string::npos)
        << what << ": missing or out of order: " << fragment << "\nin:\n"
        << text;
    from = at + fragment.size();
  }
}

// Drops the final character, taken to be the line feed, and returns what follows the last
// remaining line feed. For example, "a\nMaschinenkennung: (leer)\n" gives "Maschinenkennung:
// (leer)", and text of a single line gives that line.
std::string lastLine(const std::string& text) {
  std::string body = text.substr(0, text.size() - 1);
  return body.substr(body.rfind('\n') + 1);
}

}  // namespace

// The MAC part 25E1AFF and the product 8 × 15000000 = 120000000 are joined by a dash, and nothing
// goes to standard error.
TEST(ZkMachId, PrintsTheIdAndALineFeedOnly) {
  FakeMachineFacts facts;
  facts.list = {makeAdapter("eth0", 2, true, {0x02, 0x00, 0x5E, 0x10, 0x0A, 0xFF})};
  facts.setVolume(8, 15000000);
  Outcome r = run({});
  EXPECT_EQ(r.code, MachIdExitOk);
  EXPECT_EQ(r.out, "25E1AFF-120000000\n");
  EXPECT_EQ(r.err, "");
}

// With no adapters and no drive set, the ID is empty. A plain call prints nothing on standard
// output, while --explain still prints its report ending in "(leer)"; both calls give the same
// error.
TEST(ZkMachId, AnEmptyIdIsAnErrorOnStandardError) {
  FakeMachineFacts facts;
  Outcome plain = run({});
  EXPECT_EQ(plain.code, MachIdExitNoId);
  EXPECT_EQ(plain.out, "");
  EXPECT_EQ(plain.err, NoId);

  Outcome explained = run({"--explain"});
  EXPECT_EQ(explained.code, MachIdExitNoId);
  EXPECT_EQ(lastLine(explained.out), "Maschinenkennung: (leer)");
  EXPECT_EQ(explained.err, NoId);
}

TEST(ZkMachId, HelpExplainsBothUses) {
  Outcome r = run({"--help"});
  EXPECT_EQ(r.code, MachIdExitOk);
  expectInOrder(r.out, {"Aufruf: zkmachid", "--explain", "--help", "Exit-Status"}, "help");
  EXPECT_EQ(r.err, "");
  // --help wins over an --explain given before it.
  EXPECT_EQ(run({"--explain", "--help"}).out, r.out);
}

TEST(ZkMachId, BadCallsAreClearErrorsWithExitCode2) {
  struct Case {
    std::initializer_list<const char*> args;
    std::string named;
  };
  const Case cases[] = {
      {{"--bogus"}, "unbekannte Option \"--bogus\""},
      {{"-x"}, "unbekannte Option \"-x\""},
      {{"--explain", "--verbose"}, "unbekannte Option \"--verbose\""},
      {{"eth0"}, "unerwartetes Argument \"eth0\""},
      {{"--\x1b[2J\x9b"}, "unbekannte Option \"--?[2J?\""},
  };
  FakeMachineFacts facts;
  facts.setVolume(8, 1);
  // In the last case the non-printing bytes of the option come out as '?' in the message.
  for (const Case& c : cases) {
    Outcome r = run(c.args);
    EXPECT_EQ(r.code, MachIdExitUsage) << c.named;
    EXPECT_EQ(r.out, "") << c.named;
    expectInOrder(r.err, {c.named, "Aufruf: zkmachid"}, c.named.c_str());
  }
}

// Only the first adapter, eth1, gives the MAC part; each of the others is listed with the reason
// it does not count. odd0's single byte is read with the missing bytes counted as 0.
TEST(ZkMachIdExplain, AdaptersInOrderWithWhatCounts) {
  FakeMachineFacts facts;
  facts.list = {makeAdapter("eth1", 3, true, {0x02, 0x00, 0x5E, 0x10, 0x0A, 0xFF}),
                makeAdapter("docker0", 4, false, {0x0A, 0, 0, 0, 0, 0x0B}),
                makeAdapter("veth7", 9, false, {0x02, 0x00, 0x5E, 0x10, 0x0A, 0xFF}),
                makeAdapter("ib0", 12, false, {0x80, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
                makeAdapter("odd0", 13, false, {0xAB})};
  facts.setVolume(8, 15000000);
  Outcome r = run({"--explain"});
  EXPECT_EQ(r.code, MachIdExitOk);
  expectInOrder(r.out,
                {"1. eth1",
                 "Hardwareadresse: 02:00:5E:10:0A:FF",
                 "Hardware-Ger\xE4t: ja",
                 "Adresstext: 2-0-5E-10-A-FF",
                 "verwendet: MAC-Teil 25E1AFF",
                 "2. docker0",
                 "Hardware-Ger\xE4t: nein",
                 "nicht verwendet (nur der erste Adapter z\xE4hlt)",
                 "3. veth7",
                 "gleiche Adresse wie Adapter 1",
                 "4. ib0",
                 "80:01:02:03:04:05:06:07 (8 Bytes; es z\xE4hlen die ersten sechs)",
                 "Adresstext: 80-1-2-3-4-5",
                 "5. odd0",
                 "AB (1 Bytes; die fehlenden z\xE4hlen als 0)",
                 "Laufwerk c:\\",
                 "Sektoren je Cluster: 8",
                 "Cluster insgesamt: 15000000",
                 "Produkt: 120000000 (passt in 32 Bit)",
                 "120000000 (unver\xE4ndert)",
                 "Maschinenkennung: 25E1AFF-120000000\n"},
                "adapters");
}

TEST(ZkMachIdExplain, EveryDegradedCaseSaysWhyAndEndsWithTheSameId) {
  struct Case {
    const char* what;
    std::vector<AdapterFact> adapters;
    std::optional<VolumeFact> volume;
    // The adapter query that fails: 1 for the size query, 2 for the second query, 0 for none.
    int failingQuery;
    DWORD failWith;
    // The query at which the adapter list grows, as in "adapter appeared"; 0 for none.
    int growingQuery;
    std::vector<std::string> says;
  };
  const auto eth0 = makeAdapter("eth0", 2, true, {0x02, 0x00, 0x5E, 0x10, 0x0A, 0xFF});
  const auto zero = makeAdapter("zero0", 2, true, {0, 0, 0, 0, 0, 0});
  const VolumeFact fine{8, 512, 0, 15000000};
  // 8 × 300000000 = 2400000000 fits in 32 bits, and read as signed it gives 2400000000 -
  // 4294967296 = -1894967296. 8 × 600000000 = 4800000000 keeps only 4800000000 - 4294967296 =
  // 505032704, which is unchanged when read as signed.
  const Case cases[] = {
      {"negative",
       {eth0},
       VolumeFact{8, 512, 0, 300000000},
       0,
       0,
       0,
       {"Produkt: 2400000000 (passt in 32 Bit)",
        "mit Vorzeichen gelesen: -1894967296 (2400000000 - 4294967296)"}},
      {"wrapped",
       {eth0},
       VolumeFact{8, 512, 0, 600000000},
       0,
       0,
       0,
       {"Produkt: 4800000000; in 32 Bit bleibt davon 505032704",
        "mit Vorzeichen gelesen: 505032704 (unver\xE4ndert)"}},
      {"no drive size",
       {eth0},
       std::nullopt,
       0,
       0,
       0,
       {"Gr\xF6\xDF"
        "e nicht lesbar"}},
      {"no adapters", {}, fine, 0, 0, 0, {"keine: das System meldet keinen Netzwerkadapter"}},
      {"size query fails",
       {eth0},
       fine,
       1,
       ERROR_ACCESS_DENIED,
       0,
       {"nicht lesbar, daher keine Kennung (Fehler 5):",
        "    Die Abfrage der Netzwerkadapter ist fehlgeschlagen (Fehler 5).\n",
        "Cluster insgesamt: 15000000"}},
      {"second query fails", {eth0}, fine, 2, ERROR_ACCESS_DENIED, 0, {"(Fehler 5)"}},
      {"adapter appeared",
       {eth0},
       fine,
       0,
       0,
       2,
       {"w\xE4hrend der Abfrage ge\xE4ndert (Fehler 111); bitte erneut aufrufen"}},
      {"all-zero first adapter",
       {zero, eth0},
       fine,
       0,
       0,
       0,
       {"MAC-Teil leer (die Adresse besteht nur aus Nullen)"}},
  };
  for (const Case& c : cases) {
    FakeMachineFacts facts;
    facts.list = c.adapters;
    facts.volume = c.volume;
    facts.failingQuery = c.failingQuery;
    facts.failWith = c.failWith;
    facts.growingQuery = c.growingQuery;
    Outcome explained = run({"--explain"});
    expectInOrder(explained.out, c.says, c.what);

    // The query counter is reset, so GetMachineId meets the failing or growing query at the same
    // point the --explain run did.
    facts.queries = 0;
    const std::string id = GetMachineId().c_str();
    // Whatever the degradation, the report's last line carries the ID that GetMachineId gives, or
    // "(leer)" when that ID is empty.
    EXPECT_EQ(lastLine(explained.out), "Maschinenkennung: " + (id.empty() ? "(leer)" : id))
        << c.what;
  }
}

// An adapter that is there but cannot be read, or an adapter list that cannot be read, would
// let another adapter (or the drive alone) pass for this machine: zkmachid fails instead and
// says what it could not read, and --explain shows it. The fixtures are trees read by the
// system's own reader.
TEST(ZkMachId, UnreadableAdaptersAreAnErrorNamingTheEntry) {
  struct Case {
    const char* what;
    std::function<void(NetClassTree&)> spoil;
    std::string why;
    const char* list = "";  // the list directory below the tree; the tree itself when empty
  };
  namespace fs = std::filesystem;
  const std::string eth0Address = "Netzwerkadapter eth0: Hardwareadresse nicht lesbar (";
  std::vector<Case> cases = {
      {"address is a FIFO", [](NetClassTree& t) { ASSERT_TRUE(t.fifoInstead("eth0/address")); },
       eth0Address + "Zugriff verweigert).\n"},
      {"address is a directory",
       [](NetClassTree& t) {
         fs::remove(t.root / "eth0/address");
         fs::create_directory(t.root / "eth0/address");
       },
       eth0Address + "Zugriff verweigert).\n"},
      {"address text cut short", [](NetClassTree& t) { t.write("eth0/address", "02:00:5e:1"); },
       eth0Address + "unerwarteter Inhalt).\n"},
      {"type is a FIFO", [](NetClassTree& t) { ASSERT_TRUE(t.fifoInstead("eth0/type")); },
       "Netzwerkadapter eth0: Typ nicht lesbar (Zugriff verweigert).\n"},
      {"list is a FIFO", [](NetClassTree& t) { ASSERT_TRUE(t.fifoInstead("net")); },
       "Die Liste der Netzwerkadapter ist nicht lesbar (nicht vorhanden).\n", "net"},
      {"list missing", [](NetClassTree&) {},
       "Die Liste der Netzwerkadapter ist nicht lesbar (nicht vorhanden).\n", "absent"},
  };
  // Root bypasses file permissions, so the two permission cases are added only for other users.
  if (geteuid() != 0) {
    cases.push_back({"address closed to the user",
                     [](NetClassTree& t) {
                       fs::permissions(t.root / "eth0/address", fs::perms::none);
                     },
                     eth0Address + "Zugriff verweigert).\n"});
    cases.push_back({"list closed to the user",
                     [](NetClassTree& t) { fs::permissions(t.root, fs::perms::none); },
                     "Die Liste der Netzwerkadapter ist nicht lesbar (Zugriff verweigert).\n"});
  }
  for (const Case& c : cases) {
    NetClassTree tree;
    // eth0 comes first and gives 25E1AFF; eth1, with a different address, must never stand in for
    // it.
    tree.add("eth0", "1", "2", "02:00:5e:10:0a:ff", true);
    tree.add("eth1", "1", "3", "0a:00:00:00:00:0b", true);
    SystemMachineFacts facts(std::string(c.list).empty() ? tree.dir() : (tree.root / c.list).string(),
                             "/");
    ScopedMachineFacts installed(facts);
    // When the tree itself is the list, the unspoiled tree must first yield the usual MAC part, so
    // any failure below comes from the spoiling. Cases that point at a subdirectory skip this
    // check.
    if (*c.list == '\0') {
      ASSERT_EQ(run({}).out.substr(0, 8), "25E1AFF-") << c.what << ": the tree as it was";
    }
    c.spoil(tree);

    Outcome plain = run({});
    EXPECT_EQ(plain.code, MachIdExitNoId) << c.what;
    EXPECT_EQ(plain.out, "") << c.what;
    // Standard error carries the general no-ID line, followed by the reason that names what could
    // not be read.
    EXPECT_EQ(plain.err, NoId + c.why) << c.what;

    Outcome explained = run({"--explain"});
    EXPECT_EQ(explained.code, MachIdExitNoId) << c.what;
    // The report still goes on to the drive after the failed adapter section, and then ends with
    // the empty ID.
    expectInOrder(explained.out, {"nicht lesbar, daher keine Kennung", "    " + c.why,
                                  "Laufwerk c:\\", "Maschinenkennung: (leer)\n"},
                  c.what);
    // There is no fallback: eth1 is never named.
    EXPECT_EQ(explained.out.find("eth1"), std::string::npos) << c.what;
    EXPECT_EQ(explained.err, plain.err) << c.what;
  }
}
