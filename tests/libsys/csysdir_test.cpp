#include "libsys/csysdir.h"

#include "filetestsupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Notes every hook call as "F name", "> name" or "< name" (names below the walk's root)
// and answers false for the paths it is told to refuse.
class Recorder : public CSysDir {
 public:
  explicit Recorder(const String& root) : rootLength(withSlashLength(root)) {}

  bool onFile(const String& path) override { return note("F ", path); }
  bool onEnterDir(const String& path) override { return note("> ", path); }
  bool onLeaveDir(const String& path) override { return note("< ", path); }

  std::vector<std::string> calls;
  std::set<std::string> refuse;

 private:
  static std::uint32_t withSlashLength(const String& root) { return root.length() + 1; }
  bool note(const char* what, const String& path) {
    const std::string name = path.c_str() + rootLength;
    calls.push_back(what + name);
    return refuse.count(what + name) == 0;
  }

  std::uint32_t rootLength;
};

class WalkTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    makeFile("a.txt");
    makeFile(".dotfile");
    makeFile("b/b1.txt");
    makeFile("b/c/c1.txt");
    makeFile(".hidden/h.txt");
    makeDir("d");
  }
};

}  // namespace

TEST_F(WalkTest, FilesOnlyWithoutRecursion) {
  Recorder walker(win());
  EXPECT_TRUE(walker.walk(win(), false));
  EXPECT_EQ(walker.calls, (std::vector<std::string>{"F .dotfile", "F a.txt"}));
}

TEST_F(WalkTest, RecursionGoesDepthFirstAndSkipsDotDirectories) {
  Recorder walker(win());
  EXPECT_TRUE(walker.walk(win() + "\\", true));
  EXPECT_EQ(walker.calls,
            (std::vector<std::string>{"F .dotfile", "F a.txt", "> b", "F b\\b1.txt", "> b\\c",
                                      "F b\\c\\c1.txt", "< b\\c", "< b", "> d", "< d"}));
}

TEST_F(WalkTest, HooksAnsweringFalse) {
  struct Case {
    const char* refused;
    bool answer;
    std::vector<std::string> calls;
  } cases[] = {
      {"F b\\b1.txt", false, {"F .dotfile", "F a.txt", "> b", "F b\\b1.txt"}},
      {"> b", true, {"F .dotfile", "F a.txt", "> b", "> d", "< d"}},
      {"< b\\c", true,
       {"F .dotfile", "F a.txt", "> b", "F b\\b1.txt", "> b\\c", "F b\\c\\c1.txt", "< b\\c",
        "< b", "> d", "< d"}},
      {"F .dotfile", false, {"F .dotfile"}},
  };
  for (const Case& c : cases) {
    Recorder walker(win());
    walker.refuse.insert(c.refused);
    EXPECT_EQ(walker.walk(win(), true), c.answer) << c.refused;
    EXPECT_EQ(walker.calls, c.calls) << c.refused;
  }
}

TEST_F(WalkTest, MissingDirectory) {
  Recorder walker(win());
  EXPECT_FALSE(walker.walk(win("missing"), true));
  EXPECT_FALSE(walker.walk(win("a.txt"), false));
  EXPECT_TRUE(walker.calls.empty());
}
