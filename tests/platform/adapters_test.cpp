#include "win32/adapters.h"

#include "fake_machine_facts.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<IP_ADAPTER_INFO> blockFor(ULONG size) {
  return std::vector<IP_ADAPTER_INFO>(size / sizeof(IP_ADAPTER_INFO));
}

}  // namespace

TEST(GetAdaptersInfo, TwoCallSizeProtocolFillsALinkedChain) {
  FakeMachineFacts facts;
  facts.list = {makeAdapter("eth0", 2, true, {0x02, 0x00, 0x5E, 0x10, 0x0A, 0xFF}),
                makeAdapter("br0", 5, false, {0x0A, 0, 0, 0, 0, 1})};

  ULONG size = 0;
  ASSERT_EQ(GetAdaptersInfo(nullptr, &size), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(size, 2 * sizeof(IP_ADAPTER_INFO));

  ULONG tooSmall = size - 1;
  auto small = blockFor(size);
  EXPECT_EQ(GetAdaptersInfo(small.data(), &tooSmall), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(tooSmall, size);

  auto block = blockFor(size);
  ASSERT_EQ(GetAdaptersInfo(block.data(), &size), ERROR_SUCCESS);
  EXPECT_STREQ(block[0].AdapterName, "eth0");
  EXPECT_EQ(block[0].AddressLength, 6u);
  EXPECT_EQ(std::vector<BYTE>(block[0].Address, block[0].Address + 8),
            (std::vector<BYTE>{0x02, 0x00, 0x5E, 0x10, 0x0A, 0xFF, 0, 0}));
  EXPECT_EQ(block[0].Index, 2u);
  EXPECT_EQ(block[0].Next, &block[1]);
  EXPECT_STREQ(block[1].AdapterName, "br0");
  EXPECT_EQ(block[1].Next, nullptr);
}

TEST(GetAdaptersInfo, ShortAddressesAreZeroPaddedLongOnesCut) {
  FakeMachineFacts facts;
  facts.list = {makeAdapter("short", 1, false, {0xAB}), makeAdapter("none", 2, false, {}),
                makeAdapter("ib0", 3, true, {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                             11, 12, 13, 14, 15, 16, 17, 18, 19, 20}),
                makeAdapter(std::string(400, 'n'), 4, false, {1, 2, 3, 4, 5, 6})};
  ULONG size = 0;
  ASSERT_EQ(GetAdaptersInfo(nullptr, &size), ERROR_BUFFER_OVERFLOW);
  auto block = blockFor(size);
  // Stale bytes in the caller's block must not show through.
  for (auto& record : block) std::fill_n(record.Address, MAX_ADAPTER_ADDRESS_LENGTH, 0xEE);
  ASSERT_EQ(GetAdaptersInfo(block.data(), &size), ERROR_SUCCESS);

  EXPECT_EQ(block[0].AddressLength, 1u);
  EXPECT_EQ(std::vector<BYTE>(block[0].Address, block[0].Address + 8),
            (std::vector<BYTE>{0xAB, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(block[1].AddressLength, 0u);
  EXPECT_EQ(block[1].Address[0], 0);
  EXPECT_EQ(block[2].AddressLength, MAX_ADAPTER_ADDRESS_LENGTH);
  EXPECT_EQ(block[2].Address[7], 8);
  EXPECT_EQ(std::string(block[3].AdapterName).size(), sizeof block[3].AdapterName - 1);
}

TEST(GetAdaptersInfo, FailuresAndEmptyLists) {
  FakeMachineFacts facts;
  ULONG size = 1234;
  EXPECT_EQ(GetAdaptersInfo(nullptr, &size), ERROR_NO_DATA) << "no adapters";
  EXPECT_EQ(size, 1234u);
  EXPECT_EQ(GetAdaptersInfo(nullptr, nullptr), ERROR_INVALID_PARAMETER);

  facts.list = {makeAdapter("eth0", 2, true, {2, 0, 0, 0, 0, 1})};
  facts.failingQuery = facts.queries + 1;
  EXPECT_EQ(GetAdaptersInfo(nullptr, &size), ERROR_ACCESS_DENIED) << "the source's error";
}

TEST(GetAdaptersInfo, AnAdapterAppearingBetweenTheCallsAsksForMoreRoomAgain) {
  FakeMachineFacts facts;
  facts.list = {makeAdapter("eth0", 2, true, {2, 0, 0, 0, 0, 1})};
  facts.growingQuery = 2;
  ULONG size = 0;
  ASSERT_EQ(GetAdaptersInfo(nullptr, &size), ERROR_BUFFER_OVERFLOW);
  auto block = blockFor(size);
  EXPECT_EQ(GetAdaptersInfo(block.data(), &size), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(size, 2 * sizeof(IP_ADAPTER_INFO));
}
