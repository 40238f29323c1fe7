// Writes that fail: nothing is reported as saved that was not, and the previous file
// survives.
#include "libcfg/ccfgdba.h"

#include "cfgtestsupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "libcfg/ccfgfile.h"
#include "win32/error.h"

using CfgWriteFailureTest = CfgFileTest;

namespace {

// Limits the size of files this process writes, so that a write fails part-way as on a full
// disk (EFBIG instead of the signal).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = nullptr;
};

constexpr rlim_t Limit = 16 * 1024;

// Enough entries to go well past Limit.
void addManyValues(CCfgDba& store) {
  const std::string value(100, 'v');
  for (int i = 0; i < 400; ++i) {
    const std::string key = "key" + std::to_string(i);
    ASSERT_TRUE(store.setValue("Many", key.c_str(), value.c_str()));
  }
}

const char* const Incomplete = "konnte nicht vollst\xE4ndig geschrieben werden";

}  // namespace

TEST_F(CfgWriteFailureTest, PartWayFailureLeavesThePreviousFile) {
  const std::string previous = "[A]\nk=1\n";
  makeFile("store.cfg", previous);
  CCfgDba store;
  ASSERT_TRUE(store.load(win("store.cfg")));
  addManyValues(store);
  {
    FileSizeLimit limit(Limit);
    EXPECT_FALSE(store.save());
  }
  EXPECT_TRUE(store.isModified()) << "nothing is taken as saved";
  EXPECT_NE(errors.text.find(Incomplete), std::string::npos) << errors.text;
  EXPECT_EQ(errors.text.rfind("Fehler: ", 0), 0u);
  EXPECT_EQ(readFile("store.cfg"), previous) << "the backup got the file's name back";
  EXPECT_FALSE(exists("store.OLD"));

  EXPECT_TRUE(store.save()) << "room again";
  EXPECT_FALSE(store.isModified());
  EXPECT_EQ(readFile("store.OLD"), previous);
  EXPECT_GT(std::filesystem::file_size(host("store.cfg")), Limit);
}

TEST_F(CfgWriteFailureTest, PartWayFailureOfANewOrEmptyFile) {
  for (const bool wasThere : {false, true}) {
    SCOPED_TRACE(wasThere ? "an empty file" : "no file");
    std::filesystem::remove(host("new.cfg"));
    CCfgDba store;
    EXPECT_EQ(store.load(win("new.cfg"), wasThere), wasThere);
    addManyValues(store);
    {
      FileSizeLimit limit(Limit);
      EXPECT_FALSE(store.save());
    }
    EXPECT_TRUE(store.isModified());
    EXPECT_EQ(exists("new.cfg"), wasThere) << "no incomplete file left behind";
    if (wasThere) {
      EXPECT_EQ(readFile("new.cfg"), "");
    }
    EXPECT_FALSE(exists("new.OLD"));
    store.setBackupExtension("");
    store.load(win("new.cfg"), false, true);  // forgets the changes; nothing more is written
  }
}

TEST_F(CfgWriteFailureTest, ABackupOntoItselfIsRefused) {
  const std::string previous = "[A]\nk=1\n";
  makeFile("store.old", previous);
  {
    CCfgDba store;
    ASSERT_TRUE(store.load(win("store.old")));
    ASSERT_TRUE(store.setValue("A", "k", "2"));
    EXPECT_FALSE(store.save());
    EXPECT_TRUE(store.isModified());
    const String expected = "Fehler: Die Datei " + win("store.old") +
                            " wird nicht gesichert: ihre Sicherung h\xE4tte ihren eigenen Namen.\n";
    EXPECT_EQ(errors.text, expected.c_str());
    EXPECT_EQ(readFile("store.old"), previous);
    errors.text.clear();
  }
  EXPECT_NE(errors.text, "") << "the destructor tried again and said so";
  EXPECT_EQ(readFile("store.old"), previous);
}

TEST_F(CfgWriteFailureTest, AFileThatCannotBeOpenedSaysWhy) {
  std::filesystem::create_directory(host("sub"));
  CCfgDba store;
  ASSERT_TRUE(store.load(win("sub\\store.cfg"), true));
  ASSERT_TRUE(store.setValue("A", "k", "v"));
  std::filesystem::remove_all(host("sub"));
  EXPECT_FALSE(store.save());
  EXPECT_TRUE(store.isModified());
  const String expected = "Fehler: Die Datei " + win("sub\\store.cfg") +
                          " kann nicht zum Schreiben ge\xF6" + "ffnet werden: Den Pfad gibt es " +
                          "nicht, oder ein Teil davon ist kein Verzeichnis.\n";
  EXPECT_EQ(errors.text, expected.c_str());
  store.setBackupExtension("");
  store.load(win("sub\\store.cfg"), false, true);
}

TEST_F(CfgWriteFailureTest, NoTemporaryFileIsLeftBehind) {
  makeFile("store.cfg", "[A]\nk=1\n");
  {
    CCfgDba store;
    ASSERT_TRUE(store.load(win("store.cfg")));
    addManyValues(store);
    FileSizeLimit limit(Limit);
    EXPECT_FALSE(store.save());
    store.load(win("store.cfg"), false, true);
  }
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(host(""))) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"store.cfg"});
}

// What load refuses, at once and without a word, and the reason it leaves for its caller.
TEST_F(CfgWriteFailureTest, OnlyRegularFilesOfSaneSizeAreRead) {
  ASSERT_EQ(mkfifo(host("fifo.cfg").c_str(), 0600), 0);
  std::filesystem::create_directory(host("dir.cfg"));
  std::filesystem::create_symlink(host("nowhere.cfg"), host("dangling.cfg"));
  makeFile("huge.cfg", "[A]\nk=1\n");
  std::filesystem::resize_file(host("huge.cfg"), CfgFileLimit + 1);
  makeFile("limit.cfg", "[A]\nk=1\n");
  std::filesystem::resize_file(host("limit.cfg"), CfgFileLimit);
  struct Case {
    const char* name;
    bool create;
    DWORD error;
  };
  const Case cases[] = {
      {"fifo.cfg", false, ERROR_BAD_FILE_TYPE},
      {"fifo.cfg", true, ERROR_BAD_FILE_TYPE},
      {"dir.cfg", true, ERROR_DIRECTORY_NOT_SUPPORTED},
      {"dangling.cfg", false, ERROR_CANT_RESOLVE_FILENAME},
      {"dangling.cfg", true, ERROR_CANT_RESOLVE_FILENAME},
      {"huge.cfg", false, ERROR_FILE_TOO_LARGE},
      {"missing.cfg", false, ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCfgDba store;
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(store.load(win(c.name), c.create));
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(store.lines().count(), 0u);
  }
  EXPECT_FALSE(exists("nowhere.cfg")) << "create never goes through a link";
  EXPECT_EQ(errors.text, "");
  CCfgDba atTheLimit;
  EXPECT_TRUE(atTheLimit.load(win("limit.cfg")));
  EXPECT_EQ(atTheLimit.getValue("A", "k"), "1");
}

// Two programs that read, change and write one file: the second waits for the first and
// applies its change to what the first saved.
TEST_F(CfgWriteFailureTest, ASecondWriterWaitsAndKeepsTheFirstChange) {
  makeFile("shared.cfg", "[A]\r\nk=1\r\n");
  auto first = std::make_unique<CCfgDba>();
  ASSERT_TRUE(first->lockForUpdate(win("shared.cfg")));
  ASSERT_TRUE(first->load(win("shared.cfg")));
  ASSERT_TRUE(first->setValue("A", "first", "1"));

  CCfgDba second;
  EXPECT_FALSE(second.lockForUpdate(win("shared.cfg"), 50)) << "held by the first";
  EXPECT_NE(errors.text.find("von einem anderen Programm ge\xE4ndert"), std::string::npos)
      << errors.text;
  first.reset();  // saves, then lets go
  ASSERT_TRUE(second.lockForUpdate(win("shared.cfg"), 50));
  ASSERT_TRUE(second.load(win("shared.cfg")));
  ASSERT_TRUE(second.setValue("A", "second", "2"));
  ASSERT_TRUE(second.save());
  EXPECT_EQ(readFile("shared.cfg"), "[A]\r\nk=1\r\nfirst=\"1\"\r\nsecond=\"2\"\r\n");
  EXPECT_EQ(readFile("shared.OLD"), "[A]\r\nk=1\r\nfirst=\"1\"\r\n");
}

// A Windows path finds a file in another case; writing keeps the file's own name.
TEST_F(CfgWriteFailureTest, AFileFoundInAnotherCaseKeepsItsName) {
  makeFile("Conf.cfg", "[A]\r\nk=1\r\n");
  {
    CCfgDba store;
    ASSERT_TRUE(store.load(win("CONF.CFG")));
    ASSERT_TRUE(store.setValue("A", "k", "2"));
  }
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(host(""))) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Conf.OLD", "Conf.cfg"}));
  EXPECT_EQ(readFile("Conf.cfg"), "[A]\r\nk=\"2\"\r\n");
}
