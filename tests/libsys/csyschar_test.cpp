#include "libsys/csyschar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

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
      // An identical umlaut or sharp s further on leaves the differing pair in force.
      {"M\xE4" "dchenstra\xDF" "e", "Madchenstra\xDF" "e", false, INONE, 1},
      {"\xFC" "ber \xE4" "u\xDF" "erst", "uber \xE4" "u\xDF" "erst", false, INONE, 1},
      {"\xDC" "BER \xC4", "uber \xE4", true, INONE, 1},  // lowered, the last pair is identical
      {"\xC4" "b\xE4", "Ab\xC4", false, INONE, -1},  // a differing weight decides first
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

namespace {

// The comparison written out step by step as the order is defined, slow and plain on
// purpose: the fast comparison must give the same answer for every input. It differs from
// the literal steps in one deliberate point, marked below.
enum class DecidedBy { Weights, Limit, UmlautPair, SharpS };

struct Outcome {
  int order;
  DecidedBy by;
};

Outcome referenceCompare(const char* a, const char* b, bool german, bool ignoreCase,
                         std::uint32_t maxCount) {
  static constexpr unsigned char specials[] = {0xC4, 0xD6, 0xDC, 0xE4, 0xF6, 0xFC, 0xDF};
  if (maxCount == 0) return {0, DecidedBy::Limit};
  auto pa = reinterpret_cast<const unsigned char*>(a);
  auto pb = reinterpret_cast<const unsigned char*>(b);
  unsigned char ra = 0;
  unsigned char rb = 0;
  for (std::uint32_t compared = 0;;) {
    unsigned char c1 = *pa;
    unsigned char c2 = *pb;
    if (ignoreCase) {
      c1 = toLower(c1);
      c2 = toLower(c2);
    }
    const unsigned w1 = german ? germanCollationWeights[c1] : c1;
    const unsigned w2 = german ? germanCollationWeights[c2] : c2;
    if (w1 == 0) return {w2 == 0 ? 0 : -1, DecidedBy::Weights};
    if (w2 == 0 || w1 > w2) return {1, DecidedBy::Weights};
    if (w1 < w2) return {-1, DecidedBy::Weights};
    ++pa;
    ++pb;
    if (german) {
      for (unsigned char special : specials) {
        if (c1 != special && c2 != special) continue;
        const unsigned char na = toLower(*pa);
        const unsigned char nb = toLower(*pb);
        const unsigned char la = toLower(c1);
        const unsigned char lb = toLower(c2);
        // The deliberate difference: the literal steps remember every pair, so that an
        // identical pair erases a difference met before it. Only a differing pair counts.
        if (c1 != c2) {
          ra = c1;
          rb = c2;
        }
        if (la == 's' && na < 's') return {-1, DecidedBy::SharpS};
        if (lb == 's' && nb < 's') return {1, DecidedBy::SharpS};
        if (la == 's' && na == 's') {
          if (static_cast<signed char>(pa[1]) <= static_cast<int>(nb)) {
            return {-1, DecidedBy::SharpS};
          }
          ++pa;
        }
        if (lb == 's' && nb == 's') {
          if (static_cast<signed char>(pb[1]) <= static_cast<int>(na)) {
            return {1, DecidedBy::SharpS};
          }
          ++pb;
        }
        c1 = la;
        c2 = lb;
      }
      if (*pa == 0 && *pb == 0) {
        return {ra < rb ? -1 : (ra > rb ? 1 : 0), DecidedBy::UmlautPair};
      }
    }
    if (++compared == maxCount) return {0, DecidedBy::Limit};
  }
}

// Pairs of texts that agree for long stretches and then differ in what the order cares
// about: umlaut against vowel, sharp s against "s" or "ss", "s" before letters below and
// above "s", case, accents of equal weight, bytes above 0x7F, prefixes.
class TextPairs {
 public:
  std::string text() {
    std::string t;
    const std::size_t length = next(12);
    for (std::size_t i = 0; i < length; ++i) t += letter();
    return t;
  }

  // A changed copy of t: one to three edits, each keeping most of the text.
  std::string variant(std::string t) {
    for (std::size_t edits = 1 + next(3); edits > 0; --edits) {
      const std::size_t at = t.empty() ? 0 : next(static_cast<std::uint32_t>(t.size()));
      switch (next(8)) {
        case 0:
          if (!t.empty()) t[at] = letter();
          break;
        case 1:
          t.insert(at, 1, letter());
          break;
        case 2:
          if (!t.empty()) t.erase(at, 1);
          break;
        case 3:  // a prefix
          t.resize(at);
          break;
        case 4:
          t += letter();
          break;
        case 5:
          if (!t.empty()) t[at] = static_cast<char>(swapCase(t[at]));
          break;
        case 6:
          t.replace(at, t.empty() ? 0 : 1, "ss");
          break;
        default:
          if (!t.empty()) t[at] = umlautOrBase(t[at]);
          break;
      }
    }
    return t;
  }

  std::uint32_t next(std::uint32_t bound) { return static_cast<std::uint32_t>(random_() % bound); }

 private:
  char letter() {
    static constexpr char alphabet[] =
        "aaAeoOuUsssSrtzZ\xE4\xC4\xF6\xD6\xFC\xDC\xDF\xDF\xE0\xC0\x9A\xE9\xFF\x80 -0";
    return alphabet[next(sizeof(alphabet) - 1)];
  }
  static unsigned char swapCase(char c) {
    const auto u = static_cast<unsigned char>(c);
    return toLower(u) != u ? toLower(u) : toUpper(u);
  }
  static char umlautOrBase(char c) {
    static constexpr char pairs[][2] = {{'\xE4', 'a'}, {'\xC4', 'A'}, {'\xF6', 'o'}, {'\xD6', 'O'},
                                        {'\xFC', 'u'}, {'\xDC', 'U'}, {'\xDF', 's'}};
    for (const auto& p : pairs) {
      if (c == p[0]) return p[1];
      if (c == p[1]) return p[0];
    }
    return c;
  }

  std::mt19937 random_{20261212};
};

std::string shown(const std::string& t) {
  std::string out;
  for (unsigned char c : t) {
    static constexpr char hex[] = "0123456789ABCDEF";
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace

TEST_F(Collation, AgreesWithTheStepByStepComparisonOnGeneratedTexts) {
  TextPairs gen;
  struct Pair {
    std::string a, b;
    std::uint32_t maxCount;
  };
  std::vector<Pair> pairs;
  for (int i = 0; i < 40000; ++i) {
    std::string a = gen.text();
    std::string b = gen.next(8) == 0 ? gen.text() : gen.variant(a);
    const auto length = static_cast<std::uint32_t>(a.size());
    const std::uint32_t limits[] = {INONE, 0, 1, 2, 3, length, gen.next(14)};
    pairs.push_back({std::move(a), std::move(b), limits[gen.next(7)]});
  }
  for (const char* locale : {"German", "C"}) {
    useCollation(locale);
    const bool german = collationIsGerman();
    int differences = 0;
    int byUmlautPair = 0;
    int bySharpS = 0;
    for (const Pair& p : pairs) {
      for (bool ignoreCase : {false, true}) {
        const Outcome expected =
            referenceCompare(p.a.c_str(), p.b.c_str(), german, ignoreCase, p.maxCount);
        const int got = collateCompare(p.a.c_str(), p.b.c_str(), ignoreCase, p.maxCount);
        if (got != expected.order && ++differences <= 10) {
          ADD_FAILURE() << locale << ": \"" << shown(p.a) << "\" vs \"" << shown(p.b)
                        << "\" ignoreCase " << ignoreCase << " max " << p.maxCount << ": " << got
                        << ", expected " << expected.order;
        }
        byUmlautPair += expected.by == DecidedBy::UmlautPair && expected.order != 0;
        bySharpS += expected.by == DecidedBy::SharpS;
      }
    }
    EXPECT_EQ(differences, 0) << locale;
    if (german) {
      // The texts must reach the German rules often enough to test them.
      EXPECT_GT(byUmlautPair, 500);
      EXPECT_GT(bySharpS, 500);
    }
  }
}
