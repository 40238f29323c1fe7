#include <gtest/gtest.h>

#include <string>

#include "libsys/csysstr.h"
#include "strtestsupport.h"

namespace {

// A range expected at a position, or the not-found range (the empty range at 0).
struct Found {
  std::uint32_t position;
  const char* text;
};

void expectRange(const SubString& range, const Found& expected, const std::string& what) {
  EXPECT_EQ(text(range), expected.text) << what;
  EXPECT_EQ(range.position(), expected.position) << what;
}

}  // namespace

TEST(StringSearch, FindFromAStartPosition) {
  struct Case {
    const char* text;
    const char* needle;
    std::uint32_t start;
    bool found;
    std::uint32_t position;
  };
  const Case cases[] = {
      {"abcabc", "bc", 0, true, 1}, {"abcabc", "bc", 2, true, 4}, {"abcabc", "bc", 5, false, 0},
      {"abc", "abc", 0, true, 0},   {"abc", "abcd", 0, false, 0}, {"abc", "", 2, true, 2},
      {"abc", "a", 3, false, 0},    {"", "", 0, false, 0},         {"abc", nullptr, 0, true, 0},
  };
  for (const Case& c : cases) {
    std::uint32_t position = 99;
    EXPECT_EQ(String(c.text).find(c.needle, c.start, &position), c.found)
        << c.text << " / " << (c.needle ? c.needle : "null") << " from " << c.start;
    if (c.found) {
      EXPECT_EQ(position, c.position) << c.text;
    }
  }
  EXPECT_TRUE(String("abc").find("c"));
}

TEST(StringSearch, NthAndLastOccurrence) {
  const String s("a-b--c-");
  const struct {
    const char* needle;
    std::uint32_t n;
    Found expected;
  } nth[] = {
      {"-", 0, {1, "-"}}, {"-", 2, {4, "-"}}, {"-", 3, {6, "-"}}, {"-", 4, {0, ""}},
      {"--", 0, {3, "--"}}, {"---", 0, {0, ""}}, {"", 2, {0, ""}},
  };
  for (const auto& c : nth) {
    expectRange(s.findNth(c.needle, c.n), c.expected,
                std::string("nth ") + c.needle + " " + std::to_string(c.n));
  }
  EXPECT_EQ(String("aaaa").findNth("aa", 1).position(), 2u) << "occurrences do not overlap";

  const struct {
    const char* text;
    const char* needle;
    Found expected;
  } last[] = {
      {"abcabc", "bc", {4, "bc"}},  // also at the very end of the text
      {"abcabc", "a", {3, "a"}},
      {"abc", "abc", {0, "abc"}},
      {"abc", "abcd", {0, ""}},  // longer than the text
      {"a", "a", {0, "a"}},
      {"abc", "x", {0, ""}},
      {"abc", "", {0, ""}},
      {"", "a", {0, ""}},
  };
  for (const auto& c : last) {
    const String text(c.text);
    expectRange(text.findLast(c.needle), c.expected, std::string("last ") + c.needle + " in " + c.text);
  }
}

using StringSearchGerman = GermanCollationTest;

TEST_F(StringSearchGerman, FindLastComparesCollating) {
  const String s("M\xFC" "ller und Muller");
  EXPECT_EQ(s.findLast("Mu").position(), 11u);
  EXPECT_EQ(s.findLast("M\xFC" "l").position(), 11u);
  EXPECT_EQ(String("M\xFC" "ller").findLast("Mu").position(), 0u)
      << "u umlaut weighs as u; the first character is compared exactly";
  EXPECT_TRUE(String("xMu").findLast("mu").isEmpty()) << "case-sensitive";
}

TEST(StringSearch, CountLeftRightAndCutHead) {
  const String s("abcab");
  EXPECT_EQ(s.countChar('a'), 2u);
  EXPECT_EQ(s.countChar('x'), 0u);
  const struct {
    std::uint32_t n;
    const char* left;
    const char* right;
  } cases[] = {{0, "", ""}, {2, "ab", "ab"}, {5, "abcab", "abcab"}, {INONE, "abcab", "abcab"}};
  for (const auto& c : cases) {
    EXPECT_EQ(s.left(c.n), c.left) << c.n;
    EXPECT_EQ(s.right(c.n), c.right) << c.n;
    String cut(s);
    EXPECT_EQ(cut.cutHead(c.n), c.left) << c.n;
    EXPECT_EQ(cut, s.c_str() + std::string(c.left).size()) << c.n;
  }
  EXPECT_EQ(s, "abcab");
}

TEST(StringSearch, Tokens) {
  const struct {
    const char* text;
    const char* separators;
    std::int32_t n;
    Found expected;
  } cases[] = {
      {"a,,b", ",", 0, {0, "a"}},
      {"a,,b", ",", 1, {2, ""}},
      {"a,,b", ",", 2, {3, "b"}},
      {"a,b", ",", 3, {0, ""}},  // fewer separators than n
      {"a,b,", ",", 2, {4, ""}},
      {",a", ",", 0, {0, ""}},
      {"abc", ",", 0, {0, "abc"}},
      {"", ",", 0, {0, ""}},
      {"a b;c", " ;", 2, {4, "c"}},  // a set: any of its characters separates
      {"a b;c", " ;", 1, {2, "b"}},
      {"a  b", " ;", 1, {2, ""}},
      {"a b;c", " ;", 3, {0, ""}},
      {"a b;", " ;", 2, {0, ""}},  // starts at the end of the text
      {"a,b", "", 0, {0, "a,b"}},  // the empty set makes the whole text token 0
      {"a,b", nullptr, 1, {0, ""}},
  };
  for (const auto& c : cases) {
    const String s(c.text);
    expectRange(s.token(c.separators, c.n), c.expected,
                std::string(c.text) + " token " + std::to_string(c.n));
  }
}

TEST(StringSearch, Words) {
  const struct {
    const char* text;
    const char* separators;
    std::int32_t n;
    Found expected;
  } cases[] = {
      {"a,,b", ",", 1, {3, "b"}},  {",,,", ",", 0, {0, ""}},   {"  a  b ", " ", 0, {2, "a"}},
      {"  a  b ", " ", 1, {5, "b"}}, {"  a  b ", " ", 2, {0, ""}}, {"a b", " ", -1, {0, ""}},
      {"a, b;c", ", ;", 2, {5, "c"}}, {"a b", "", 0, {0, "a b"}}, {"a b", "", 1, {0, ""}},
      {"", " ", 0, {0, ""}},
  };
  for (const auto& c : cases) {
    const String s(c.text);
    expectRange(s.word(c.separators, c.n), c.expected,
                std::string(c.text) + " word " + std::to_string(c.n));
  }
}

TEST(StringSearch, CutFirstToken) {
  const struct {
    const char* text;
    const char* separators;
    bool tokenMode;
    const char* cut;
    const char* rest;
  } cases[] = {
      {"a,b", ",", true, "a", "b"},
      {",b", ",", true, "", "b"},
      {"a,,b", ",", true, "a", ",b"},
      {"abc", ",", true, "abc", ""},  // nothing behind the token to remove
      {"", ",", true, "", ""},
      {"a b\tc", " \t", true, "a", "b\tc"},
      {",,a,,b", ",", false, "a", "b"},
      {"a b", " ", false, "a", "b"},
      {"  ", " ", false, "", ""},
      {"ab", " ", false, "ab", ""},
  };
  for (const auto& c : cases) {
    String s(c.text);
    EXPECT_EQ(s.cutFirstToken(String(c.separators), c.tokenMode), c.cut) << c.text;
    EXPECT_EQ(s, c.rest) << c.text;
  }
}
