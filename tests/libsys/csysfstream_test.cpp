#include "libsys/csysfstream.h"

#include "filetestsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using FileStreamTest = ScratchDirTest;

namespace {

// Every line getLine gives, until it answers false (at most 100, so a fault cannot hang).
std::vector<std::string> allLines(CSysIStream& in) {
  std::vector<std::string> lines;
  String line("stale");
  while (lines.size() < 100 && in.getLine(line)) lines.emplace_back(line.c_str());
  EXPECT_EQ(line, "") << "the line is emptied also when nothing is left";
  return lines;
}

}  // namespace

TEST_F(FileStreamTest, WritesLineFeedsAsCrLf) {
  CSysOFStream out;
  ASSERT_TRUE(out.open(win("out.txt")));
  EXPECT_TRUE(out.isOpen());
  EXPECT_EQ(out.name(), win("out.txt"));
  EXPECT_TRUE(out.writeLine("eins"));
  EXPECT_TRUE(out.writeLine("zwei", 6));
  EXPECT_TRUE(out.writeText("drei", 6));
  EXPECT_TRUE(out.writeText("vierzig", 3)) << "a longer text is not cut";
  EXPECT_TRUE(out.write("x\n\xFC"));
  EXPECT_TRUE(out.put('\n'));
  EXPECT_FALSE(out.query());
  EXPECT_TRUE(out.close());
  EXPECT_FALSE(out.isOpen());
  EXPECT_EQ(readFile("out.txt"), "eins\r\nzwei  \r\ndrei  vierzigx\r\n\xFC\r\n");

  ASSERT_TRUE(out.openAppend(win("out.txt")));
  out << "mehr" << endMsg;
  EXPECT_TRUE(out.close());
  EXPECT_EQ(readFile("out.txt"), "eins\r\nzwei  \r\ndrei  vierzigx\r\n\xFC\r\nmehr\r\n");

  ASSERT_TRUE(out.open(win("OUT.TXT")));
  EXPECT_TRUE(out.writeLine("neu"));
  EXPECT_TRUE(out.close());
  EXPECT_EQ(readFile("out.txt"), "neu\r\n") << "open empties the file it finds in any case";
}

TEST_F(FileStreamTest, WritingWhereNoFileCanBe) {
  CSysOFStream out;
  EXPECT_FALSE(out.open(win("missing\\out.txt")));
  EXPECT_FALSE(out.isOpen());
  EXPECT_FALSE(out.writeLine("lost"));
  EXPECT_FALSE(out.put('x'));
  EXPECT_FALSE(out.close());
  EXPECT_FALSE(std::filesystem::exists(host("missing")));
}

TEST_F(FileStreamTest, ReadsLinesWithoutCarriageReturns) {
  struct Case {
    const char* content;
    std::vector<std::string> lines;
  } cases[] = {
      {"eins\r\nzwei\n\r\ndrei", {"eins", "zwei", "", "drei"}},
      {"a\rb\r\n", {"ab"}},
      {"\xE4\xF6\xFC\xDF\r\n", {"\xE4\xF6\xFC\xDF"}},
      {"\n\n", {"", ""}},
      {"", {}},
  };
  for (const Case& c : cases) {
    makeFile("in.txt", c.content);
    CSysIFStream in;
    ASSERT_TRUE(in.open(win("in.txt")));
    EXPECT_EQ(allLines(in), c.lines) << c.content;
  }
}

TEST_F(FileStreamTest, LongLinesComeWhole) {
  const std::string longLine = std::string(998, 'a') + "\r" + std::string(1500, 'b') + "c";
  makeFile("long.txt", longLine + "\r\nkurz");
  CSysIFStream in;
  ASSERT_TRUE(in.open(win("long.txt")));
  const std::vector<std::string> lines = allLines(in);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(998, 'a') + std::string(1500, 'b') + "c");
  EXPECT_EQ(lines[1], "kurz");
}

TEST_F(FileStreamTest, CharactersPositionsAndState) {
  makeFile("abc.txt", "ab\r\nc");
  CSysIFStream in;
  ASSERT_TRUE(in.open(win("ABC.TXT")));
  char c = 0;
  ASSERT_TRUE(in.get(c));
  EXPECT_EQ(c, 'a');
  EXPECT_EQ(in.position(), 1);
  EXPECT_TRUE(in.putBack('a'));
  EXPECT_EQ(in.position(), 0);
  EXPECT_TRUE(in.seek(3));
  ASSERT_TRUE(in.get(c));
  EXPECT_EQ(c, '\n') << "binary reading: the CR LF is in the file as it is";
  ASSERT_TRUE(in.get(c));
  EXPECT_FALSE(in.failed());
  EXPECT_FALSE(in.get(c));
  EXPECT_EQ(c, 'c') << "a failed read leaves the character alone";
  EXPECT_TRUE(in.failed());
  EXPECT_EQ(in.position(), -1);
  EXPECT_TRUE(in.seek(1));
  EXPECT_FALSE(in.failed()) << "seeking clears the state";
  String line;
  EXPECT_TRUE(in.getLine(line));
  EXPECT_EQ(line, "b");
}

TEST_F(FileStreamTest, OpeningMissingFiles) {
  CSysIFStream in;
  EXPECT_FALSE(in.open(win("missing.txt")));
  EXPECT_TRUE(in.failed());
  char c = 0;
  EXPECT_FALSE(in.get(c));
  EXPECT_FALSE(std::filesystem::exists(host("missing.txt")));

  ASSERT_TRUE(in.open(win("new.txt"), true));
  EXPECT_TRUE(std::filesystem::exists(host("new.txt")));
  String line;
  EXPECT_FALSE(in.getLine(line));

  makeFile("kept.txt", "inhalt");
  ASSERT_TRUE(in.open(win("kept.txt"), true));
  EXPECT_TRUE(in.getLine(line));
  EXPECT_EQ(line, "inhalt") << "create leaves an existing file alone";
  EXPECT_FALSE(in.open(win("nodir\\new.txt"), true));
}
