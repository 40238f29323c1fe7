#include "libsys/csysfileinfo.h"

#include "filetestsupport.h"
#include "libsys/csyspath.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

using FileInfoTest = ScratchDirTest;

namespace {

const std::string DefaultTitle =
    "- - - Info \xFC"
    "ber: - - -";
const std::string Size =
    "Gr\xF6\xDF"
    "e:\t";

std::vector<std::string> resolved(const SentenceArray& lines) {
  std::vector<std::string> texts;
  for (std::uint32_t i = 0; i < lines.count(); ++i) texts.emplace_back(lines.at(i).text().c_str());
  return texts;
}

void setModifyTime(const std::filesystem::path& path, std::int64_t secondsSince1970) {
  const timespec times[2] = {{secondsSince1970, 0}, {secondsSince1970, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

}  // namespace

TEST(GroupedNumber, DotsBeforeGroupsOfThree) {
  struct Case {
    std::uint64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1.000"},
      {100000, "100.000"},
      {1234567, "1.234.567"},
      {4294967306, "4.294.967.306"},
  };
  for (const Case& c : cases) EXPECT_EQ(groupedNumber(c.value), c.text);
}

TEST_F(FileInfoTest, ExistingFile) {
  FixedClock berlin(-60);
  makeFile("info.txt");
  std::filesystem::resize_file(host("info.txt"), 1234567);
  setModifyTime(host("info.txt"), 1782813600);  // 30.06.2026 10:00 UTC
  SentenceArray lines;
  lines.append("davor");
  fileInfoText(win("info.txt"), "1.0", "", lines);
  const std::string dir = host("info.txt").parent_path().string();
  EXPECT_EQ(resolved(lines),
            (std::vector<std::string>{"davor", DefaultTitle, "Datei:\tinfo.txt (" + dir + ")",
                                      "Vers.:\t1.0", "Datum:\t30.06.2026 12:00:00",
                                      Size + "1.234.567 Bytes"}));
}

TEST_F(FileInfoTest, HugeFileShowsItsWholeSize) {
  FixedClock utc(0);
  makeFile("huge.bin");
  std::filesystem::resize_file(host("huge.bin"), (std::uint64_t{1} << 32) + 10);
  setModifyTime(host("huge.bin"), 0);
  SentenceArray lines;
  fileInfoText(win("huge.bin"), "", "Programm", lines);
  const std::string dir = host("huge.bin").parent_path().string();
  EXPECT_EQ(resolved(lines), (std::vector<std::string>{"Programm", "Datei:\thuge.bin (" + dir + ")",
                                                       "Vers.:\t", "Datum:\t01.01.1970 00:00:00",
                                                       Size + "4.294.967.306 Bytes"}));
}

TEST_F(FileInfoTest, MissingFile) {
  SentenceArray lines;
  fileInfoText(win("fehlt.txt"), "2.5", "Titel", lines);
  const std::string dir = host("fehlt.txt").parent_path().string();
  EXPECT_EQ(resolved(lines),
            (std::vector<std::string>{"Titel", "Datei:\tfehlt.txt (" + dir + ")", "Vers.:\t2.5",
                                      " !!! existiert nicht !!! "}));
}

// The user sees the file where this system keeps it: the Linux path with "/", and names
// that the program spelled in another case as they are on disk.
TEST_F(FileInfoTest, ShowsThePathAsTheSystemKnowsIt) {
  makeFile("Programme/ZkProbe.exe");
  SentenceArray lines;
  fileInfoText(win("PROGRAMME/zkprobe.EXE"), "", "", lines);
  ASSERT_GE(lines.count(), 2u);
  EXPECT_EQ(std::string(lines.at(1).text().c_str()),
            "Datei:\tZkProbe.exe (" + host("Programme").string() + ")");
}
