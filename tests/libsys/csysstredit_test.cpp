#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "libsys/csysbreak.h"
#include "libsys/csysstr.h"
#include "strtestsupport.h"

TEST(StringEdit, ReplaceRangeGrowsToTheRule) {
  const struct {
    const char* text;
    std::uint32_t extraRoom;
    std::uint32_t position, count;
    const char* with;
    const char* result;
    std::uint32_t capacity;
  } cases[] = {
      {"abcdef", 10, 1, 2, "XYZ", "aXYZdef", 17},  // fits
      {"abcdef", 10, 0, 0, "", "abcdef", 17},
      {"abcdef", 10, 2, 4, "", "ab", 17},  // removal keeps the buffer
      {"abcdef", 10, 6, 0, "gh", "abcdefgh", 17},
      {"abc", 1, 1, 1, "XY", "aXYc", 5},                // 3 + 2 < 5 + 1: fits
      {"abc", 1, 1, 1, "XYZ", "aXYZc", (3 - 1) + 3 + 16},  // 3 + 3 >= 5 + 1: grows
      {"", 0, 0, 0, "abc", "abc", 3 + 16},
  };
  for (const auto& c : cases) {
    String s(c.text, c.extraRoom);
    s.replace(SubString(s, c.position, c.count), c.with,
              static_cast<std::uint32_t>(std::strlen(c.with)));
    EXPECT_EQ(s, c.result) << c.text << " at " << c.position;
    EXPECT_EQ(s.capacity(), c.capacity) << c.text << " at " << c.position;
  }
  String s("abcd");
  s.replace(SubString(s, 1, 2), String("XY"));
  EXPECT_EQ(s, "aXYd");
}

// The new characters taken from the String itself: behind, before or overlapping the
// replaced range, with and without the buffer moving.
TEST(StringEdit, ReplaceRangeWithCharactersOfItsOwn) {
  const struct {
    std::uint32_t extraRoom;
    std::uint32_t position, count;
    std::uint32_t from, length;  // the source inside the String
    const char* result;
  } cases[] = {
      {20, 1, 1, 4, 3, "aefgcdefgh"},  // behind the range, tail moves right
      {0, 1, 1, 4, 3, "aefgcdefgh"},   // the same while the buffer moves
      {20, 1, 3, 5, 2, "afgefgh"},     // behind the range, tail moves left
      {0, 5, 1, 0, 3, "abcdeabcgh"},   // before the range
      {20, 2, 3, 1, 4, "abbcdefgh"},   // overlapping the range
      {0, 2, 2, 0, 8, "ababcdefghefgh"},
  };
  for (const auto& c : cases) {
    String s("abcdefgh", c.extraRoom);
    s.replace(SubString(s, c.position, c.count), s.c_str() + c.from, c.length);
    EXPECT_EQ(s, c.result) << c.position << "," << c.count << " from " << c.from;
  }
  String s("abc", 0);
  s.replace(SubString(s, 0, 3), s);
  EXPECT_EQ(s, "abc");
}

TEST(StringEdit, ReplaceAll) {
  const struct {
    const char* text;
    const char* oldText;
    const char* newText;
    const char* result;
    std::uint32_t made;
  } cases[] = {
      {"aaa", "a", "aa", "aaaaaa", 3},  // continues behind each inserted text
      {"a.b.c", ".", "", "abc", 2},
      {"a.b.c", ".", "--", "a--b--c", 2},
      {"abc", "x", "y", "abc", 0},
      {"", "", "x", "", 0},
      {"abab", "ab", "b", "bb", 2},
  };
  for (const auto& c : cases) {
    String s(c.text);
    EXPECT_EQ(s.replaceAll(String(c.oldText), String(c.newText)), c.made) << c.text;
    EXPECT_EQ(s, c.result) << c.text;
  }
  String s("ab");
  EXPECT_EQ(s.replaceAll(STR_EMPTY, String("x")), 1001u) << "an empty old text stops at 1001";
  EXPECT_EQ(s, (std::string(1001, 'x') + "ab").c_str());
  String self("ab");
  EXPECT_EQ(self.replaceAll(self, String("x")), 1u);
  EXPECT_EQ(self, "x");
}

TEST(StringEdit, CharacterLevelChanges) {
  String s("a-b-c");
  s.replaceChar('-', '+');
  EXPECT_EQ(s, "a+b+c");
  EXPECT_EQ(s.removeChars("+c"), 3u);
  EXPECT_EQ(s, "ab");
  EXPECT_EQ(s.removeChars(nullptr), 0u);

  String t(" \t x y \t ");
  t.trimLeft(" \t");
  EXPECT_EQ(t, "x y \t ");
  t.trimRight(" \t");
  EXPECT_EQ(t, "x y");
  t.trimRight("xy ");
  EXPECT_EQ(t, "");
  t.trimLeft(" ");
  EXPECT_EQ(t, "");

  String u("abc\xE4\xFF\xDF\xF7 1");
  u.makeUpper();
  EXPECT_EQ(u, "ABC\xC4\xDF\xDF\xF7 1");

  String oem("\xC4\xD6\xDC\xDF\xE4\xF6\xFC\xE9x");
  oem.makeOemUmlauts();
  EXPECT_EQ(oem, "\x8E\x99\x9A\xE1\x84\x94\x81\xE9x");
}

TEST(StringEdit, PadAndSetWidth) {
  const struct {
    const char* text;
    bool setWidth;
    std::uint32_t width;
    bool atEnd;
    char fill;
    const char* result;
  } cases[] = {
      {"7", false, 3, false, '0', "007"},   {"7", false, 3, true, '.', "7.."},
      {"abc", false, 2, true, ' ', "abc"},  {"abc", false, INONE, true, ' ', "abc"},
      {"abcd", true, 2, true, ' ', "ab"},   {"abcd", true, 2, false, ' ', "cd"},
      {"ab", true, 4, true, '-', "ab--"},   {"ab", true, 4, false, '-', "--ab"},
      {"abcd", true, INONE, true, ' ', "abcd"}, {"abcd", true, 0, false, ' ', ""},
  };
  for (const auto& c : cases) {
    String s(c.text);
    if (c.setWidth) {
      s.setWidth(c.width, c.atEnd, c.fill);
    } else {
      s.pad(c.width, c.atEnd, c.fill);
    }
    EXPECT_EQ(s, c.result) << c.text << (c.setWidth ? " width " : " pad ") << c.width;
  }
  String full("ab", 0);
  full.pad(40, true);
  EXPECT_EQ(full, ("ab" + std::string(38, ' ')).c_str());
  EXPECT_EQ(full.capacity(), 40u + 16u);
}

namespace {

const String lineBreaks("\n\r\t");
const String letters("nrt");

}  // namespace

TEST(StringEdit, EscapeAndUnescape) {
  const struct {
    const char* plain;
    const char* escaped;
  } cases[] = {
      {"a\nb", "a\\nb"},
      {"a\\b", "a\\\\b"},
      {"\t\r\n\\", "\\t\\r\\n\\\\"},
      {"", ""},
      {"plain", "plain"},
  };
  for (const auto& c : cases) {
    String s(c.plain);
    s.escape('\\', lineBreaks, letters);
    EXPECT_EQ(s, c.escaped) << c.escaped;
    s.unescape('\\', letters, lineBreaks);
    EXPECT_EQ(s, c.plain) << c.escaped;
  }
  const struct {
    const char* escaped;
    const char* result;
  } unescapes[] = {
      {"a\\qb", "a\\qb"},     // unknown pair stays
      {"end\\", "end\\"},     // a single escape character at the end stays
      {"\\\\n", "\\n"},       // the walk continues behind the produced character
      {"\\\\\\n", "\\\n"},
  };
  for (const auto& c : unescapes) {
    String s(c.escaped);
    s.unescape('\\', letters, lineBreaks);
    EXPECT_EQ(s, c.result) << c.escaped;
  }
  String untouched("a\\nb");
  untouched.unescape('\\', STR_EMPTY, STR_EMPTY);
  EXPECT_EQ(untouched, "a\\nb");
}

TEST(StringEdit, EscapeTablesOfUnequalLengthAreAnAssertion) {
  String s("a\nb");
  try {
    s.escape('\\', lineBreaks, String("nr"));
    FAIL() << "no exception";
  } catch (const EXCEPTION_BREAK& e) {
    EXPECT_STREQ(e.message(), "chIn.length()==chOut.length()\n file lib\\libsys\\csysstr, line1485");
  }
  try {
    s.unescape('\\', String("nr"), lineBreaks);
    FAIL() << "no exception";
  } catch (const EXCEPTION_BREAK& e) {
    EXPECT_STREQ(e.message(), "chIn.length()==chOut.length()\n file lib\\libsys\\csysstr, line1506");
  }
  const EXCEPTION_BREAK inFlight("pending");
  s.escape('\\', lineBreaks, String("n"));
  EXPECT_EQ(s, "a\nb") << "while break-pending the text stays as it was";
}
