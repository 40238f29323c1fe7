#include "libsys/csysstrcache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "libsys/csysstr.h"

namespace {

int usedSlots() {
  int used = 0;
  for (int i = 0; i < StringBufferCacheSlots; ++i) {
    used += stringBufferCacheSlot(i).block != nullptr ? 1 : 0;
  }
  return used;
}

// Every test starts and ends with an empty cache.
class StringCache : public ::testing::Test {
 protected:
  void SetUp() override { releaseStringBufferCache(); }
  void TearDown() override { releaseStringBufferCache(); }
};

}  // namespace

TEST_F(StringCache, ReleasedBufferIsReusedBySameSizedString) {
  const std::string forty(40, 'x');
  const char* first = nullptr;
  {
    const String s(forty.c_str());
    first = s.c_str();
    EXPECT_EQ(s.capacity(), 56u);
  }
  EXPECT_EQ(stringBufferCacheSlot(0).block, first);
  EXPECT_EQ(stringBufferCacheSlot(0).capacity, 56u);
  const String again(forty.c_str());
  EXPECT_EQ(again.c_str(), first);
  EXPECT_EQ(usedSlots(), 0);
}

TEST_F(StringCache, FirstSlotThatFitsIsTakenAndCutToSize) {
  {
    const String small("abcd");                   // 20 bytes, slot 0 when released
    const String large(std::string(44, 'y').c_str());  // 60 bytes, slot 1
  }
  // Destroyed in reverse order: large went first into slot 0.
  ASSERT_EQ(stringBufferCacheSlot(0).capacity, 60u);
  ASSERT_EQ(stringBufferCacheSlot(1).capacity, 20u);
  const String medium(std::string(14, 'z').c_str());  // 30 bytes: slot 1 is too small
  EXPECT_EQ(medium.capacity(), 30u);
  EXPECT_EQ(stringBufferCacheSlot(0).block, nullptr);
  EXPECT_EQ(stringBufferCacheSlot(1).capacity, 20u);
  const String tiny("a");  // 17 bytes: the first set slot that fits is slot 1
  EXPECT_EQ(tiny.capacity(), 17u);
  EXPECT_EQ(usedSlots(), 0);
}

TEST_F(StringCache, ReleaseFillsTheFirstFreeSlotAndFreesWhenFull) {
  constexpr int Count = StringBufferCacheSlots + 5;
  {
    std::unique_ptr<String> strings[Count];
    for (int i = 0; i < Count; ++i) strings[i] = std::make_unique<String>("s");
    strings[3].reset();
    EXPECT_EQ(usedSlots(), 1);
    EXPECT_NE(stringBufferCacheSlot(0).block, nullptr);
  }
  EXPECT_EQ(usedSlots(), StringBufferCacheSlots) << "the 5 beyond the slots went to the heap";
  for (int i = 0; i < StringBufferCacheSlots; ++i) {
    EXPECT_EQ(stringBufferCacheSlot(i).capacity, 17u);
  }
}

TEST_F(StringCache, AssignmentGivesBackTheOldBufferFirst) {
  String s("ab", 0);  // 3 bytes
  const char* old = s.c_str();
  s = "a text longer than three";
  EXPECT_EQ(stringBufferCacheSlot(0).block, old);
  EXPECT_EQ(stringBufferCacheSlot(0).capacity, 3u);
}
