#include "layer/cp1252.h"
#include "layer/codepage.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1252FromUtf8, ShowsWhatCodePage1252HasAndQuestionMarksTheRest) {
  const struct {
    std::string utf8;
    std::string expected;
  } cases[] = {
      {"Gr\xC3\xBC\xC3\x9F", "Gr\xFC\xDF"},
      {"\xE2\x82\xAC \xC5\xA1", "\x80 \x9A"},
      {"\xC2\x81", "\x81"},       // an undefined byte's control character
      {"\xE4\xB8\xAD", "?"},      // a character code page 1252 lacks
      {"\xF0\x9F\x98\x80", "?"},  // four bytes, one character
      {"a\xC3", "a?"},            // cut short
      {"\xC0\xAF", "??"},         // overlong
      {"\xED\xA0\x80", "???"},    // a surrogate
      {"\x80z", "?z"},            // a stray continuation byte
  };
  for (const auto& c : cases) EXPECT_EQ(cp1252FromUtf8(c.utf8), c.expected) << c.utf8;
}

TEST(Cp1252FromUtf8, EveryByteSurvivesTheWayToUtf8AndBack) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  EXPECT_EQ(cp1252FromUtf8(utf8FromCp1252(all)), all);
  std::string exact;
  EXPECT_TRUE(cp1252FromUtf8Exact(utf8FromCp1252(all), exact));
  EXPECT_EQ(exact, all);
  EXPECT_FALSE(cp1252FromUtf8Exact("x\xE4\xB8\xAD", exact));
  EXPECT_FALSE(cp1252FromUtf8Exact("x\xC3", exact));
}

TEST(Cp1252FromUtf16le, DecodesUnitsAndPairs) {
  EXPECT_EQ(cp1252FromUtf16le(std::string("G\0r\0\xFC\0\xAC\x20", 8)), "Gr\xFC\x80");
  EXPECT_EQ(cp1252FromUtf16le(std::string("\x3D\xD8\x00\xDE!\0", 6)), "?!");  // one pair
  EXPECT_EQ(cp1252FromUtf16le(std::string("\x00\xDEx\0", 4)), "?x");          // a lone low half
  EXPECT_EQ(cp1252FromUtf16le(std::string("a\0b", 3)), "a");                  // odd last byte
  EXPECT_EQ(cp1252FromUtf16le(std::string("a\0\0\0", 4)), std::string("a\0", 2));
}

TEST(Cp1252Upper, FoldsTheLettersOfCodePage1252) {
  EXPECT_EQ(cp1252UpperCase("abz\xE4\xF6\xFC\xE9\xFE"), "ABZ\xC4\xD6\xDC\xC9\xDE");
  EXPECT_EQ(cp1252UpperCase("\x9A\x9C\x9E\xFF"), "\x8A\x8C\x8E\x9F");
  EXPECT_EQ(cp1252UpperCase("\xDF\xF7\xB5"
                            "1_-A"),
            "\xDF\xF7\xB5"
            "1_-A");
}

}  // namespace
