#include "win32/crtfile.h"

#include "scratchdir.h"
#include "win32/error.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

std::string readAll(std::FILE* file) {
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

TEST(CrtFopen, WritesAndReadsBinaryFilesByWindowsPaths) {
  ScratchDir dir;
  std::FILE* out = CrtFopen((dir.windows() + "\\Data.bin").c_str(), "wb");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(std::fwrite("a\nb\r\n\0z", 1, 7, out), 7u);
  EXPECT_EQ(std::fclose(out), 0);
  EXPECT_EQ(dir.read("Data.bin"), std::string("a\nb\r\n\0z", 7));

  std::FILE* in = CrtFopen((dir.windows() + "\\DATA.BIN").c_str(), "rb");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(fcntl(fileno(in), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
  EXPECT_EQ(std::fseek(in, 2, SEEK_SET), 0);
  EXPECT_EQ(readAll(in), std::string("b\r\n\0z", 5));
  std::fclose(in);
}

TEST(CrtFopen, TextModeTranslatesLineEnds) {
  ScratchDir dir;
  const std::string path = dir.windows() + "\\t.txt";
  std::FILE* out = CrtFopen(path.c_str(), "wt");
  ASSERT_NE(out, nullptr);
  EXPECT_GE(std::fputs("a\nb\n", out), 0);
  EXPECT_EQ(std::fclose(out), 0);
  out = CrtFopen(path.c_str(), "at");
  ASSERT_NE(out, nullptr);
  std::fputs("c\n", out);
  EXPECT_EQ(std::fclose(out), 0);
  EXPECT_EQ(dir.read("t.txt"), "a\r\nb\r\nc\r\n");

  // A CR LF split across the reader's chunks still reads as one line feed; a lone CR stays.
  std::string raw(4095, 'x');
  raw += "\r\ny\rz\r\n";
  dir.write("r.txt", raw);
  std::FILE* in = CrtFopen((dir.windows() + "\\r.txt").c_str(), "rt");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(readAll(in), std::string(4095, 'x') + "\ny\rz\n");
  std::fclose(in);
}

TEST(CrtFopen, ReportsAFailedWrite) {
  for (const char* mode : {"wb", "wt"}) {
    std::FILE* full = CrtFopen("c:\\dev\\full", mode);
    ASSERT_NE(full, nullptr) << mode;
    std::fputs("more than nothing\n", full);
    EXPECT_EQ(std::fflush(full), EOF) << mode;
    EXPECT_TRUE(std::ferror(full)) << mode;
    std::fclose(full);
  }
}

TEST(CrtFopen, RefusesWhatItCannotOpen) {
  ScratchDir dir;
  for (const char* mode : {"", "x", "rw", "r+t", "rbt", "wtt", "r+b+"}) {
    EXPECT_EQ(CrtFopen((dir.windows() + "\\m").c_str(), mode), nullptr) << mode;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << mode;
  }
  EXPECT_EQ(CrtFopen(dir.windows().c_str(), "rb"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(CrtFopen((dir.windows() + "\\missing").c_str(), "rb"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(CrtFopen((dir.windows() + "\\no\\such").c_str(), "wb"), nullptr);
}

TEST(CrtStat64, ReportsSizeTimeAndKind) {
  ScratchDir dir;
  dir.write("f.txt", "12345");
  dir.write("sub/.hidden", "");
  const timespec times[2] = {{1000000000, 0}, {1234567890, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, dir.host("f.txt").c_str(), times, 0), 0);
  CrtStatInfo info{};
  ASSERT_EQ(CrtStat64((dir.windows() + "\\F.TXT").c_str(), &info), 0);
  EXPECT_EQ(info.size, 5);
  EXPECT_EQ(info.modifyTime, 1234567890);
  EXPECT_EQ(info.attrib & CRT_A_SUBDIR, 0u);
  ASSERT_EQ(CrtStat64((dir.windows() + "\\sub").c_str(), &info), 0);
  EXPECT_NE(info.attrib & CRT_A_SUBDIR, 0u);
  ASSERT_EQ(CrtStat64((dir.windows() + "\\sub\\.hidden").c_str(), &info), 0);
  EXPECT_NE(info.attrib & CRT_A_HIDDEN, 0u);
  EXPECT_EQ(CrtStat64((dir.windows() + "\\nothing").c_str(), &info), -1);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(CrtStat64((dir.windows() + "\\f.txt\\").c_str(), &info), -1);
  EXPECT_EQ(CrtStat64("", &info), -1);
}

TEST(CrtRemove, DeletesFilesButNotDirectories) {
  ScratchDir dir;
  dir.write("f", "x");
  dir.write("d/x", "x");
  EXPECT_EQ(CrtRemove((dir.windows() + "\\F").c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.host("f")));
  EXPECT_EQ(CrtRemove((dir.windows() + "\\f").c_str()), -1);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(CrtRemove((dir.windows() + "\\d").c_str()), -1);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(CrtRename, NeverReplacesAnExistingFile) {
  ScratchDir dir;
  dir.write("zentik.cfg", "new");
  dir.write("zentik.old", "old");
  EXPECT_EQ(
      CrtRename((dir.windows() + "\\zentik.cfg").c_str(), (dir.windows() + "\\ZENTIK.OLD").c_str()),
      -1);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(dir.read("zentik.cfg"), "new");
  EXPECT_EQ(dir.read("zentik.old"), "old");

  EXPECT_EQ(
      CrtRename((dir.windows() + "\\zentik.cfg").c_str(), (dir.windows() + "\\backup.cfg").c_str()),
      0);
  EXPECT_EQ(dir.read("backup.cfg"), "new");
  EXPECT_EQ(
      CrtRename((dir.windows() + "\\backup.cfg").c_str(), (dir.windows() + "\\Backup.CFG").c_str()),
      0);  // a change of case only
  EXPECT_EQ(dir.read("Backup.CFG"), "new");
  EXPECT_FALSE(std::filesystem::exists(dir.host("backup.cfg")));
}

TEST(CrtMkdir, CreatesOneLevel) {
  ScratchDir dir;
  EXPECT_EQ(CrtMkdir((dir.windows() + "\\Neu").c_str()), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir.host("Neu")));
  EXPECT_EQ(CrtMkdir((dir.windows() + "\\NEU").c_str()), -1);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(CrtMkdir((dir.windows() + "\\a\\b").c_str()), -1);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

}  // namespace
