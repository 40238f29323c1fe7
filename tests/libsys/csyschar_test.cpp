#include "libsys/csyschar.h"

#include <gtest/gtest.h>

#include "strtestsupport.h"

TEST(CharClass, TableMarksEachRange) {
  struct Case {
    unsigned char c;
    unsigned char bits;
  };
  const Case cases[] = {
      {'A', CHAR_UPPER | CHAR_HEX},  {'G', CHAR_UPPER},
      {'a', CHAR_LOWER | CHAR_HEX},  {'z', CHAR_LOWER},
      {'0', CHAR_DIGIT},             {'9', CHAR_DIGIT},
      {0x00, CHAR_CONTROL},          {0x1F, CHAR_CONTROL},
      {0x7F, CHAR_CONTROL},          {'\t', CHAR_CONTROL | CHAR_SPACE},
      {'\r', CHAR_CONTROL | CHAR_SPACE}, {' ', CHAR_SPACE | CHAR_BLANK},
      {0xA0, CHAR_SPACE | CHAR_BLANK}, {'!', CHAR_PUNCT},
      {'@', CHAR_PUNCT},             {'`', CHAR_PUNCT},
      {'~', CHAR_PUNCT},             {0xA1, CHAR_PUNCT},
      {0xBF, CHAR_PUNCT},            {0xD7, CHAR_PUNCT},
      {0xF7, CHAR_PUNCT},            {0xC0, CHAR_UPPER},
      {0xDE, CHAR_UPPER},            {0xE0, CHAR_LOWER},
      {0xFF, CHAR_LOWER},            {0x80, 0},
      {0x9F, 0},                     {0xDF, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(charClassTable[c.c], c.bits) << "character 0x" << std::hex << int{c.c};
  }
}

TEST(CharClass, CaseConversionMovesLettersOnly) {
  struct Case {
    unsigned char c, lower, upper;
  };
  const Case cases[] = {
      {'A', 'a', 'A'}, {'z', 'z', 'Z'},    {0xC4, 0xE4, 0xC4}, {0xE4, 0xE4, 0xC4},
      {0xFF, 0xFF, 0xDF}, {0xDF, 0xDF, 0xDF}, {0xD7, 0xD7, 0xD7}, {0xF7, 0xF7, 0xF7},
      {'1', '1', '1'}, {0x8A, 0x8A, 0x8A},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toLower(c.c), c.lower) << int{c.c};
    EXPECT_EQ(toUpper(c.c), c.upper) << int{c.c};
  }
}

TEST(CharClass, Tests) {
  for (int c = 0; c < 256; ++c) {
    const bool digit = c >= '0' && c <= '9';
    EXPECT_EQ(isDigit(c), digit) << c;
    EXPECT_EQ(isNumberChar(c), digit || c == '+' || c == ',' || c == '-' || c == '.') << c;
    EXPECT_EQ(isWhiteSpace(c), (c >= 9 && c <= 13) || c == ' ' || c == 0xA0) << c;
  }
}

TEST(CharClass, GermanWeightsOrderLettersAndKeepAccentsWithTheirBase) {
  const auto& w = germanCollationWeights;
  EXPECT_EQ(w[0], 0);
  for (int c = 1; c < 256; ++c) EXPECT_NE(w[c], 0) << c;
  for (int c = 'a'; c < 'z'; ++c) {
    EXPECT_LT(w[c], w[c - 32]) << "lower case before its upper case: " << char(c);
    EXPECT_LT(w[c - 32], w[c + 1]) << "upper case before the next letter: " << char(c);
  }
  EXPECT_LT(w['9'], w['a']);
  EXPECT_LT(w['0'], w['1']);
  EXPECT_EQ(w[0xE4], w['a']);  // a umlaut
  EXPECT_EQ(w[0xC4], w['A']);  // A umlaut
  EXPECT_EQ(w[0xE9], w['e']);  // e acute
  EXPECT_EQ(w[0xDF], w['s']);  // sharp s
  EXPECT_EQ(w[0xFF], w['y']);
  EXPECT_LT(w['\''], w['-']);
  EXPECT_LT(w[' '], w['!']);
}

using Collation = CollationTest;

TEST_F(Collation, ModeFollowsTheCollationLocaleName) {
  struct Case {
    const char* name;
    bool german;
  };
  const Case cases[] = {{"German", true}, {"GERMAN_Germany", true}, {"de_DE.UTF-8", true},
                        {"Deutsch", true}, {"", true},              {"C", false},
                        {"en_US", false},  {"POSIX", false},        {"Ger", false}};
  for (const Case& c : cases) {
    useCollation(c.name);
    EXPECT_EQ(collationIsGerman(), c.german) << c.name;
  }
}

TEST_F(Collation, ModeIsDecidedOnceByTheFirstComparison) {
  useCollation("C");
  EXPECT_EQ(collateCompare("b", "\xE4", false, INONE), -1);  // plain: 'b' < 0xE4
  CrtSetLocale(CRT_LC_COLLATE, "German");
  EXPECT_EQ(collateCompare("b", "\xE4", false, INONE), -1) << "the decision holds";
  forgetCollationModeForTest();
  EXPECT_EQ(collateCompare("b", "\xE4", false, INONE), 1) << "German: a umlaut weighs as a";
}

struct CompareCase {
  const char* a;
  const char* b;
  bool ignoreCase;
  std::uint32_t maxCount;
  int expected;
};

void expectComparisons(const CompareCase* begin, const CompareCase* end) {
  for (const CompareCase* c = begin; c != end; ++c) {
    EXPECT_EQ(collateCompare(c->a, c->b, c->ignoreCase, c->maxCount), c->expected)
        << '"' << c->a << "\" vs \"" << c->b << "\" ignoreCase " << c->ignoreCase << " max "
        << c->maxCount;
    EXPECT_EQ(collateCompare(c->b, c->a, c->ignoreCase, c->maxCount), -c->expected)
        << "reversed: \"" << c->b << "\" vs \"" << c->a << '"';
  }
}

TEST_F(Collation, GermanOrder) {
  useCollation("German");
  const CompareCase cases[] = {
      {"abc", "abd", false, INONE, -1},
      {"abc", "ab", false, INONE, 1},  // the shorter text ends first
      {"", "", false, INONE, 0},
      {"a", "A", false, INONE, -1},      // lower case first
      {"A", "b", false, INONE, -1},      // then the next letter
      {"\xC4", "A", false, INONE, 1},    // equal weight, then the raw bytes of the umlaut pair
      {"M\xE4" "dchen", "Madchen", false, INONE, 1},
      {"M\xE4" "dchen", "Madchen", false, 3, 0},  // no end reached within three positions
      {"M\xFC" "ller", "Muller", false, INONE, 1},
      {"M\xFC" "ller", "Mullers", false, INONE, -1},  // the length decides first
      {"caf\xE9", "cafe", false, INONE, 0},  // accents without umlaut raw-byte rule
      {"ABC", "abc", true, INONE, 0},
      {"\xC4pfel", "\xE4pfel", true, INONE, 0},
      {"ABC", "abc", false, INONE, 1},
      {"abX", "abY", false, 2, 0},
      {"a", "b", false, 0, 0},
      {"\xDF", "sa", false, INONE, 1},  // sharp s against "s" followed by less than "s"
      {"\xDF", "ss", false, INONE, 1},
      {"Stra\xDF" "e", "Strasse", false, INONE, 1},
      {"Stra\xDF" "e", "Strassf", false, INONE, -1},  // stepping over the second "s"
      {"Stra\xDF" "e", "Strast", false, INONE, -1},
      {"1", "a", false, INONE, -1},
      {"-", " ", false, INONE, -1},  // hyphen before blank
  };
  expectComparisons(std::begin(cases), std::end(cases));
}

TEST_F(Collation, PlainOrderComparesBytes) {
  useCollation("C");
  const CompareCase cases[] = {
      {"a", "A", false, INONE, 1},           {"b", "\xE4", false, INONE, -1},
      {"\xC4", "B", false, INONE, 1},        {"ABC", "abc", true, INONE, 0},
      {"abc", "ab", false, INONE, 1},        {"abX", "abY", false, 2, 0},
      {"M\xE4" "dchen", "Madchen", false, INONE, 1},
      {"caf\xE9", "cafe", false, INONE, 1},
  };
  expectComparisons(std::begin(cases), std::end(cases));
}
