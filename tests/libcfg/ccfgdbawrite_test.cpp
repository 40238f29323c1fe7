// Writes that fail: nothing is reported as saved that was not, and the previous file
// survives.
#include "libcfg/ccfgdba.h"

#include "cfgtestsupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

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
    const String expected =
        "  Fehler: kann " + win("store.old") + " nicht umbenennen, nach " + win("store.OLD") + "\n";
    EXPECT_EQ(hints.text, expected.c_str());
    EXPECT_EQ(readFile("store.old"), previous);
    hints.text.clear();
  }
  EXPECT_NE(hints.text, "") << "the destructor tried again and said so";
  EXPECT_EQ(readFile("store.old"), previous);
}

TEST_F(CfgWriteFailureTest, AFileThatCannotBeOpened) {
  std::filesystem::create_directory(host("sub"));
  CCfgDba store;
  ASSERT_TRUE(store.load(win("sub\\store.cfg"), true));
  ASSERT_TRUE(store.setValue("A", "k", "v"));
  std::filesystem::remove_all(host("sub"));
  EXPECT_FALSE(store.save());
  EXPECT_TRUE(store.isModified());
  const String expected = "Fehler: Die Datei " + win("sub\\store.cfg") +
                          " kann nicht zum Schreiben ge\xF6" + "ffnet werden\n";
  EXPECT_EQ(errors.text, expected.c_str());
  store.setBackupExtension("");
  store.load(win("sub\\store.cfg"), false, true);
}
