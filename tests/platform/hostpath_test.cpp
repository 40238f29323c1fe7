#include "layer/hostpath.h"

#include "scratchdir.h"
#include "win32/error.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace {

TEST(HostPath, MapsSeparatorsDrivesAndDots) {
  const struct {
    const char* windows;
    const char* host;
  } cases[] = {
      {"c:\\zk-none\\a\\b", "/zk-none/a/b"},
      {"C:/zk-none/a", "/zk-none/a"},
      {"\\zk-none\\x", "/zk-none/x"},
      {"c:\\", "/"},
      {"d:\\data\\x", "/mnt/d/data/x"},
      {"D:", "/mnt/d"},
      {"c:\\a\\..\\..\\zk-none", "/zk-none"},
      {"d:\\..\\x", "/mnt/d/x"},
      {"c:\\zk-none\\.\\y\\\\z\\", "/zk-none/y/z/"},
      {"c:\\zk-none\\Gr\xFC\xDF", "/zk-none/Gr\xC3\xBC\xC3\x9F"},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> host = hostPath(c.windows);
    ASSERT_TRUE(host) << c.windows;
    EXPECT_EQ(*host, c.host) << c.windows;
  }
}

TEST(HostPath, TakesRelativePathsFromTheCurrentDirectory) {
  ScratchDir dir;
  CurrentDirGuard restore;
  std::filesystem::current_path(dir.host());
  EXPECT_EQ(hostPath("sub\\f").value_or(""), dir.host("sub/f"));
  EXPECT_EQ(hostPath("c:rel").value_or(""), dir.host("rel"));
  EXPECT_EQ(hostPath("..").value_or(""), std::filesystem::path(dir.host()).parent_path());
}

TEST(HostPath, RefusesEmptyAndNetworkPaths) {
  EXPECT_FALSE(hostPath(""));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(hostPath("\\\\server\\share\\x"));
  EXPECT_EQ(GetLastError(), ERROR_BAD_NETPATH);
  EXPECT_FALSE(hostPath("//server/share"));
  EXPECT_EQ(GetLastError(), ERROR_BAD_NETPATH);
}

TEST(HostPath, MatchesComponentsWithoutRegardToCase) {
  ScratchDir dir;
  dir.write("Dir/File.TXT", "x");
  dir.write("AB", "upper");
  dir.write("ab", "lower");
  dir.write("\xC3\x84rger/x", "umlaut");  // UTF-8 "Ärger"
  const std::string base = dir.windows();
  EXPECT_EQ(hostPath(base + "\\DIR\\file.txt").value_or(""), dir.host("Dir/File.TXT"));
  EXPECT_EQ(hostPath(base + "\\ab").value_or(""), dir.host("ab"));  // exact spelling first
  EXPECT_EQ(hostPath(base + "\\Ab").value_or(""), dir.host("AB"));  // first in byte order
  EXPECT_EQ(hostPath(base + "\\\xE4RGER\\X").value_or(""), dir.host("\xC3\x84rger/x"));
  // What does not exist keeps the caller's spelling, below it too.
  EXPECT_EQ(hostPath(base + "\\dir\\New\\Leaf").value_or(""), dir.host("Dir/New/Leaf"));
  EXPECT_EQ(hostPath(base + "\\DIR\\file.txt", false).value_or(""), dir.host("Dir/file.txt"));
}

// "\\?\" hands the rest to the system as it is: no dots resolved, no case matched.
TEST(HostPath, TakesLiteralPathsAsTheSystemResolvesThem) {
  ScratchDir dir;
  dir.write("Conf.cfg", "x");
  CurrentDirGuard restore;
  std::filesystem::current_path(dir.host());
  const struct {
    std::string windows;
    std::string host;
  } cases[] = {
      {"\\\\?\\link/../x.cfg", dir.host("link/../x.cfg")},
      {"\\\\?\\CONF.CFG", dir.host("CONF.CFG")},
      {"\\\\?\\sub\\f", dir.host("sub/f")},
      {"\\\\?\\/zk-none/./a", "/zk-none/./a"},
      {"\\\\?\\C:\\zk-none\\..\\a", "/zk-none/../a"},
      {"\\\\?\\d:\\x", "/mnt/d/x"},
      {"\\\\?\\Gr\xFC\xDF", dir.host("Gr\xC3\xBC\xC3\x9F")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hostPath(c.windows).value_or(""), c.host) << c.windows;
  }
  EXPECT_FALSE(hostPath("\\\\?\\"));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(WindowsPath, GivesDrivesAndBackslashes) {
  const struct {
    const char* host;
    const char* windows;
  } cases[] = {
      {"/", "C:\\"},
      {"/home/u/x", "C:\\home\\u\\x"},
      {"/mnt/d/x", "D:\\x"},
      {"/mnt/d", "D:\\"},
      {"/mnt/c/x", "C:\\mnt\\c\\x"},
      {"/mnt/data", "C:\\mnt\\data"},
      {"rel/x", "rel\\x"},
      {"/tmp/Gr\xC3\xBC\xC3\x9F", "C:\\tmp\\Gr\xFC\xDF"},
      {"/x/\xE4\xB8\xAD", "C:\\x\\?"},
  };
  for (const auto& c : cases) EXPECT_EQ(windowsPath(c.host), c.windows) << c.host;
}

TEST(WindowsPath, ComesBackToTheSameFile) {
  ScratchDir dir;
  dir.write("Gr\xC3\xBC\xC3\x9F e/f.cfg", "x");
  const std::string host = dir.host("Gr\xC3\xBC\xC3\x9F e/f.cfg");
  EXPECT_EQ(hostPath(windowsPath(host)).value_or(""), host);
  EXPECT_EQ(hostPath(windowsPath("/mnt/q/x")).value_or(""), "/mnt/q/x");
}

}  // namespace
