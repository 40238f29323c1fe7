#include "libsys/csyspath.h"

#include "filetestsupport.h"
#include "win32/directory.h"

#include <gtest/gtest.h>

TEST(Path, MakePath) {
  struct Case {
    const char *dir, *name, *sub1, *sub2, *expected;
  } cases[] = {
      {"c:\\x\\", "a", "", "", "c:\\x\\a"},
      {"c:\\x", "a", "", "", "c:\\x\\a"},
      {"", "a", "b", "", "a\\b"},
      {"c:\\x", "a", "", "c", "c:\\x\\a\\c"},
      {"c:\\x", "a", "b", "c", "c:\\x\\a\\b\\c"},
      {"c:", "a", "", "", "c:\\a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(makePath(c.dir, c.name, c.sub1, c.sub2), c.expected) << c.dir << " + " << c.name;
  }
  String path("c:\\x");
  makePath(path, path, "a", "b");
  EXPECT_EQ(path, "c:\\x\\a\\b") << "the result may be an argument";
}

TEST(Path, PartsOfAPath) {
  struct Case {
    const char *path, *parent, *dir, *file;
  } cases[] = {
      {"c:\\x\\a.txt", "c:\\x", "c:\\x\\", "a.txt"},
      {"c:\\x\\", "c:\\x", "c:\\x\\", ""},
      {"c:a.txt", "", "c:", "a.txt"},
      {"a.txt", "", "", "a.txt"},
      {"\\a", "", "\\", "a"},
      {"x:y:z", "", "x:", "y:z"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    String dir("old");
    String file("old");
    splitPath(c.path, dir, file);
    EXPECT_EQ(dir, c.dir) << c.path;
    EXPECT_EQ(file, c.file) << c.path;
    EXPECT_EQ(fileNamePart(c.path), c.file) << c.path;
    EXPECT_EQ(parentDir(c.path), c.parent) << c.path;
  }
}

TEST(Path, Extensions) {
  struct Case {
    const char *path, *extension, *newExtension, *changed;
  } cases[] = {
      {"c:\\dir.old\\file", "", "txt", "c:\\dir.old\\file.txt"},
      {"a.cfg", "CFG", "OLD", "a.OLD"},
      {"c:\\x\\Zentik.cfg", "CFG", "OLD", "c:\\x\\Zentik.OLD"},
      {"c:\\x\\file", "", "pdf", "c:\\x\\file.pdf"},
      {"c:\\x\\a.b.Txt", "TXT", "", "c:\\x\\a.b"},
      {".cfg", "", "OLD", ".cfg.OLD"},
      {"a.", "", "x", "a.x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(getExtension(c.path), c.extension) << c.path;
    String path(c.path);
    EXPECT_TRUE(setExtension(path, c.newExtension)) << c.path;
    EXPECT_EQ(path, c.changed) << c.path;
  }
  String empty;
  EXPECT_FALSE(setExtension(empty, "OLD"));
  EXPECT_EQ(empty, "");
}

TEST(Path, TrailingBackslashAndDirectory) {
  EXPECT_EQ(withTrailingBackslash("c:\\x"), "c:\\x\\");
  EXPECT_EQ(withTrailingBackslash("c:\\x\\"), "c:\\x\\");
  EXPECT_EQ(withTrailingBackslash(""), "");

  EXPECT_TRUE(hasDirectory("x\\a"));
  EXPECT_TRUE(hasDirectory("c:a"));
  EXPECT_FALSE(hasDirectory("c:"));
  EXPECT_FALSE(hasDirectory("a.txt"));
}

TEST(Path, TempDirFromEnvironment) {
  {
    ScopedEnv temp("TEMP", "c:\\temp\\");
    EXPECT_EQ(tempDir(), "c:\\temp");
  }
  {
    ScopedEnv temp("TEMP", "d:\\");
    EXPECT_EQ(tempDir(), "d:\\") << "a drive root stays a root";
  }
  {
    ScopedEnv temp("TEMP", "/var/tmp/zk/");
    EXPECT_EQ(tempDir(), "C:\\var\\tmp\\zk") << "a Linux value arrives in Windows form";
  }
  {
    ScopedEnv temp("TEMP", nullptr);
    ScopedEnv system("TMPDIR", "/srv/scratch");
    EXPECT_EQ(tempDir(), "C:\\srv\\scratch");
  }
}

class CurrentDirTest : public ScratchDirTest {};

TEST_F(CurrentDirTest, FollowsTheProcess) {
  const String before = currentDir();
  ASSERT_FALSE(before.isEmpty());
  ASSERT_TRUE(SetCurrentDirectoryA(win().c_str()));
  EXPECT_EQ(currentDir(), win());
  ASSERT_TRUE(SetCurrentDirectoryA(before.c_str()));
  EXPECT_EQ(currentDir(), before);
}

TEST_F(CurrentDirTest, LongPathsComeWhole) {
  std::string name;
  for (int i = 0; i < 25; ++i) name += std::string(99, 'd') + "/";
  makeDir(name);
  const String before = currentDir();
  const String deep = win(name.substr(0, name.size() - 1));
  ASSERT_GT(deep.length(), 2000u);
  ASSERT_TRUE(SetCurrentDirectoryA(deep.c_str()));
  EXPECT_EQ(currentDir(), deep);
  ASSERT_TRUE(SetCurrentDirectoryA(before.c_str()));
}
