#include "libsys/csysfile.h"

#include "filetestsupport.h"
#include "libsys/csyspath.h"
#include "msgtestsupport.h"
#include "win32/directory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

using FileTest = ScratchDirTest;

TEST_F(FileTest, ExistenceAndSize) {
  makeFile("empty.txt");
  makeFile("five.txt", "12345");
  makeDir("dir");
  struct Case {
    String path;
    bool exists, notEmpty;
    std::int32_t size;
  } cases[] = {
      {win("missing.txt"), false, false, 0},
      {win("empty.txt"), true, false, 0},
      {win("five.txt"), true, true, 5},
      {win("dir"), true, false, 0},
      {win("five.txt\\"), false, false, 0},
      {"", false, false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fileExists(c.path), c.exists) << c.path.c_str();
    EXPECT_EQ(fileNotEmpty(c.path), c.notEmpty) << c.path.c_str();
    EXPECT_EQ(fileSize(c.path), c.size) << c.path.c_str();
  }
}

TEST_F(FileTest, NamesMatchWithoutRegardToCase) {
  makeFile("Zentik.cfg", "abc");
  String shouted = win("Zentik.cfg");
  shouted.makeUpper();
  EXPECT_TRUE(fileExists(shouted)) << shouted.c_str();
  EXPECT_EQ(fileSize(shouted), 3);
  EXPECT_TRUE(renameFile(shouted, win("zentik.old")));
  EXPECT_EQ(readFile("zentik.old"), "abc");
}

TEST_F(FileTest, DeleteAndRename) {
  makeFile("a.txt", "A");
  makeFile("b.txt", "B");
  makeDir("dir");
  EXPECT_FALSE(renameFile(win("a.txt"), win("b.txt"))) << "the new name must not exist";
  EXPECT_EQ(readFile("b.txt"), "B");
  EXPECT_TRUE(renameFile(win("a.txt"), win("dir\\c.txt")));
  EXPECT_EQ(readFile("dir/c.txt"), "A");
  EXPECT_FALSE(renameFile(win("a.txt"), win("d.txt")));
  EXPECT_FALSE(renameFile("", win("d.txt")));

  EXPECT_TRUE(deleteFile(win("b.txt")));
  EXPECT_FALSE(std::filesystem::exists(host("b.txt")));
  EXPECT_FALSE(deleteFile(win("b.txt")));
  EXPECT_FALSE(deleteFile(win("dir"))) << "directories are not deleted";
  EXPECT_FALSE(deleteFile(""));
}

TEST_F(FileTest, HugeFileSizeIsNeverCut) {
  makeFile("huge.bin");
  const std::uint64_t size = (std::uint64_t{1} << 32) + 10;  // low 32 bits: 10
  std::filesystem::resize_file(host("huge.bin"), size);
  EXPECT_EQ(fileSize(win("huge.bin")), INT32_MAX);
  EXPECT_EQ(CSysFileInfo(win("huge.bin")).size(), static_cast<std::int64_t>(size));
  EXPECT_TRUE(fileNotEmpty(win("huge.bin")));
}

TEST_F(FileTest, DirExists) {
  makeFile("file.txt");
  makeDir("sub");
  EXPECT_TRUE(dirExists(win()));
  EXPECT_TRUE(dirExists(win("sub")));
  EXPECT_TRUE(dirExists(win("SUB\\")));
  EXPECT_FALSE(dirExists(win("file.txt")));
  EXPECT_FALSE(dirExists(win("missing")));
  EXPECT_FALSE(dirExists(""));
}

class MakeDirsTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    before = currentDir();
  }
  void TearDown() override {
    EXPECT_EQ(currentDir(), before) << "the current directory is restored";
    SetCurrentDirectoryA(before.c_str());
    ScratchDirTest::TearDown();
  }

  String before;
  CaptureStream errors;
  StreamTargets targets{&errors, &errors, &errors};
};

TEST_F(MakeDirsTest, CreatesTheWholeChain) {
  EXPECT_TRUE(makeDirs(win("a\\b\\c")));
  EXPECT_TRUE(std::filesystem::is_directory(host("a/b/c")));
  EXPECT_TRUE(makeDirs(win("a\\b\\c\\")));
  EXPECT_TRUE(makeDirs(win("A\\B\\d")));
  EXPECT_TRUE(std::filesystem::is_directory(host("a/b/d"))) << "existing parts in any case";
  EXPECT_TRUE(makeDirs(""));
  EXPECT_EQ(errors.text, "");
}

TEST_F(MakeDirsTest, RelativePathsStartFromTheCurrentDirectory) {
  makeDir("here/r1");
  ASSERT_TRUE(SetCurrentDirectoryA(win("here").c_str()));
  EXPECT_TRUE(makeDirs("r1\\r2\\r3"));
  EXPECT_TRUE(std::filesystem::is_directory(host("here/r1/r2/r3")));
  EXPECT_EQ(currentDir(), win("here"));
  ASSERT_TRUE(SetCurrentDirectoryA(before.c_str()));
  EXPECT_EQ(errors.text, "");
}

TEST_F(MakeDirsTest, AFileInTheWayIsReportedTwice) {
  makeFile("blocker", "x");
  EXPECT_FALSE(makeDirs(win("blocker\\sub")));
  const std::string blocker = win("blocker").c_str();
  EXPECT_EQ(errors.text, "Fehler: CreateDirectory failed: " + blocker + "\n" +
                             "Fehler: mkdir failed: " + blocker + "\n");
  EXPECT_EQ(readFile("blocker"), "x");
}

TEST_F(MakeDirsTest, NetworkPathNeedsServerAndShare) {
  EXPECT_FALSE(makeDirs("\\\\server\\"));
  EXPECT_FALSE(makeDirs("\\\\\\share\\x"));
  EXPECT_EQ(errors.text, "");
}
