#include "libsys/csysproc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "../platform/childprocess.h"
#include "regtestsupport.h"

namespace {

using namespace std::chrono_literals;

class FindProgramTest : public RegistryTest {};

TEST_F(FindProgramTest, FollowsTheAssociationOfTheType) {
  // The classes as regedit exports them, in both of its encodings.
  writeVersion5("classes.reg",
                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.pdf]\n"
                "@=\"AcroExch.Document\"\n"
                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\AcroExch.Document\\shell\\open\\command]\n"
                "@=\"\\\"C:\\\\Program Files\\\\Adobe\\\\Acrobat.exe\\\" \\\"%1\\\"\"\n"
                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.bat]\n"
                "@=\"batfile\"\n"
                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\batfile\\shell\\open\\command]\n"
                "@=\"\\\"\\\" %1 %*\"\n");
  writeRegedit4("classes.reg",
                "[HKEY_CLASSES_ROOT\\.txt]\n"
                "@=\"txtfile\"\n"
                "[HKEY_CLASSES_ROOT\\txtfile\\Shell\\Open\\Command]\n"
                "@=\"   c:\\\\windows\\\\notepad.exe %1\"\n"
                "[HKEY_CLASSES_ROOT\\.zkq]\n"
                "@=\"ZK.Quoted\"\n"
                "[HKEY_CLASSES_ROOT\\ZK.Quoted\\Shell\\Open\\Command]\n"
                "@=\"  \\\"c:\\\\Zentik\\\\M\xFCller Tools\\\\view.exe\"\n"
                "[HKEY_CLASSES_ROOT\\.xyz]\n"
                "@=\"XyzFile\"\n"
                "[HKEY_CLASSES_ROOT\\XyzFile\\CLSID]\n"
                "@=\"{12345678-ABCD}\"\n"
                "[HKEY_CLASSES_ROOT\\CLSID\\{12345678-ABCD}\\LocalServer32]\n"
                "@=\"\\\"c:\\\\xyz\\\\server.exe\\\" /Automation\"\n"
                "[HKEY_CLASSES_ROOT\\.blank]\n"
                "@=\"BlankFile\"\n"
                "[HKEY_CLASSES_ROOT\\BlankFile\\Shell\\Open\\Command]\n"
                "@=\"   \"\n"
                "[HKEY_CLASSES_ROOT\\.bare]\n"
                "@=\"BareFile\"\n"
                "[HKEY_CLASSES_ROOT\\BareFile\\DefaultIcon]\n"
                "@=\"icon.ico\"\n");
  const struct {
    const char* type;
    const char* program;
  } cases[] = {
      {"pdf", "C:\\Program Files\\Adobe\\Acrobat.exe"},
      {"PDF", "C:\\Program Files\\Adobe\\Acrobat.exe"},
      {"txt", "c:\\windows\\notepad.exe"},
      {"zkq", "c:\\Zentik\\M\xFCller Tools\\view.exe"},  // no closing quote: to the end
      {"bat", "cmd"},
      {"xyz", "\"c:\\xyz\\server.exe\" /Automation"},
      {"blank", ""},
      {"bare", ""},  // neither an open command nor a CLSID
      {"doc", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(findProgramForType(c.type), c.program) << c.type;
}

// A directory of scripts that write what they did into it.
class RunProgramTest : public ScratchDirTest {
 protected:
  void makeScript(const std::string& name, const std::string& body) const {
    makeFile(name, "#!/bin/sh\n" + body);
    std::filesystem::permissions(host(name), std::filesystem::perms::owner_all);
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(host(name)); }
  // Waits for a file to appear, at most a few seconds.
  bool appears(const std::string& name) const {
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (!exists(name) && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(10ms);
    }
    return exists(name);
  }
};

TEST_F(RunProgramTest, RunsExactlyTheProgramNamedAndWaitsForItsEnd) {
  const std::string name = "my prog;echo pwned$(touch x)";
  makeScript(name,
             "printf '%s|' \"$@\" > args.txt\n"
             "pwd -P > dir.txt\n"
             "sleep 1\n"
             "echo $$ > ended.txt\n");
  // What a reading that splits the path at a blank would run instead.
  makeScript("my", "echo my > decoy.txt\n");
  makeScript(name + " first", "echo longer > decoy.txt\n");
  makeDir("sub");

  ASSERT_TRUE(runProgram(win(name), "first \"second arg\"", win("sub"), true));
  ASSERT_TRUE(exists("sub/ended.txt"));
  EXPECT_FALSE(running(std::stoi(readFile("sub/ended.txt"))));
  EXPECT_EQ(readFile("sub/args.txt"), "first|second arg|");
  EXPECT_EQ(readFile("sub/dir.txt"), std::filesystem::canonical(host("sub")).string() + "\n");
  EXPECT_FALSE(exists("sub/decoy.txt"));
  EXPECT_FALSE(exists("sub/x"));

  // A program already in quotes, as a registered command may be, stays as it is.
  std::filesystem::remove(host("sub/ended.txt"));
  ASSERT_TRUE(runProgram("\"" + win(name) + "\" again", "", win("sub"), true));
  EXPECT_TRUE(exists("sub/ended.txt"));
  EXPECT_EQ(readFile("sub/args.txt"), "again|");
  EXPECT_FALSE(exists("sub/decoy.txt"));
}

TEST_F(RunProgramTest, ReturnsAtOnceWithoutWait) {
  makeScript("blocked",
             "i=0\n"
             "while [ ! -e go ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i+1)); done\n"
             "echo done > done.txt\n");
  ASSERT_TRUE(runProgram(win("blocked"), "", win(), false));
  EXPECT_FALSE(exists("done.txt"));
  makeFile("go");
  EXPECT_TRUE(appears("done.txt"));
}

TEST_F(RunProgramTest, AnswersFalseWhenNothingCanBeStarted) {
  makeScript("marker", "echo ran > ran.txt\n");
  makeFile("plain.txt", "not a program");
  EXPECT_FALSE(runProgram(win("missing"), "", win(), true));
  EXPECT_FALSE(runProgram(win("plain.txt"), "", win(), true));
  EXPECT_FALSE(runProgram(win("marker"), "", win("no such dir"), true));
  // An empty program does not make the first argument the program.
  EXPECT_FALSE(runProgram("", win("marker"), win(), true));
  EXPECT_FALSE(exists("ran.txt"));
}

}  // namespace
