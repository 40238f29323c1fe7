#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "layer/msgboxrecorder.h"
#include "libsys/csysostream.h"
#include "libsys/csyssent.h"
#include "msgtestsupport.h"

namespace {

// A message sink that keeps the lines instead of showing them.
class LineSink : public COut {
 public:
  void writeLine(const String& line) override { lines.emplace_back(line.c_str()); }
  std::vector<std::string> lines;
};

TEST(StreamTest, InsertionChain) {
  CaptureStream s;
  s << "Text " << String("und ") << std::int32_t{-42} << ' ' << std::int32_t{INT32_MIN} << '/'
    << CSysSentence("Wert %s", nullptr, "x") << endMsg;
  EXPECT_EQ(s.text, "Text und -42 -2147483648/Wert x\n");
}

TEST(StreamTest, LinesEndAtLineFeedOrAfter512Characters) {
  LineSink sink;
  const std::string longText(1100, 'a');
  sink << longText.c_str() << "b" << endMsg << "kurz" << endMsg;
  EXPECT_EQ(sink.lines, (std::vector<std::string>{std::string(512, 'a'), std::string(512, 'a'),
                                                  std::string(76, 'a') + "b\n", "kurz\n"}));
  sink << std::string(511, 'c').c_str() << endMsg;
  ASSERT_EQ(sink.lines.size(), 5u);
  EXPECT_EQ(sink.lines[4], std::string(511, 'c') + "\n") << "the line feed as 512th character";
}

TEST(StreamTest, SinksShowLinesInBoxes) {
  MessageBoxRecorder boxes;
  COut message;
  CBuf error;
  message << endMsg << "Meldung" << endMsg << "100% fertig" << endMsg;
  error << endMsg << "Fehlertext" << endMsg;
  ASSERT_EQ(boxes.records().size(), 4u) << "a lone line feed shows no information box";
  const auto expect = [&](std::size_t i, const char* text, UINT type) {
    EXPECT_EQ(boxes.records()[i].text, text);
    EXPECT_EQ(boxes.records()[i].caption, "Zentik");
    EXPECT_EQ(boxes.records()[i].type, type);
  };
  expect(0, "Meldung\n", 0x2040u);
  expect(1, "100% fertig\n", 0x2040u);  // a finished line is not formatted again
  expect(2, "\n", 0x2010u);
  expect(3, "Fehlertext\n", 0x2010u);
}

TEST(RedirectTest, ForwardsToItsTarget) {
  CSysOStreamRedirect redirect(1);
  CaptureStream target;
  redirect.setTarget(&target);
  redirect << "abc" << endMsg;
  EXPECT_TRUE(redirect.flush());
  EXPECT_FALSE(redirect.query());
  EXPECT_EQ(target.text, "abc\n");
  EXPECT_EQ(redirect.target(), &target);
}

TEST(RedirectTest, MakesAConsoleSinkOnFirstUse) {
  struct Case {
    std::uint32_t channel;
    bool toStdout;
  };
  for (const Case c : {Case{1, true}, Case{2, false}}) {
    CSysOStreamRedirect redirect(c.channel);
    EXPECT_EQ(redirect.name(), "");
    EXPECT_EQ(redirect.target(), nullptr) << "asking for the name makes nothing";
    c.toStdout ? ::testing::internal::CaptureStdout() : ::testing::internal::CaptureStderr();
    EXPECT_TRUE(redirect.put('x'));
    EXPECT_NE(redirect.target(), nullptr);
    redirect << "yz" << endMsg;
    const std::string out = c.toStdout ? ::testing::internal::GetCapturedStdout()
                                       : ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "xyz\n") << "channel " << c.channel;
    CaptureStream other;
    redirect.setTarget(&other);  // releases the console sink it made
    redirect << "o";
    EXPECT_EQ(other.text, "o");
  }
}

TEST(RedirectTest, OtherChannelsHaveNoConsole) {
  CSysOStreamRedirect redirect(3);
  EXPECT_FALSE(redirect.put('x'));
  EXPECT_FALSE(redirect.write("text"));
  EXPECT_FALSE(redirect.flush());
  EXPECT_FALSE(redirect.query());
  EXPECT_EQ(redirect.target(), nullptr);
}

TEST(ConsoleSinkTest, WritesCp1252InTheTerminalCharacterSet) {
  const char* saved = std::getenv("LC_ALL");
  const std::string previous = saved != nullptr ? saved : "";
  setenv("LC_ALL", "C.UTF-8", 1);
  CMsgOStream console(2);
  ::testing::internal::CaptureStderr();
  console << "\xC4\xE4\xFC: Gr\xF6\xDF!" << endMsg;
  const std::string out = ::testing::internal::GetCapturedStderr();
  saved != nullptr ? setenv("LC_ALL", previous.c_str(), 1) : unsetenv("LC_ALL");
  EXPECT_EQ(out, "\xC3\x84\xC3\xA4\xC3\xBC: Gr\xC3\xB6\xC3\x9F!\n");

  String oem("\xC4\xD6\xDC\xDF\xE4\xF6\xFC");
  oem.makeOemUmlauts();
  EXPECT_EQ(oem, "\x8E\x99\x9A\xE1\x84\x94\x81") << "the conversion for a code page 850 console";
}

TEST(GlobalStreamTest, ChannelsOfTheThreeStreams) {
  EXPECT_EQ(errStream.consoleChannel(), 2u);
  EXPECT_EQ(hintStream.consoleChannel(), 1u);
  EXPECT_EQ(msgStream.consoleChannel(), 1u);
  ::testing::internal::CaptureStderr();
  errStream << "vor dem Start" << endMsg;
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "vor dem Start\n")
      << "without target the error stream writes to standard error";
  errStream.setTarget(nullptr);
}

}  // namespace
