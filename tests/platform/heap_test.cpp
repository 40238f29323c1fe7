#include "win32/heap.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(ProcessHeap, ZeroFilledBlocksAndForeignHandles) {
  HANDLE heap = GetProcessHeap();
  ASSERT_NE(heap, nullptr);
  auto* block = static_cast<unsigned char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 4096));
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(std::all_of(block, block + 4096, [](unsigned char c) { return c == 0; }));
  EXPECT_TRUE(HeapFree(heap, 0, block));

  void* empty = HeapAlloc(heap, HEAP_ZERO_MEMORY, 0);
  EXPECT_NE(empty, nullptr) << "a zero-byte block is still a block";
  EXPECT_TRUE(HeapFree(heap, 0, empty));
  EXPECT_TRUE(HeapFree(heap, 0, nullptr));

  int other = 0;
  EXPECT_EQ(HeapAlloc(&other, 0, 16), nullptr);
  EXPECT_FALSE(HeapFree(&other, 0, nullptr));
}
