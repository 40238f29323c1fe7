#include "libsys/csysstrarr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "libsys/csysbreak.h"
#include "libsys/csysmem.h"

namespace {

using Texts = std::vector<std::string>;

StringArray listOf(const Texts& texts) {
  StringArray list;
  for (const std::string& t : texts) list.append(t.c_str());
  return list;
}

Texts textsOf(const StringArray& list) {
  Texts out;
  for (std::uint32_t i = 0; i < list.count(); ++i) out.emplace_back(list.at(i).c_str());
  return out;
}

std::string breakMessage(const std::function<void()>& op) {
  try {
    op();
  } catch (const EXCEPTION_BREAK& e) {
    return e.message();
  }
  return "no EXCEPTION_BREAK";
}

void* failingAlloc(std::size_t) { return nullptr; }

const char* const NoArray2005 = "dat!=NULL\n file lib\\libsys\\csysstr, line2005";
const char* const NoArray2009 = "dat!=NULL\n file lib\\libsys\\csysstr, line2009";
const char* const OutOfRange = "n!=INONE && tmp < finish\n file lib\\libsys\\csyscont, line157";

class ListTest : public ::testing::Test {
 protected:
  void TearDown() override { setAllocHooks(nullptr, nullptr, nullptr); }
};

TEST_F(ListTest, ListWithoutArrayBehavesAsEmpty) {
  StringArray list(0);
  const StringArray& view = list;
  EXPECT_EQ(list.count(), 0u);
  EXPECT_FALSE(list.isValidIndex(0));
  EXPECT_EQ(list.find("a"), INONE);
  EXPECT_FALSE(list.contains("a", true));
  EXPECT_EQ(&list.last(), &STR_EMPTY);
  EXPECT_FALSE(list.erase(0, 1));
  list.removeAll("a");
  list.setCount(0);
  list.reserve(5);
  EXPECT_EQ(breakMessage([&] { list.at(0); }), NoArray2005) << "reserve makes no array";
  EXPECT_EQ(breakMessage([&] { view.at(0); }), NoArray2009);
}

TEST_F(ListTest, ConstructResetAndAppend) {
  StringArray list(3);
  EXPECT_EQ(textsOf(list), (Texts{"", "", ""}));
  list.at(1) = "b";
  list.reset(2);
  EXPECT_EQ(textsOf(list), (Texts{"", ""})) << "reset drops the old elements";
  String& added = list.append(String("x"));
  added += "y";
  list.append("z");
  EXPECT_EQ(textsOf(list), (Texts{"", "", "xy", "z"}));
  EXPECT_EQ(list.last(), "z");
  EXPECT_EQ(breakMessage([&] { list.at(4); }), OutOfRange) << "the array reports its own line";

  StringArray empty;
  empty.reset(0);
  EXPECT_EQ(empty.count(), 0u);
  EXPECT_EQ(&empty.last(), &STR_EMPTY) << "last of an empty array";
  empty.append("a");
  EXPECT_EQ(textsOf(empty), (Texts{"a"}));
}

TEST_F(ListTest, AppendKeepsElementsAcrossGrowth) {
  StringArray list;
  Texts expected;
  for (int i = 0; i < 1000; ++i) {
    const std::string text = "line " + std::to_string(i);
    list.append(text.c_str());
    expected.push_back(text);
  }
  EXPECT_EQ(textsOf(list), expected);
}

TEST_F(ListTest, InsertBeforeIndex) {
  const struct {
    Texts before;
    std::uint32_t at;
    bool stored;
    Texts after;
  } cases[] = {
      {{"a", "b", "c"}, 0, true, {"x", "a", "b", "c"}},
      {{"a", "b", "c"}, 2, true, {"a", "b", "x", "c"}},
      {{"a", "b", "c"}, 3, true, {"a", "b", "c", "x"}},
      {{"a", "b", "c"}, 4, false, {"a", "b", "c"}},
      {{"a", "b", "c"}, INONE, false, {"a", "b", "c"}},
      {{}, 0, true, {"x"}},
      {{}, 1, false, {}},
  };
  for (const auto& c : cases) {
    StringArray list = listOf(c.before);
    EXPECT_EQ(list.insert(c.at, "x"), c.stored) << "insert at " << c.at;
    EXPECT_EQ(textsOf(list), c.after) << "insert at " << c.at;
  }
}

TEST_F(ListTest, InsertingOwnElementInsertsItsValueAsItWas) {
  StringArray list = listOf({"a", "b", "c"});
  EXPECT_TRUE(list.insert(0, list.at(2)));
  EXPECT_TRUE(list.insert(1, list.at(1)));
  EXPECT_EQ(textsOf(list), (Texts{"c", "a", "a", "b", "c"}));
}

TEST_F(ListTest, EraseClampsToTheEnd) {
  const struct {
    std::uint32_t at;
    std::uint32_t count;
    bool done;
    Texts after;
  } cases[] = {
      {1, 10, true, {"a"}},           {0, 1, true, {"b", "c"}},
      {1, INONE, true, {"a"}},        {2, 0xFFFFFFFEu, true, {"a", "b"}},
      {3, 1, false, {"a", "b", "c"}}, {INONE, 1, false, {"a", "b", "c"}},
  };
  for (const auto& c : cases) {
    StringArray list = listOf({"a", "b", "c"});
    EXPECT_EQ(list.erase(c.at, c.count), c.done) << "erase(" << c.at << ", " << c.count << ")";
    EXPECT_EQ(textsOf(list), c.after) << "erase(" << c.at << ", " << c.count << ")";
  }
}

TEST_F(ListTest, SetCountAndRemoveAll) {
  StringArray list = listOf({"a", "b"});
  list.setCount(5);
  EXPECT_EQ(textsOf(list), (Texts{"a", "b", "", "", ""}));
  list.setCount(1);
  EXPECT_EQ(textsOf(list), (Texts{"a"}));
  StringArray none;
  none.setCount(2);
  EXPECT_EQ(textsOf(none), (Texts{"", ""}));

  StringArray xs = listOf({"x", "x", "y", "X", "x"});
  xs.removeAll("x");
  EXPECT_EQ(textsOf(xs), (Texts{"y", "X"})) << "exact equality only";
}

TEST_F(ListTest, FindIsExactOrIgnoresCase) {
  const StringArray list = listOf({"abc", "ABC", "\xE4rger", "abcd"});
  const struct {
    const char* text;
    bool ignoreCase;
    std::uint32_t index;
  } cases[] = {
      {"ABC", false, 1},   {"ABC", true, 0},      {"Abc", false, INONE},      {"Abc", true, 0},
      {"ab", true, INONE}, {"\xC4RGER", true, 2}, {"\xC4rger", false, INONE}, {"", true, INONE},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(list.find(c.text, c.ignoreCase), c.index) << c.text << " " << c.ignoreCase;
    EXPECT_EQ(list.contains(c.text, c.ignoreCase), c.index != INONE) << c.text;
  }
}

TEST_F(ListTest, CopiesAreDeepAndAssignmentFollowsTheSource) {
  StringArray a = listOf({"a", "b"});
  StringArray b(a);
  b.at(0) = "changed";
  EXPECT_EQ(textsOf(a), (Texts{"a", "b"}));

  StringArray c = listOf({"x", "y", "z"});
  c = a;
  EXPECT_EQ(textsOf(c), (Texts{"a", "b"}));
  StringArray& alias = c;
  c = alias;
  EXPECT_EQ(textsOf(c), (Texts{"a", "b"})) << "self-assignment keeps the elements";

  const StringArray none;
  c = none;
  EXPECT_EQ(c.count(), 0u);
  EXPECT_EQ(breakMessage([&] { c.at(0); }), NoArray2005) << "the array went with the source's";
  StringArray fromNone(none);
  EXPECT_EQ(breakMessage([&] { fromNone.at(0); }), NoArray2005);
  fromNone = a;
  EXPECT_EQ(textsOf(fromNone), (Texts{"a", "b"}));
}

TEST_F(ListTest, ReserveAndDestroy) {
  StringArray list = listOf({"a", "b"});
  list.reserve(50);
  EXPECT_EQ(list.count(), 0u);
  EXPECT_EQ(breakMessage([&] { list.at(0); }), OutOfRange) << "the array stays";
  list.append("c");
  list.reserve(0);
  EXPECT_EQ(list.count(), 0u);
  list.append("d");
  list.destroy();
  EXPECT_EQ(breakMessage([&] { list.at(0); }), NoArray2005);
  list.append("e");
  EXPECT_EQ(textsOf(list), (Texts{"e"}));
}

TEST_F(ListTest, NoMemoryForTheArrayObject) {
  StringArray list;
  StringPairArray pairs;
  setAllocHooks(failingAlloc, nullptr, nullptr);
  EXPECT_EQ(breakMessage([&] { list.reset(2); }), "dat\n file lib\\libsys\\csysstr, line2060");
  EXPECT_EQ(breakMessage([&] { pairs.reset(2); }), "dat\n file lib\\libsys\\csysstr, line2434");
  setAllocHooks(nullptr, nullptr, nullptr);
  EXPECT_EQ(list.count(), 0u);
  EXPECT_EQ(pairs.count(), 0u);
}

// ---- key/value pairs ----

StringPairArray pairsOf() {
  StringPairArray pairs;
  pairs.append("Farbe", "rot");
  pairs.append("farbe", "blau", 2);
  pairs.append("Breite", "10", 2);
  pairs.append("Farbe", "gr\xFCn", 2);
  return pairs;
}

TEST_F(ListTest, PairsStartEmptyWithTagZero) {
  StringPairArray pairs(2);
  ASSERT_EQ(pairs.count(), 2u);
  for (std::uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(pairs.at(i).key, "");
    EXPECT_EQ(pairs.at(i).value, "");
    EXPECT_EQ(pairs.at(i).tag, 0u);
  }
  pairs.append("k", "v", 7);
  pairs.reset(1);
  EXPECT_EQ(pairs.count(), 1u);
  EXPECT_EQ(pairs.at(0).key, "");
}

TEST_F(ListTest, PairLookups) {
  const StringPairArray pairs = pairsOf();
  const struct {
    const char* key;
    std::uint32_t tag;  // INONE: look up without tag
    bool ignoreCase;
    std::uint32_t index;
    const char* value;
  } cases[] = {
      {"Farbe", INONE, false, 0, "rot"},   {"farbe", INONE, false, 1, "blau"},
      {"FARBE", INONE, true, 0, "rot"},    {"FARBE", INONE, false, INONE, ""},
      {"Farbe", 2, false, 3, "gr\xFCn"},   {"FARBE", 2, true, 1, "blau"},
      {"Breite", 0, false, INONE, ""},     {"Breite", 2, false, 2, "10"},
      {"H\xF6he", INONE, true, INONE, ""},
  };
  for (const auto& c : cases) {
    const bool tagged = c.tag != INONE;
    const std::uint32_t index = tagged ? pairs.findKeyWithTag(c.key, c.tag, c.ignoreCase)
                                       : pairs.findKey(c.key, c.ignoreCase);
    const String& value = tagged ? pairs.valueWithTag(c.key, c.tag, c.ignoreCase)
                                 : pairs.valueOf(c.key, c.ignoreCase);
    EXPECT_EQ(index, c.index) << c.key << " tag " << c.tag;
    EXPECT_EQ(value, c.value) << c.key << " tag " << c.tag;
    if (c.index == INONE) {
      EXPECT_EQ(&value, &STR_EMPTY);
    }
  }
  const StringPairArray none;
  EXPECT_EQ(none.findKey("Farbe"), INONE);
  EXPECT_EQ(&none.valueOf("Farbe"), &STR_EMPTY);
}

TEST_F(ListTest, PairCopiesAndReserve) {
  StringPairArray pairs = pairsOf();
  StringPairArray copy(pairs);
  copy.at(0).value = "schwarz";
  EXPECT_EQ(pairs.valueOf("Farbe"), "rot");
  pairs = copy;
  EXPECT_EQ(pairs.valueOf("Farbe"), "schwarz");
  EXPECT_EQ(pairs.count(), 4u);

  pairs.reserve(10);
  EXPECT_EQ(pairs.count(), 0u);
  StringPairArray none;
  const StringPairArray& view = none;
  EXPECT_EQ(breakMessage([&] { none.at(0); }), "dat!=NULL\n file lib\\libsys\\csysstr, line2380");
  EXPECT_EQ(breakMessage([&] { view.at(0); }), "dat!=NULL\n file lib\\libsys\\csysstr, line2384");
  none.reserve(0);
  EXPECT_EQ(breakMessage([&] { none.at(0); }), "dat!=NULL\n file lib\\libsys\\csysstr, line2380");
  none.reserve(3);
  EXPECT_EQ(breakMessage([&] { none.at(0); }), OutOfRange) << "reserve made the array";
  none.append("k", "v");
  EXPECT_EQ(none.valueOf("k"), "v");
}

}  // namespace
