/*
 * Tests the JSON encoders and the --explain --json output of runMachIdCommand. jsonStringFromUtf8
 * turns arbitrary adapter-name bytes into ASCII JSON literals, and jsonStringFromAnsi does the
 * same for ANSI strings. The full-object test fixes the exact JSON for three fake adapters, a
 * volume and a container-on-QEMU environment. It then checks that the text form agrees.
 * ContainerOnQemu points the runtime environment at a temporary tree, so these runs see the files
 * it writes. The last tests cover a missing ID and --json without --explain.
 */
#include "app/jsontext.h"
#include "app/machidcmd.h"

#include "layer/runtimeenv.h"

#include "fake_machine_facts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

namespace {

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

Outcome run(std::initializer_list<const char*> args) {
  StringArray arguments;
  for (const char* arg : args) arguments.append(arg);
  String out, err;
  int code = runMachIdCommand(arguments, out, err);
  return {code, out.c_str(), err.c_str()};
}

// A root with the reports of a docker container on a QEMU machine, installed as the
// system's for the lifetime of the object.
class ContainerOnQemu {
 public:
  // mkdtemp replaces the XXXXXX in the pattern's buffer itself, so pattern.data() is passed and
  // its result taken as the root. The two files are written before setRuntimeEnvironmentRoot, so
  // the root is complete once it is installed.
  ContainerOnQemu() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zk-env-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    std::filesystem::create_directories(root_ / "run/systemd");
    std::filesystem::create_directories(root_ / "sys/class/dmi/id");
    std::ofstream(root_ / "run/systemd/container") << "docker\n";
    std::ofstream(root_ / "sys/class/dmi/id/sys_vendor") << "QEMU\n";
    setRuntimeEnvironmentRoot(root_.string());
  }
  // Resets the root before deleting the tree, so nothing keeps pointing at removed files.
  // remove_all's error code is ignored, so a failed cleanup cannot throw from the destructor.
  ~ContainerOnQemu() {
    setRuntimeEnvironmentRoot("");
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  // Copies are deleted: each copy's destructor would reset the root and remove the same tree
  // again.
  ContainerOnQemu(const ContainerOnQemu&) = delete;
  ContainerOnQemu& operator=(const ContainerOnQemu&) = delete;

 private:
  // The temporary root; every file the environment reports lives below it.
  std::filesystem::path root_;
};

}  // namespace

// Adapter names are outside input: whatever bytes they hold, the literal is valid JSON and
// ASCII, and valid UTF-8 comes back as its characters.
TEST(JsonText, StringLiteralsEscapeEveryByte) {
  struct Case {
    std::string bytes;
    const char* literal;
  };
  // Invalid input is replaced byte by byte. Each byte of a broken sequence gives its own U+FFFD,
  // so "\xE2\x82" before "A" yields two, and a surrogate or out-of-range four-byte form yields one
  // per byte. Characters above U+FFFF come out as a surrogate pair.
  const Case cases[] = {
      {"", R"("")"},
      {"eth0", R"("eth0")"},
      {"a\"b\\c/d", R"("a\"b\\c/d")"},
      {"\n\r\t\x01\x1b\x7f", R"("\n\r\t\u0001\u001b\u007f")"},
      {std::string("a\0b", 3), R"("a\u0000b")"},
      {"gr\xC3\xBC\xC3\x9F", R"("gr\u00fc\u00df")"},
      {"\xE2\x82\xAC", R"("\u20ac")"},
      {"\xF0\x9F\x98\x80", R"("\ud83d\ude00")"},
      {"\xFF", R"("\ufffd")"},
      {"x\xC3", R"("x\ufffd")"},  // cut short at the end
      {"\xE2\x82"
       "A",
       R"("\ufffd\ufffdA")"},                                 // cut short before ASCII
      {"\xC0\xAF", R"("\ufffd\ufffd")"},                      // overlong "/"
      {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},            // a surrogate
      {"\xF4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},  // past U+10FFFF
  };
  // The length is passed explicitly as a 32-bit count, so the embedded NUL case is read whole and
  // not cut at the zero byte.
  for (const Case& c : cases) {
    EXPECT_EQ(
        jsonStringFromUtf8(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size())).c_str(),
        std::string(c.literal))
        << "bytes: " << c.bytes;
  }
  // The ANSI form reads bytes as Windows-1252: 0xFC becomes U+00FC and 0x80 becomes U+20AC. The
  // quote and the control byte are escaped as in the UTF-8 form.
  EXPECT_STREQ(jsonStringFromAnsi(String("F\xFCgen \x80 \"x\"\x01")).c_str(),
               R"("F\u00fcgen \u20ac \"x\"\u0001")");
}

TEST(ZkMachIdJson, TheExplanationsFactsAsOneObject) {
  FakeMachineFacts facts;
  // The second name holds a quote, an invalid byte and ESC. Its JSON name shows escapes and
  // U+FFFD, while nameHex keeps the raw bytes. ib0's eight-byte address appears whole in
  // "address", but only its first six bytes appear in "addressText".
  facts.list = {makeAdapter("eth0", 2, true, {0x02, 0x00, 0x5E, 0x10, 0x0A, 0xFF}),
                makeAdapter("br\"\xFF\x1b", 3, false, {0x02, 0x00, 0x5E, 0x10, 0x0A, 0xFF}),
                makeAdapter("ib0", 4, false, {0x80, 0, 0, 0x48, 0xFE, 0x80, 0, 1})};
  // 8 × 600000000 = 4800000000, above 2^32. The expected "number" is 4800000000 − 4294967296 =
  // 505032704, which is also the part of the ID after the dash.
  facts.setVolume(8, 600000000);
  // Must outlive both runs, since each reads the environment root.
  ContainerOnQemu environment;

  const Outcome r = run({"--explain", "--json"});
  EXPECT_EQ(r.code, MachIdExitOk);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(
      r.out,
      R"({"adapters":[)"
      R"({"name":"eth0","nameHex":"65746830","address":"02:00:5e:10:0a:ff",)"
      R"("addressText":"2-0-5E-10-A-FF","hardwareBacked":true,"used":true,"sameAddressAs":null},)"
      R"({"name":"br\"\ufffd\u001b","nameHex":"627222ff1b","address":"02:00:5e:10:0a:ff",)"
      R"("addressText":"2-0-5E-10-A-FF","hardwareBacked":false,"used":false,"sameAddressAs":1},)"
      R"({"name":"ib0","nameHex":"696230","address":"80:00:00:48:fe:80:00:01",)"
      R"("addressText":"80-0-0-48-FE-80","hardwareBacked":false,"used":false,"sameAddressAs":null}],)"
      R"("adaptersReadable":true,"adapterStatus":0,"problems":[],"macPart":"25E1AFF",)"
      R"("volume":{"sectorsPerCluster":8,"totalClusters":600000000,"product":4800000000,)"
      R"("number":505032704},)"
      R"("environment":{"virtualMachine":true,"virtualMachineName":"QEMU","container":true,)"
      R"("containerName":"docker",)"
      R"j("text":"Umgebung: Container (docker) in einer virtuellen Maschine (QEMU)"},)j"
      R"("id":"25E1AFF-505032704"})"
      "\n");

  // The text form shows the same environment and ends with the same ID.
  const Outcome text = run({"--explain"});
  // Both forms state the same environment sentence and the same ID as the JSON.
  EXPECT_NE(text.out.find("\nUmgebung: Container (docker) in einer virtuellen Maschine (QEMU)\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("\nMaschinenkennung: 25E1AFF-505032704\n"), std::string::npos);
}

// Without an ID the object is still there, with "id": null and the reasons; standard error
// and the exit status are those of --explain.
TEST(ZkMachIdJson, NoIdStillGivesTheObjectAndTheSameErrorAsExplain) {
  FakeMachineFacts facts;
  // A name with a quote and a denied address read; no adapter is readable, so no ID can be formed.
  facts.unreadable = {UnreadableAdapter{"eth\"0", ADAPTER_PART_ADDRESS, ERROR_ACCESS_DENIED}};
  ContainerOnQemu environment;

  const Outcome json = run({"--json", "--explain"});
  const Outcome text = run({"--explain"});
  EXPECT_EQ(json.code, MachIdExitNoId);
  EXPECT_EQ(json.code, text.code);
  // --json changes only standard output; exit code and error text must match plain --explain.
  EXPECT_EQ(json.err, text.err);
  EXPECT_NE(json.out.find(R"("adapters":[],"adaptersReadable":false,"adapterStatus":13,)"
                          R"("problems":["Netzwerkadapter eth\"0: Hardwareadresse nicht lesbar )"
                          R"((Zugriff verweigert)."],"macPart":null,"volume":null,)"),
            std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find(R"("id":null})"), std::string::npos) << json.out;
}

TEST(ZkMachIdJson, JsonWithoutExplainIsAUsageError) {
  FakeMachineFacts facts;
  for (auto args : {std::initializer_list<const char*>{"--json"}, {"--json", "--copy"}}) {
    const Outcome r = run(args);
    EXPECT_EQ(r.code, MachIdExitUsage);
    EXPECT_EQ(r.out, "");
    // rfind with position 0 only matches at the start, so this checks that the error begins with
    // the message.
    EXPECT_EQ(r.err.rfind("zkmachid: --json gilt nur zusammen mit --explain\n", 0), 0u) << r.err;
  }
}
