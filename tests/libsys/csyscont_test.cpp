#include "libsys/csyscont.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// An element that knows whether it is alive: it catches leaks (live objects left over),
// double destruction and use of destroyed or never-constructed storage. A copy can be
// made to throw after a number of copies.
struct Counted {
  static constexpr unsigned Alive = 0xA11CE5u;
  static inline int live = 0;
  static inline int faults = 0;
  static inline int copiesBeforeThrow = -1;

  explicit Counted(int v = 0) : value(v) { ++live; }
  Counted(const Counted& other) : value(other.value) {
    other.check();
    if (copiesBeforeThrow == 0) throw std::string("copy failed");
    if (copiesBeforeThrow > 0) --copiesBeforeThrow;
    ++live;
  }
  Counted& operator=(const Counted& other) {
    check();
    other.check();
    value = other.value;
    return *this;
  }
  ~Counted() {
    check();
    tag = 0;
    --live;
  }
  void check() const {
    if (tag != Alive) ++faults;
  }

  int value;
  unsigned tag = Alive;
};

// Every test starts and ends with no live element and no fault.
class ContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Counted::live = 0;
    Counted::faults = 0;
    Counted::copiesBeforeThrow = -1;
  }
  void TearDown() override {
    setAllocHooks(nullptr, nullptr, nullptr);
    EXPECT_EQ(Counted::live, 0) << "elements leaked or destroyed twice";
    EXPECT_EQ(Counted::faults, 0) << "a destroyed or unconstructed element was used";
  }
};

using Array = CSysArray<Counted>;

void fill(Array& a, const std::vector<int>& from) {
  for (int v : from) a.append(Counted(v));
}

std::vector<int> values(const Array& a) {
  std::vector<int> out;
  for (const Counted& c : a) out.push_back(c.value);
  return out;
}

// The block sizes asked of the allocation routine.
std::vector<std::size_t> requested;
void* recordingAlloc(std::size_t size) {
  requested.push_back(size);
  return std::malloc(size);
}
void* failingAlloc(std::size_t) { return nullptr; }

std::string breakMessage(void (*op)()) {
  try {
    op();
  } catch (const EXCEPTION_BREAK& e) {
    return e.message();
  }
  return "no EXCEPTION_BREAK";
}

TEST_F(ContainerTest, FirstBlockHoldsFourKilobytesOfElementsThenDoubles) {
  requested.clear();
  setAllocHooks(recordingAlloc, nullptr, nullptr);
  std::vector<std::uint32_t> capacities;  // after each growth
  {
    CSysArray<std::uint32_t> a;
    for (std::uint32_t i = 0; i < 2049; ++i) {
      a.append(i);
      if (capacities.empty() || capacities.back() != a.capacity()) {
        capacities.push_back(a.capacity());
      }
    }
    EXPECT_EQ(a.size(), 2049u);
    for (std::uint32_t i : {0u, 1023u, 1024u, 2047u, 2048u}) EXPECT_EQ(a.at(i), i);
  }
  EXPECT_EQ(capacities, (std::vector<std::uint32_t>{1024, 2048, 4096}));
  EXPECT_EQ(requested, (std::vector<std::size_t>{4096, 8192, 16384}));
}

TEST_F(ContainerTest, FirstBlockRoundsDown) {
  struct Odd {
    char bytes[100];
  };
  struct Huge {
    char bytes[5000];
  };
  EXPECT_EQ(CSysArray<char>::FirstBlock, 4096u);
  EXPECT_EQ(CSysArray<Odd>::FirstBlock, 40u);
  EXPECT_EQ(CSysArray<Huge>::FirstBlock, 1u) << "an element larger than 4 KB still fits";
  CSysArray<Huge> huge;
  huge.append(Huge{});
  huge.append(Huge{});
  EXPECT_EQ(huge.capacity(), 2u);
}

TEST_F(ContainerTest, GrowthKeepsEveryElementOnce) {
  Array a;
  const int n = static_cast<int>(Array::FirstBlock) * 2 + 3;
  for (int i = 0; i < n; ++i) a.append(Counted(i));
  ASSERT_EQ(a.size(), static_cast<std::uint32_t>(n));
  EXPECT_EQ(a.capacity(), Array::FirstBlock * 4);
  EXPECT_EQ(Counted::live, n);
  for (int i = 0; i < n; ++i) ASSERT_EQ(a.at(i).value, i);
}

TEST_F(ContainerTest, ArrayCreatedWithoutRoomGrowsOnFirstAppend) {
  Array a(0);
  EXPECT_EQ(a.capacity(), 0u);
  EXPECT_EQ(a.append(Counted(7)).value, 7);
  EXPECT_EQ(a.capacity(), Array::FirstBlock);
  Array b(1);
  b.append(Counted(1));
  b.append(Counted(2));
  b.append(Counted(3));
  EXPECT_EQ(b.capacity(), 4u) << "a created block doubles like any other";
  EXPECT_EQ(values(b), (std::vector<int>{1, 2, 3}));
}

TEST_F(ContainerTest, AppendOfOwnElementDuringGrowth) {
  Array a(2);
  fill(a, {1, 2});
  a.append(a.at(0));
  a.append(a.last());
  EXPECT_EQ(values(a), (std::vector<int>{1, 2, 1, 1}));
}

struct InsertCase {
  const char* name;
  std::uint32_t room;  // 3: a full block, so the insert grows
  std::uint32_t pos;
  std::vector<int> expected;
};

TEST_F(ContainerTest, InsertBeforePosition) {
  const InsertCase cases[] = {
      {"front with room", 8, 0, {9, 1, 2, 3}},        {"middle with room", 8, 1, {1, 9, 2, 3}},
      {"before last with room", 8, 2, {1, 2, 9, 3}},  {"at end appends", 8, 3, {1, 2, 3, 9}},
      {"past end appends", 8, 7, {1, 2, 3, 9}},       {"front into full block", 3, 0, {9, 1, 2, 3}},
      {"middle into full block", 3, 1, {1, 9, 2, 3}}, {"end into full block", 3, 3, {1, 2, 3, 9}},
  };
  for (const InsertCase& c : cases) {
    Array a(c.room);
    fill(a, {1, 2, 3});
    a.insert(c.pos, Counted(9));
    EXPECT_EQ(values(a), c.expected) << c.name;
    EXPECT_EQ(Counted::live, 4) << c.name;
  }
}

TEST_F(ContainerTest, InsertingOwnElementInsertsItsValueBeforeTheInsertion) {
  for (std::uint32_t room : {8u, 3u}) {
    Array a(room);
    fill(a, {1, 2, 3});
    a.insert(0, a.at(1));
    EXPECT_EQ(values(a), (std::vector<int>{2, 1, 2, 3})) << "room " << room;
    Array b(room);
    fill(b, {1, 2, 3});
    b.insert(1, b.at(2));
    EXPECT_EQ(values(b), (std::vector<int>{1, 3, 2, 3})) << "room " << room;
  }
}

struct EraseCase {
  std::uint32_t pos;
  std::uint32_t count;
  std::vector<int> expected;
};

TEST_F(ContainerTest, EraseMovesTheRestDownAndNeverWraps) {
  const EraseCase cases[] = {
      {0, 1, {2, 3, 4}},        {1, 2, {1, 4}},
      {3, 1, {1, 2, 3}},        {1, 10, {1}},
      {1, INONE, {1}},          {0, 4, {}},
      {2, 0, {1, 2, 3, 4}},     {4, 1, {1, 2, 3, 4}},
      {INONE, 1, {1, 2, 3, 4}}, {2, 0xFFFFFFFEu, {1, 2}},
  };
  for (const EraseCase& c : cases) {
    Array a;
    fill(a, {1, 2, 3, 4});
    a.erase(c.pos, c.count);
    EXPECT_EQ(values(a), c.expected) << "erase(" << c.pos << ", " << c.count << ")";
    EXPECT_EQ(Counted::live, static_cast<int>(c.expected.size()));
  }
}

TEST_F(ContainerTest, AssignCopiesElementWise) {
  const std::vector<int> sources[] = {{}, {5}, {5, 6, 7}, {5, 6, 7, 8, 9}};
  for (const std::vector<int>& from : sources) {
    for (std::uint32_t room : {0u, 2u, 8u}) {
      Array target(room);
      fill(target, {1, 2});
      Array source;
      fill(source, from);
      const std::uint32_t before = target.capacity();
      target = source;
      EXPECT_EQ(values(target), from) << "room " << room;
      if (from.size() > before) {
        EXPECT_EQ(target.capacity(), from.size()) << "a new block of exactly the source's size";
      } else {
        EXPECT_EQ(target.capacity(), before) << "the own block is kept";
      }
      EXPECT_EQ(Counted::live, static_cast<int>(2 * from.size()));
    }
  }
}

TEST_F(ContainerTest, SelfAssignmentAndCopyKeepTheElements) {
  Array a;
  fill(a, {1, 2, 3});
  Array& alias = a;
  a = alias;
  EXPECT_EQ(values(a), (std::vector<int>{1, 2, 3}));
  Array copy(a);
  copy.at(0).value = 42;
  EXPECT_EQ(values(copy), (std::vector<int>{42, 2, 3}));
  EXPECT_EQ(a.at(0).value, 1) << "copies are deep";
}

TEST_F(ContainerTest, ClearCreateAndDestroy) {
  Array a(8);
  fill(a, {1, 2, 3});
  a.clear();
  EXPECT_EQ(a.size(), 0u);
  EXPECT_EQ(a.capacity(), 8u);
  EXPECT_EQ(Counted::live, 0);
  a.append(Counted(4));
  a.create(20);
  EXPECT_EQ(a.size(), 0u);
  EXPECT_EQ(a.capacity(), 20u);
  EXPECT_EQ(Counted::live, 0);
  a.append(Counted(5));
  a.destroy();
  EXPECT_EQ(a.capacity(), 0u);
  EXPECT_EQ(a.begin(), nullptr);
  EXPECT_EQ(Counted::live, 0);
}

TEST_F(ContainerTest, FailingCopyLeavesTheArrayAsItWas) {
  struct Case {
    const char* name;
    std::uint32_t room;
    int copies;  // copies that succeed before one throws
    void (*op)(Array&, const Array&);
  };
  const Case cases[] = {
      {"growth in append", 3, 1, [](Array& a, const Array&) { a.append(Counted(9)); }},
      {"new element in growing insert", 3, 1,
       [](Array& a, const Array&) { a.insert(1, Counted(9)); }},
      {"elements behind in growing insert", 3, 3,
       [](Array& a, const Array&) { a.insert(1, Counted(9)); }},
      {"insert with room", 8, 0, [](Array& a, const Array&) { a.insert(1, Counted(9)); }},
      {"copy of the array", 3, 2, [](Array& a, const Array&) { Array copy(a); }},
      {"assign into a small block", 3, 2, [](Array& a, const Array& other) { a = other; }},
  };
  Array five;
  fill(five, {5, 6, 7, 8, 9});
  for (const Case& c : cases) {
    Array a(c.room);
    fill(a, {1, 2, 3});
    Counted::copiesBeforeThrow = c.copies;
    EXPECT_THROW(c.op(a, five), std::string) << c.name;
    Counted::copiesBeforeThrow = -1;
    EXPECT_EQ(values(a), (std::vector<int>{1, 2, 3})) << c.name;
    EXPECT_EQ(Counted::live, 8) << c.name;
  }
}

TEST_F(ContainerTest, BrokenPreconditionsReportFileAndLine) {
  static Array* a;
  Array three;
  fill(three, {1, 2, 3});
  Array none;
  const struct {
    Array* array;
    void (*op)();
    const char* message;
  } cases[] = {
      {&three, [] { a->at(3); }, "n!=INONE && tmp < finish\n file lib\\libsys\\csyscont, line157"},
      {&three, [] { a->at(INONE); },
       "n!=INONE && tmp < finish\n file lib\\libsys\\csyscont, line157"},
      {&none, [] { a->at(0); }, "n!=INONE && tmp < finish\n file lib\\libsys\\csyscont, line157"},
      {&none, [] { a->last(); }, "start!=finish\n file lib\\libsys\\csyscont, line145"},
  };
  for (const auto& c : cases) {
    a = c.array;
    EXPECT_EQ(breakMessage(c.op), c.message);
  }
  EXPECT_EQ(three.at(2).value, 3);
  EXPECT_EQ(three.last().value, 3);
}

TEST_F(ContainerTest, NoBlockToBeHadReportsAndChangesNothing) {
  static Array* a;
  static Array* bigger;
  Array full(3);
  fill(full, {1, 2, 3});
  Array four;
  fill(four, {5, 6, 7, 8});
  a = &full;
  bigger = &four;
  setAllocHooks(failingAlloc, nullptr, nullptr);
  const std::string message = "no more memory for arrays\n file lib\\libsys\\csyscont, line42";
  EXPECT_EQ(breakMessage([] { a->append(Counted(4)); }), message);
  EXPECT_EQ(breakMessage([] { a->insert(0, Counted(4)); }), message);
  EXPECT_EQ(breakMessage([] { *a = *bigger; }), message);
  EXPECT_EQ(breakMessage([] { Array copy(*bigger); }), message);
  EXPECT_EQ(values(full), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(full.capacity(), 3u);
  EXPECT_EQ(breakMessage([] { a->create(5); }), message);
  EXPECT_EQ(full.size(), 0u) << "create gives up the old elements before it asks for a block";
  EXPECT_EQ(full.capacity(), 0u);
}

}  // namespace
