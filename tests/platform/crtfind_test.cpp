#include "win32/crtfind.h"

#include "scratchdir.h"
#include "win32/error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Entry {
  std::string name;
  bool directory;
  bool operator==(const Entry&) const = default;
};

std::vector<Entry> list(const std::string& pattern) {
  std::vector<Entry> entries;
  CrtFindData data{};
  const std::intptr_t handle = CrtFindFirst(pattern.c_str(), &data);
  if (handle == -1) return entries;
  do {
    entries.push_back({data.name, (data.attrib & CRT_A_SUBDIR) != 0});
  } while (CrtFindNext(handle, &data) == 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_EQ(CrtFindClose(handle), 0);
  EXPECT_EQ(CrtFindClose(handle), -1);
  return entries;
}

TEST(CrtFind, ListsMatchingEntriesInWindowsOrder) {
  ScratchDir dir;
  for (const char* name : {"b.cfg", "A.CFG", "c.txt", "noext", "sub/x"}) dir.write(name, "x");
  const std::string base = dir.windows() + "\\";
  const std::vector<Entry> all = {{".", true},      {"..", true},     {"A.CFG", false},
                                  {"b.cfg", false}, {"c.txt", false}, {"noext", false},
                                  {"sub", true}};
  EXPECT_EQ(list(base + "*.*"), all);
  EXPECT_EQ(list(base + "*"), all);
  EXPECT_EQ(list(base + "*.CFG"), (std::vector<Entry>{{"A.CFG", false}, {"b.cfg", false}}));
  EXPECT_EQ(list(base + "?.TXT"), (std::vector<Entry>{{"c.txt", false}}));
  EXPECT_EQ(list(base + "noext.*"), (std::vector<Entry>{{"noext", false}}));
  EXPECT_EQ(list(base + "SUB\\*.*").size(), 3u);
}

TEST(CrtFind, StartsForAnEmptyDirectoryAndFailsForAMissingOne) {
  ScratchDir dir;
  dir.write("empty/.keep", "");
  std::filesystem::remove(dir.host("empty/.keep"));
  EXPECT_EQ(list(dir.windows() + "\\Empty\\*.*"), (std::vector<Entry>{{".", true}, {"..", true}}));

  CrtFindData data{};
  EXPECT_EQ(CrtFindFirst((dir.windows() + "\\missing\\*.*").c_str(), &data), -1);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(CrtFindFirst((dir.windows() + "\\empty\\*.cfg").c_str(), &data), -1);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(CrtFindNext(12345, &data), -1);
}

}  // namespace
