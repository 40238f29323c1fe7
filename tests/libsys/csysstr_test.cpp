#include "libsys/csysstr.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>

#include "libsys/csysbreak.h"
#include "libsys/csysstrcache.h"
#include "strtestsupport.h"

namespace {

// The String a step builds, its text and its capacity.
struct BuildCase {
  const char* what;
  String (*build)();
  const char* text;
  std::uint32_t capacity;
};

void expectBuilds(const BuildCase* begin, const BuildCase* end) {
  for (const BuildCase* c = begin; c != end; ++c) {
    const String s = c->build();
    EXPECT_EQ(s, c->text) << c->what;
    EXPECT_EQ(s.length(), std::strlen(c->text)) << c->what;
    EXPECT_EQ(s.capacity(), c->capacity) << c->what;
    EXPECT_EQ(s.c_str()[s.length()], '\0') << c->what;
  }
}

std::string breakMessageOf(void (*step)()) {
  try {
    step();
  } catch (const EXCEPTION_BREAK& e) {
    return e.message();
  }
  return "no EXCEPTION_BREAK";
}

}  // namespace

TEST(StringBuild, ConstructorsGiveTheirCapacities) {
  const BuildCase cases[] = {
      {"empty", [] { return String(); }, "", 16},
      {"null text", [] { return String(static_cast<const char*>(nullptr)); }, "", 16},
      {"text", [] { return String("abc"); }, "abc", 19},
      {"copy: the source's length + 16, not its capacity",
       [] {
         const String wide("abc", 40);
         return String(wide);
       },
       "abc", 19},
      {"range",
       [] {
         const String s("abcdef");
         return String(SubString(s, 1, 3));
       },
       "bcd", 19},
      {"extra room", [] { return String("abc", 5); }, "abc", 9},
      {"extra room, null text", [] { return String(nullptr, 0); }, "", 1},
      {"fill", [] { return String('x', 3, 2); }, "xxx", 6},
      {"fill without room", [] { return String('x', 0, 0); }, "", 1},
      {"int", [] { return String::fromInt(-42); }, "-42", 19},
      {"hex", [] { return String::fromHex(255); }, "FF", 18},
  };
  expectBuilds(std::begin(cases), std::end(cases));
}

TEST(StringBuild, GrowthRules) {
  const BuildCase cases[] = {
      {"append text grows by added + 15 when capacity <= length + added",
       [] {
         String s("abc", 3);  // capacity 7
         s += "defg";         // 7 <= 3 + 4
         return s;
       },
       "abcdefg", 7 + 4 + 15},
      {"append text that fits keeps the capacity",
       [] {
         String s("abc", 4);  // capacity 8
         s += "defg";
         return s;
       },
       "abcdefg", 8},
      {"append String",
       [] {
         String s("ab", 0);
         s += String("cd");
         return s;
       },
       "abcd", 3 + 2 + 15},
      {"append character grows by 16 when capacity <= length + 1",
       [] {
         String s("ab", 1);  // capacity 4
         s += 'c';           // fits: 4 > 3
         s += 'd';           // 4 <= 4
         return s;
       },
       "abcd", 20},
      {"append null or empty text changes nothing",
       [] {
         String s("ab", 0);
         s += static_cast<const char*>(nullptr);
         s += "";
         return s;
       },
       "ab", 3},
      {"assign longer text takes length + 16",
       [] {
         String s;
         s = "0123456789abcdefg";
         return s;
       },
       "0123456789abcdefg", 17 + 16},
      {"assign shorter text keeps the buffer",
       [] {
         String s("0123456789");
         s = "ab";
         return s;
       },
       "ab", 26},
      {"assign null text empties",
       [] {
         String s("abc");
         s = static_cast<const char*>(nullptr);
         return s;
       },
       "", 19},
      {"assign String with length >= own capacity takes the source's capacity",
       [] {
         const String source("abcd", 30);
         String s("x", 0);  // capacity 2
         s = source;
         return s;
       },
       "abcd", 35},
      {"assign String that fits keeps the own capacity",
       [] {
         const String source("abcd", 30);
         String s("x", 10);
         s = source;
         return s;
       },
       "abcd", 12},
      {"assign range takes count + 16",
       [] {
         const String source("abcdef");
         String s("x", 0);
         s = SubString(source, 2, 3);
         return s;
       },
       "cde", 19},
      {"clear keeps the capacity",
       [] {
         String s("abc");
         s.clear();
         return s;
       },
       "", 19},
      {"concatenation holds both texts with 16 to spare", [] { return String("ab") + String("cd"); },
       "abcd", 20},
      {"String + text", [] { return String("ab") + "cde"; }, "abcde", 21},
      {"text + String", [] { return "abc" + String("de"); }, "abcde", 21},
      {"null text + String", [] { return static_cast<const char*>(nullptr) + String("de"); }, "de",
       18},
  };
  expectBuilds(std::begin(cases), std::end(cases));
}

TEST(StringBuild, AppendAndAssignFromItselfWhileTheBufferMoves) {
  String s("abcd", 0);  // full: every append below reallocates
  s += s;
  EXPECT_EQ(s, "abcdabcd");
  s.append(s.c_str() + 2, 6);
  EXPECT_EQ(s, "abcdabcdcdabcd");
  String t("xyz", 0);
  t += SubString(t, 1, 2);
  EXPECT_EQ(t, "xyzyz");
  const String& same = t;
  t = same;
  EXPECT_EQ(t, "xyzyz");
  t = t.c_str() + 2;
  EXPECT_EQ(t, "zyz");
  t = SubString(t, 1, 2);
  EXPECT_EQ(t, "yz");
  EXPECT_EQ(t.capacity(), 21u) << "a range of itself stays in its own buffer";
}

TEST(StringBuild, MovedFromStringIsEmptyAndUsable) {
  String a("abc");
  const char* buffer = a.c_str();
  String b(std::move(a));
  EXPECT_EQ(b.c_str(), buffer);
  EXPECT_EQ(b.capacity(), 19u);
  EXPECT_EQ(a, "");  // NOLINT(bugprone-use-after-move): the moved-from state is specified
  a += 'x';
  a += "yz";
  EXPECT_EQ(a, "xyz");

  String c("0123456789012345678");  // longer than d's capacity: d takes c's buffer
  String d("ab");
  d = std::move(c);
  EXPECT_EQ(d, "0123456789012345678");
  EXPECT_EQ(d.capacity(), 35u);
  EXPECT_EQ(c.length(), 0u);
  c = "again";
  EXPECT_EQ(c, "again");
}

TEST(StringBuild, IndexingOutOfRangeIsAnAssertion) {
  EXPECT_EQ(breakMessageOf([] {
              const String s("abc");
              (void)s[3];
            }),
            "!(i >= len)\n file lib\\libsys\\csysstr, line173");
  EXPECT_EQ(breakMessageOf([] {
              String s("abc");
              s[7] = 'x';
            }),
            "!(i >= len)\n file lib\\libsys\\csysstr, line174");

  String s("abc");
  s[1] = 'X';
  EXPECT_EQ(s, "aXc");
  EXPECT_EQ(std::as_const(s)[2], 'c');
  EXPECT_EQ(s.firstChar(), 'a');
  EXPECT_EQ(String().firstChar(), '\0');

  const EXCEPTION_BREAK inFlight("pending");
  EXPECT_EQ(std::as_const(s)[INONE], '\0') << "while break-pending a read out of range gives 0";
  s[INONE] = 'y';
  EXPECT_EQ(s, "aXc") << "and a write out of range touches nothing";
}

TEST(StringBuild, FailedAllocationThrowsAndWhileBreakPendingLeavesAnEmptyString) {
  // Cached blocks would satisfy the requests below without the heap.
  releaseStringBufferCache();
  {
    NoMemory noMemory;
    EXPECT_EQ(breakMessageOf([] { String s("abc"); }), "no memory for alloc request of size:");
  }
  String kept("kept", 0);
  // Full buffers: every step below needs a new or a larger block.
  String steps[] = {String("x", 0), String("x", 0), String("x", 0), String("x", 0),
                    String("x", 0)};
  releaseStringBufferCache();
  {
    const EXCEPTION_BREAK inFlight("pending");
    NoMemory noMemory;
    const String built[] = {String(), String("abc"), String("abc", 4), String(kept),
                            String(SubString(kept, 0, 2)), String('x', 4, 4)};
    for (const String& s : built) {
      EXPECT_EQ(s.length(), 0u);
      EXPECT_STREQ(s.c_str(), "");
    }
    steps[0] = String("a long text that does not fit");
    steps[1] = "a long text that does not fit";
    steps[2] = SubString(kept, 0, 4);
    EXPECT_EQ(steps[2].capacity(), 0u) << "owns no block, so nothing to give back later";
    steps[3] += "a long text that does not fit";
    steps[4] += 'y';
    steps[4] += 'y';
    for (const String& s : steps) EXPECT_STREQ(s.c_str(), s.length() == 0 ? "" : "x");
    kept += 'x';
    EXPECT_EQ(kept, "kept") << "a failed growth leaves the text as it was";
  }
  for (String& s : steps) {
    s += "ok";
    EXPECT_TRUE(s == "ok" || s == "xok") << s.c_str();
  }
}

TEST(StringCompare, EqualityComparesLengthAndBytes) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
    bool equalIgnoringCase;
  };
  const Case cases[] = {
      {"abc", "abc", true, true},       {"abc", "abd", false, false},
      {"abc", "ABC", false, true},      {"ab", "abc", false, false},
      {"abc", "ab", false, false},      {"", "", true, true},
      {"\xC4", "\xE4", false, true},    {"\xDF", "ss", false, false},
  };
  for (const Case& c : cases) {
    const String a(c.a);
    const String b(c.b);
    EXPECT_EQ(a == b, c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(a != b, !c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(a == c.b, c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(c.b == a, c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(a.equalsIgnoreCase(b), c.equalIgnoringCase) << c.a << " / " << c.b;
  }
  EXPECT_TRUE(String() == static_cast<const char*>(nullptr));
  EXPECT_FALSE(String("a") == static_cast<const char*>(nullptr));
}

using StringOrder = GermanCollationTest;

TEST_F(StringOrder, CompareAndStartsWith) {
  struct Case {
    const char* a;
    const char* b;
    bool ignoreCase;
    int order;
    bool aStartsWithB;
  };
  const Case cases[] = {
      {"ab", "abc", false, -1, false},  // equal over "ab", then the shorter first
      {"abc", "ab", false, 1, true},
      {"abc", "abc", false, 0, true},
      {"a", "A", false, -1, false},
      {"Abc", "ab", true, 1, true},
      {"ABC", "abc", true, 0, true},
      {"M\xE4" "dchen", "Madchen", false, 1, false},
      {"M\xE4" "dchen", "Mad", false, 1, true},  // collating prefix: a umlaut weighs as a
      {"abc", "", false, 1, true},
      {"", "", false, 0, true},
      {"", "a", false, -1, false},
  };
  for (const Case& c : cases) {
    const String a(c.a);
    EXPECT_EQ(a.compare(String(c.b), c.ignoreCase), c.order) << c.a << " / " << c.b;
    if (!c.ignoreCase) {
      EXPECT_EQ(a.compare(c.b), c.order) << c.a << " / " << c.b;
    }
    EXPECT_EQ(a.startsWith(String(c.b), c.ignoreCase), c.aStartsWithB) << c.a << " / " << c.b;
  }
  EXPECT_EQ(String("a").compare(static_cast<const char*>(nullptr)), 1);
}

namespace {

// The order of two texts by the comparison of zero-terminated texts: collateCompare over the
// first text's length, then the shorter first. String::compare must answer the same.
int textOrder(const std::string& a, const std::string& b, bool ignoreCase) {
  const int order =
      collateCompare(a.c_str(), b.c_str(), ignoreCase, static_cast<std::uint32_t>(a.size()));
  if (order != 0) return order;
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace

// Runs of identical bytes are passed over a word (8 bytes) at a time; the first difference
// may stand anywhere in a word, in the last word (which overlaps the one before), or behind
// umlauts and sharp s that both texts share.
TEST_F(StringOrder, LongTextsAreOrderedByTheirFirstDifferenceInAnyWord) {
  struct Case {
    const char* a;
    const char* b;
    bool ignoreCase;
    int order;
  };
  const Case cases[] = {
      {"Stra\xDF" "enb\xE4" "ckerei", "Stra\xDF" "enb\xE4" "ckerei", false, 0},
      {"Gr\xFC\xDF" "e aus K\xF6ln", "Gr\xFC\xDF" "a aus K\xF6ln", false, 1},  // byte 4
      {"abcdefgX", "abcdefgY", false, -1},                 // the last byte of the only word
      {"abcdefg\xE4hnlich", "abcdefgahnlich", false, 1},   // umlaut pair at byte 7, then equal
      {"abcdefgh\xC4", "abcdefgh\xE4", false, 1},          // byte 8: A umlaut after a umlaut
      {"Stra\xDF" "enb\xE4" "cker", "Stra\xDF" "enb\xC4" "cker", false, -1},  // byte 8, case
      {"Stra\xDF" "enb\xE4" "ckerein", "Stra\xDF" "enb\xE4" "ckereis", false, -1},  // byte 15
      {"Stra\xDF" "enb\xE4" "ckereien", "Stra\xDF" "enb\xE4" "ckereiem", false, 1},  // byte 16: last word
      {"Stra\xDF" "enb\xE4" "ckerei M\xFC" "ller", "Stra\xDF" "enb\xE4" "ckerei Muller", false, 1},
      {"M\xE4" "dchenstra\xDF" "e in K\xF6ln", "Madchenstra\xDF" "e in K\xF6ln", false, 1},
      {"M\xE4" "dchenstra\xDF" "e in K\xF6ln", "Madchenstra\xDF" "e in K\xF6lx", false, -1},
      {"Stra\xDF" "enb\xE4" "ckerei", "Stra\xDF" "enb\xE4" "ckereien", false, -1},  // a prefix
      {"Gro\xDF" "handelskaufmann Stra\xDF" "e", "Gro\xDF" "handelskaufmann Strasse", false, 1},
      {"Gro\xDF" "handelskaufmann Stra\xDF" "e", "Gro\xDF" "handelskaufmann Strassf", false, -1},
      {"STRA\xDF" "ENB\xC4" "CKEREI", "stra\xDF" "enb\xE4" "ckerei", true, 0},
      {"STRA\xDF" "ENB\xC4" "CKEREI M\xDC" "LLER", "stra\xDF" "enb\xE4" "ckerei muller", true, 1},
      {"0123456789abcdef0123456789abcdeX", "0123456789abcdef0123456789abcdeY", false, -1},
  };
  for (const Case& c : cases) {
    const String a(c.a);
    const String b(c.b);
    EXPECT_EQ(a.compare(b, c.ignoreCase), c.order) << c.a << " / " << c.b;
    EXPECT_EQ(b.compare(a, c.ignoreCase), -c.order) << c.b << " / " << c.a;
    EXPECT_EQ(textOrder(c.a, c.b, c.ignoreCase), c.order) << c.a << " / " << c.b;
  }
}

// Long generated texts that share a prefix of any length and then differ in what the order
// cares about, in both modes and both case options.
TEST_F(StringOrder, AgreesWithTheTextComparisonOnLongGeneratedTexts) {
  static constexpr char alphabet[] =
      "aaAeoOuUsssSrtzZ\xE4\xC4\xF6\xD6\xFC\xDC\xDF\xDF\xE0\xC0\x9A\xE9\xFF\x80 -0";
  std::mt19937 random(20261213);
  const auto letters = [&](std::size_t count) {
    std::string t;
    for (std::size_t i = 0; i < count; ++i) t += alphabet[random() % (sizeof(alphabet) - 1)];
    return t;
  };
  const auto swapped = [](char c) {
    static constexpr char pairs[][2] = {{'\xE4', 'a'}, {'\xC4', 'A'}, {'\xF6', 'o'},
                                        {'\xDC', 'U'}, {'\xDF', 's'}, {'s', 'S'}};
    for (const auto& p : pairs) {
      if (c == p[0]) return p[1];
      if (c == p[1]) return p[0];
    }
    return 'e';
  };
  for (const char* locale : {"German", "C"}) {
    useCollation(locale);
    int differences = 0;
    for (int i = 0; i < 20000; ++i) {
      const std::string shared = letters(random() % 40);
      std::string a = shared + letters(random() % 12);
      std::string b = a;
      for (int edits = 1 + static_cast<int>(random() % 2); edits > 0; --edits) {
        const std::size_t at = random() % (b.size() + 1);
        if (at == b.size() || random() % 4 == 0) {
          b.resize(at);
          b += letters(random() % 4);
        } else {
          b[at] = swapped(b[at]);
        }
      }
      for (bool ignoreCase : {false, true}) {
        const int got = String(a.c_str()).compare(String(b.c_str()), ignoreCase);
        if (got != textOrder(a, b, ignoreCase) && ++differences <= 10) {
          ADD_FAILURE() << locale << ": \"" << a << "\" / \"" << b << "\" ignoreCase " << ignoreCase;
        }
      }
    }
    EXPECT_EQ(differences, 0) << locale;
  }
}

TEST(SubStringRange, ValidatedAgainstItsOwner) {
  struct Case {
    std::uint32_t position;
    std::uint32_t count;
    bool valid;
  };
  const Case cases[] = {
      {0, 3, true},      {1, 2, true},      {3, 0, true},  {0, 0, true},
      {2, 2, false},     {4, 0, false},     {1, INONE, false},
      {INONE, 1, false},  // position + count wraps to 0 in 32 bits
      {INONE, 0, false},
  };
  const String owner("abc");
  for (const Case& c : cases) {
    std::string message;
    try {
      const SubString range(owner, c.position, c.count);
      EXPECT_EQ(text(range), std::string(owner.c_str() + c.position, c.count));
    } catch (const EXCEPTION_BREAK& e) {
      message = e.message();
    }
    EXPECT_EQ(message, c.valid ? "" : "0\n file lib\\libsys\\csysstr, line274")
        << c.position << ", " << c.count;
  }
  const EXCEPTION_BREAK inFlight("pending");
  const SubString refused(owner, 1, INONE);
  EXPECT_EQ(refused.position(), 0u) << "while break-pending a bad range becomes the empty range";
  EXPECT_EQ(refused.count(), 0u);
}

// A global of this program, built by an ordinary static initialiser that may well run
// before those of the library's own objects: the constants must already be there.
const String builtAtStart = STR_HASH + STR_BLANK + "x" + STR_TAB;

TEST(StringConstants, TextsCapacitiesAndUseFromStaticInitialisers) {
  struct Case {
    const String& constant;
    const char* text;
  };
  const Case cases[] = {
      {STR_EMPTY, ""},       {STR_BLANK, " "},       {STR_TAB, "\t"},
      {STR_POINT, "."},      {STR_COMMA, ","},       {STR_SEMICOLON, ";"},
      {STR_UNDERSCORE, "_"}, {STR_TILDE, "~"},       {STR_SLASH, "/"},
      {STR_BACKSLASH, "\\"}, {STR_MINUS, "-"},       {STR_NEWLINE, "\n"},
      {STR_HASH, "#"},       {STR_AT, "@"},          {STR_QUOTE, "\""},
      {STR_APOSTROPHE, "'"}, {STR_DOLLAR, "$"},      {STR_EQUAL, "="},
      {STR_THORN, "\xFE"},   {STR_BAR, "|"},         {STR_STAR, "*"},
      {STR_PERCENT, "%"},    {STR_LESS, "<"},        {STR_GREATER, ">"},
      {STR_STX, "\x02"},     {STR_ETX, "\x03"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.constant, c.text);
    EXPECT_EQ(c.constant.capacity(), c.constant.length() + 16) << c.text;
  }
  EXPECT_EQ(builtAtStart, "# x\t");
}
