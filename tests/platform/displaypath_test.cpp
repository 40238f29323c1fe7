#include "win32/error.h"
#include "win32/zentik.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string shown(const char* path) {
  char buffer[512] = {};
  const DWORD length = GetDisplayPathA(path, buffer, sizeof buffer);
  EXPECT_EQ(length, std::string(buffer).size()) << path;
  return buffer;
}

TEST(DisplayPath, ShowsTheLinuxPathOrThePathAsItIs) {
  const struct {
    const char* path;
    const char* display;
  } cases[] = {
      {"c:\\zk-none\\a\\Gr\xFC\xDF.txt", "/zk-none/a/Gr\xFC\xDF.txt"},  // stays code page 1252
      {"C:\\", "/"},
      {"d:\\daten\\x", "/mnt/d/daten/x"},
      {"c:\\zk-none\\a\\..\\b\\", "/zk-none/b/"},
      {"\\\\server\\share\\x", "\\\\server\\share\\x"},  // no Linux path: shown as given
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(shown(c.path), c.display) << c.path;
}

TEST(DisplayPath, SizeProtocolAndLastError) {
  SetLastError(ERROR_DISK_FULL);
  EXPECT_EQ(GetDisplayPathA("c:\\zk-none\\abc", nullptr, 0), 12u);
  char small[5] = {'x', 'x', 'x', 'x', 'x'};
  EXPECT_EQ(GetDisplayPathA("c:\\zk-none\\abc", small, sizeof small), 12u);
  EXPECT_STREQ(small, "/zk-");
  EXPECT_EQ(GetDisplayPathA("\\\\server\\share", nullptr, 0), 14u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_EQ(GetDisplayPathA(nullptr, small, sizeof small), 0u);
  EXPECT_STREQ(small, "");
}

}  // namespace
