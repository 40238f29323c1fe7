#include "win32/directory.h"
#include "win32/env.h"
#include "win32/module.h"

#include "scratchdir.h"
#include "win32/error.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

std::string variable(const char* name) {
  char buffer[512];
  const DWORD length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
  return length == 0 || length >= sizeof buffer ? std::string() : std::string(buffer, length);
}

TEST(GetEnvironmentVariableA, GivesPathVariablesInWindowsForm) {
  ScopedEnv zentikDir("ZENTIKDIR", "/opt/zentik/VAktuell");
  ScopedEnv quodran("QUODRAN", "/mnt/d/z/ZENTIK.CFG");
  ScopedEnv temp("TEMP", "/var/tmp/");
  ScopedEnv other("ZK_TEST_OTHER", "/not/a/path/var");
  EXPECT_EQ(variable("ZENTIKDIR"), "C:\\opt\\zentik\\VAktuell");
  EXPECT_EQ(variable("quodran"), "D:\\z\\ZENTIK.CFG");
  EXPECT_EQ(variable("TEMP"), "C:\\var\\tmp\\");
  EXPECT_EQ(variable("ZK_TEST_OTHER"), "/not/a/path/var");
}

TEST(GetEnvironmentVariableA, FallsBackToTheSystemTemporaryDirectory) {
  ScopedEnv temp("TEMP", nullptr);
  {
    ScopedEnv tmpdir("TMPDIR", "/var/tmp/zk");
    EXPECT_EQ(variable("TEMP"), "C:\\var\\tmp\\zk");
  }
  ScopedEnv tmpdir("TMPDIR", nullptr);
  EXPECT_EQ(variable("Temp"), "C:\\tmp");
}

TEST(GetEnvironmentVariableA, ComparesNamesWithoutCaseAndConvertsText) {
  ScopedEnv mixed("ZkMixedCase", "Gr\xC3\xBC\xC3\x9F");
  ScopedEnv twinUpper("ZKTWIN", "upper");
  ScopedEnv twinLower("zktwin", "lower");
  EXPECT_EQ(variable("ZKMIXEDCASE"), "Gr\xFC\xDF");
  EXPECT_EQ(variable("zktwin"), "lower");
  EXPECT_EQ(variable("ZKTWIN"), "upper");
  EXPECT_STREQ(CrtGetenv("zkmixedcase"), "Gr\xFC\xDF");
}

TEST(GetEnvironmentVariableA, FollowsTheBufferRules) {
  ScopedEnv value("ZK_TEST_VALUE", "abcdef");
  ScopedEnv empty("ZK_TEST_EMPTY", "");
  ScopedEnv missing("ZK_TEST_MISSING", nullptr);
  char buffer[6] = "-----";
  EXPECT_EQ(GetEnvironmentVariableA("ZK_TEST_VALUE", buffer, 6), 7u);
  EXPECT_STREQ(buffer, "-----");
  EXPECT_EQ(GetEnvironmentVariableA("ZK_TEST_VALUE", nullptr, 0), 7u);
  EXPECT_EQ(GetEnvironmentVariableA("ZK_TEST_MISSING", buffer, 6), 0u);
  EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
  EXPECT_EQ(CrtGetenv("ZK_TEST_MISSING"), nullptr);
  EXPECT_EQ(GetEnvironmentVariableA("ZK_TEST_EMPTY", buffer, 6), 0u);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_STREQ(buffer, "");
}

TEST(CurrentDirectory, IsReadAndSetInWindowsForm) {
  ScratchDir dir;
  dir.write("Sub Dir/x", "");
  CurrentDirGuard restore;
  ASSERT_TRUE(SetCurrentDirectoryA((dir.windows() + "\\SUB DIR").c_str()));
  EXPECT_EQ(std::filesystem::current_path(), dir.host("Sub Dir"));
  const std::string expected = dir.windows("Sub Dir");
  const DWORD needed = GetCurrentDirectoryA(0, nullptr);
  EXPECT_EQ(needed, expected.size() + 1);
  std::string buffer(needed, '-');
  EXPECT_EQ(GetCurrentDirectoryA(needed - 1, buffer.data()), needed);
  EXPECT_EQ(buffer, std::string(needed, '-'));
  EXPECT_EQ(GetCurrentDirectoryA(needed, buffer.data()), needed - 1);
  EXPECT_EQ(buffer.c_str(), expected);
  EXPECT_FALSE(SetCurrentDirectoryA((dir.windows() + "\\missing").c_str()));
}

TEST(CurrentDirectory, RootReadsAsTheDrive) {
  CurrentDirGuard restore;
  ASSERT_TRUE(SetCurrentDirectoryA("c:\\"));
  char buffer[8];
  EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), 3u);
  EXPECT_STREQ(buffer, "C:\\");
}

TEST(CreateDirectoryA, CreatesAndReportsWhatExists) {
  ScratchDir dir;
  EXPECT_TRUE(CreateDirectoryA((dir.windows() + "\\Neu").c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryA((dir.windows() + "\\neu").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(CreateDirectoryA((dir.windows() + "\\x\\y").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(GetModuleFileNameA, NamesThisProgramInWindowsForm) {
  char buffer[4096];
  const DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  ASSERT_GT(length, 3u);
  ASSERT_LT(length, sizeof buffer);
  EXPECT_EQ(std::string(buffer, 3), "C:\\");
  EXPECT_EQ(hostPath(buffer).value_or(""), std::filesystem::read_symlink("/proc/self/exe"));

  char small[5];
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), sizeof small);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::string(small), std::string(buffer, 4));
}

}  // namespace
