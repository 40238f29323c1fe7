#include "libsys/csysstrcache.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

// Counts what reaches the heap while it lives.
class CountingHeap {
 public:
  CountingHeap() {
    allocs = reallocs = frees = 0;
    lastBlock = lastAnswer = nullptr;
    lastSize = 0;
    setAllocHooks(alloc, realloc, release);
  }
  ~CountingHeap() { setAllocHooks(nullptr, nullptr, nullptr); }
  CountingHeap(const CountingHeap&) = delete;
  CountingHeap& operator=(const CountingHeap&) = delete;

  static inline int allocs = 0;
  static inline int reallocs = 0;
  static inline int frees = 0;
  // The latest reallocation: the block handed in, the size asked for, the block answered.
  static inline void* lastBlock = nullptr;
  static inline std::size_t lastSize = 0;
  static inline void* lastAnswer = nullptr;

 private:
  static void* alloc(std::size_t size) {
    ++allocs;
    return std::malloc(size);
  }
  static void* realloc(void* block, std::size_t size) {
    ++reallocs;
    lastBlock = block;
    lastSize = size;
    lastAnswer = std::realloc(block, size);
    return lastAnswer;
  }
  static void release(void* block) {
    ++frees;
    std::free(block);
  }
};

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
  CountingHeap heap;
  const String again(forty.c_str());
  // The block goes through the reallocation to the size asked for even when it has that
  // size already: the allocator sees every block that leaves the cache.
  EXPECT_EQ(CountingHeap::allocs, 0);
  EXPECT_EQ(CountingHeap::reallocs, 1);
  EXPECT_EQ(CountingHeap::lastBlock, first);
  EXPECT_EQ(CountingHeap::lastSize, 56u);
  EXPECT_EQ(again.c_str(), CountingHeap::lastAnswer);
  EXPECT_EQ(usedSlots(), 0);
}

TEST_F(StringCache, WithoutHooksABlockOfTheSizeAskedForLeavesTheCacheAsItIs) {
  char* parked = static_cast<char*>(sysAlloc(56));
  giveBackStringBuffer(static_cast<char*>(sysAlloc(40)), 40);  // slot 0: too small
  giveBackStringBuffer(parked, 56);                           // slot 1
  char* taken = takeStringBuffer(56);
  EXPECT_EQ(taken, parked);
  EXPECT_EQ(stringBufferCacheSlot(1).block, nullptr);
  EXPECT_EQ(stringBufferCacheSlot(0).capacity, 40u);
  giveBackStringBuffer(taken, 56);
  EXPECT_EQ(stringBufferCacheSlot(1).block, parked) << "the first free slot again";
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

TEST_F(StringCache, FullCacheOfSmallerBlocksLeavesLargerRequestsToTheHeap) {
  // Slot i holds a block of 17 + i bytes.
  StringBufferCacheSlot before[StringBufferCacheSlots];
  for (std::uint32_t i = 0; i < StringBufferCacheSlots; ++i) {
    giveBackStringBuffer(static_cast<char*>(sysAlloc(17 + i)), 17 + i);
  }
  for (int i = 0; i < StringBufferCacheSlots; ++i) before[i] = stringBufferCacheSlot(i);
  const auto expectCacheAsBefore = [&](int from, const char* when) {
    for (int i = from; i < StringBufferCacheSlots; ++i) {
      EXPECT_EQ(stringBufferCacheSlot(i).block, before[i].block) << when << ", slot " << i;
      EXPECT_EQ(stringBufferCacheSlot(i).capacity, before[i].capacity) << when << ", slot " << i;
    }
  };
  CountingHeap heap;

  char* large = takeStringBuffer(100);
  EXPECT_EQ(CountingHeap::allocs, 1);
  EXPECT_EQ(CountingHeap::reallocs, 0);
  expectCacheAsBefore(0, "after the large request");
  giveBackStringBuffer(large, 100);
  EXPECT_EQ(CountingHeap::frees, 1) << "no free slot: the block goes back to the heap";
  expectCacheAsBefore(0, "after its release");

  // The largest block is taken; the next largest then still serves a request of its size,
  // and a request between the two goes to the heap. Every block taken from the cache is
  // reallocated to the size asked for, also when it has that size already.
  char* largest = takeStringBuffer(46);
  EXPECT_EQ(CountingHeap::lastBlock, before[29].block);
  EXPECT_EQ(CountingHeap::lastSize, 46u);
  EXPECT_EQ(largest, CountingHeap::lastAnswer);
  EXPECT_EQ(stringBufferCacheSlot(29).block, nullptr);
  char* next = takeStringBuffer(45);
  EXPECT_EQ(CountingHeap::lastBlock, before[28].block);
  EXPECT_EQ(next, CountingHeap::lastAnswer);
  EXPECT_EQ(stringBufferCacheSlot(28).block, nullptr);
  char* between = takeStringBuffer(46);
  EXPECT_EQ(CountingHeap::allocs, 2);
  EXPECT_EQ(CountingHeap::reallocs, 2);
  EXPECT_EQ(usedSlots(), StringBufferCacheSlots - 2);
  char* firstFit = takeStringBuffer(30);
  EXPECT_EQ(CountingHeap::lastBlock, before[13].block) << "the first block that fits";
  EXPECT_EQ(CountingHeap::lastSize, 30u);
  EXPECT_EQ(firstFit, CountingHeap::lastAnswer);
  EXPECT_EQ(CountingHeap::allocs, 2);
  EXPECT_EQ(CountingHeap::reallocs, 3);

  // Released blocks fill the first free slots again and serve the next requests.
  giveBackStringBuffer(between, 46);
  giveBackStringBuffer(next, 45);
  EXPECT_EQ(stringBufferCacheSlot(13).block, between);
  EXPECT_EQ(stringBufferCacheSlot(28).block, next);
  char* again = takeStringBuffer(46);
  EXPECT_EQ(CountingHeap::lastBlock, between);
  EXPECT_EQ(again, CountingHeap::lastAnswer);
  EXPECT_EQ(CountingHeap::allocs, 2);
  sysFree(largest);
  sysFree(firstFit);
  sysFree(again);
}
