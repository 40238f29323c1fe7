/*
 * Checks the machine ID and the adapter address list against FakeMachineFacts, which serves
 * adapters, a drive geometry and failures chosen per case. Each case builds a fresh fake, installs
 * its facts and compares the text produced. The ID is the first adapter's address digits, a dash
 * and the drive's disk number; the cases pin how it degrades when a part is missing and that any
 * unreadable adapter data yields no ID at all.
 */
#include "app/getmachid.h"

#include "fake_machine_facts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The expected ID leaves out every zero hex digit of the six bytes: 02, 00, 5E, 10, 0A, FF give 2,
// nothing, 5E, 1, A, FF.
const std::initializer_list<BYTE> Example = {0x02, 0x00, 0x5E, 0x10, 0x0A, 0xFF};  // 25E1AFF

// The drive geometry the fake reports; the disk number is the product of the two.
struct Volume {
  DWORD sectorsPerCluster;
  DWORD totalClusters;
};

// failingQuery and growingQuery name the query, counted from 1, that fails or finds an extra
// adapter; 0 means none.
struct Case {
  const char* what;
  std::vector<AdapterFact> adapters;
  std::optional<Volume> volume;
  std::string id;
  int failingQuery = 0;
  int growingQuery = 0;
  std::vector<UnreadableAdapter> unreadable = {};
};

void install(FakeMachineFacts& facts, const Case& c) {
  facts.list = c.adapters;
  // Without a volume the fake has no drive size, so the disk number cannot be read.
  if (c.volume) facts.setVolume(c.volume->sectorsPerCluster, c.volume->totalClusters);
  facts.failingQuery = c.failingQuery;
  facts.growingQuery = c.growingQuery;
  facts.unreadable = c.unreadable;
}

std::vector<std::string> texts(const StringArray& list) {
  std::vector<std::string> result;
  for (std::uint32_t i = 0; i < list.count(); ++i) result.emplace_back(list.at(i).c_str());
  return result;
}

AdapterFact nic(const char* name, std::initializer_list<BYTE> address) {
  return makeAdapter(name, 2, true, address);
}

}  // namespace

TEST(GetMachineId, FormatAndDegradedResults) {
  const Volume example{8, 15000000};
  const std::vector<AdapterFact> one = {nic("eth0", Example)};
  // Disk numbers: 8 x 15000000 = 120000000; 8 x 300000000 = 2400000000, read as signed 32-bit, is
  // 2400000000 - 4294967296 = -1894967296; 8 x 600000000 = 4800000000 wraps to 505032704. Without
  // an address part the dash is dropped too, while an unreadable drive keeps it.
  const Case cases[] = {
      {"format example", one, example, "25E1AFF-120000000"},
      {"product above 2^31 reads negative", one, Volume{8, 300000000}, "25E1AFF--1894967296"},
      {"product above 2^32 wraps", one, Volume{8, 600000000}, "25E1AFF-505032704"},
      {"product 2^31", one, Volume{1, 2147483648u}, "25E1AFF--2147483648"},
      {"product 0", one, Volume{8, 0}, "25E1AFF-0"},
      {"product 2^32 wraps to 0", one, Volume{2, 2147483648u}, "25E1AFF-0"},
      {"bytes below 0x10 are one digit",
       {nic("e", {0x01, 0x02, 0x0A, 0x0B, 0x10, 0x00})},
       example,
       "12AB1-120000000"},
      {"only the first six address bytes count",
       {nic("ib0", {0x80, 0x00, 0x00, 0x48, 0xFE, 0x80, 0x11, 0x22, 0x33, 0x44,
                    0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE})},
       example,
       "848FE8-120000000"},
      {"a short address counts as zero-padded", {nic("s", {0xAB, 0xC})}, example, "ABC-120000000"},
      {"the first adapter in platform order",
       {nic("b", {0x0A, 0, 0, 0, 0, 0x0B}), nic("a", Example)},
       example,
       "AB-120000000"},
      {"duplicates: the first keeps its place",
       {nic("a", Example), nic("b", {0x0A, 0, 0, 0, 0, 0x0B}), nic("c", Example)},
       example,
       "25E1AFF-120000000"},
      {"all-zero first adapter leaves the disk number only",
       {nic("z", {0, 0, 0, 0, 0, 0}), nic("a", Example)},
       example,
       "120000000"},
      {"no adapter", {}, example, "120000000"},
      {"drive size unreadable", one, std::nullopt, "25E1AFF-"},
      {"all-zero adapter and no drive size", {nic("z", {0, 0, 0, 0, 0, 0})}, std::nullopt, ""},
      {"nothing readable", {}, std::nullopt, ""},
  };
  // A fresh fake per case, so query counts and failures never carry over.
  for (const Case& c : cases) {
    FakeMachineFacts facts;
    install(facts, c);
    EXPECT_EQ(std::string(GetMachineId().c_str()), c.id) << c.what;
  }
}

// Adapters that cannot be read would let another adapter, or the drive alone, pass for the
// machine: the ID is then empty, whatever else could be read.
TEST(GetMachineId, UnreadableAdaptersGiveNoIdRatherThanAnotherOne) {
  const Volume example{8, 15000000};
  const std::vector<AdapterFact> two = {nic("eth0", Example), nic("eth1", {0x0A, 0, 0, 0, 0, 0x0B})};
  // The trailing fields are failingQuery, growingQuery and the unreadable adapter parts, in that
  // order.
  const Case cases[] = {
      {"size query fails", two, example, "", 1},
      {"second query fails", two, example, "", 2},
      {"adapter appears between the queries", two, example, "", 0, 2},
      {"first adapter's address unreadable",
       two,
       example,
       "",
       0,
       0,
       {UnreadableAdapter{"eth0", ADAPTER_PART_ADDRESS, ERROR_ACCESS_DENIED}}},
      {"list unreadable",
       two,
       example,
       "",
       0,
       0,
       {UnreadableAdapter{"", ADAPTER_PART_LIST, ERROR_ACCESS_DENIED}}},
  };
  for (const Case& c : cases) {
    FakeMachineFacts facts;
    install(facts, c);
    DWORD status = ERROR_SUCCESS;
    EXPECT_EQ(std::string(machineId(status).c_str()), "") << c.what;
    // The status returned with the empty ID must be one that adaptersUnreadable recognises.
    EXPECT_TRUE(adaptersUnreadable(status)) << c.what << ": " << status;
    // Resetting the counter makes the case's query numbers apply again to GetMachineId's own
    // queries.
    facts.queries = 0;
    EXPECT_EQ(std::string(GetMachineId().c_str()), "") << c.what;
  }
  // No adapters is not an unreadable list: the ID is the disk number alone and the status is
  // ERROR_NO_DATA.
  FakeMachineFacts none;
  none.setVolume(8, 15000000);
  DWORD status = ERROR_SUCCESS;
  EXPECT_EQ(std::string(machineId(status).c_str()), "120000000");
  EXPECT_EQ(status, ERROR_NO_DATA);
  EXPECT_FALSE(adaptersUnreadable(status)) << "a machine without adapters is no failure";
}

TEST(GetAdapterAddresses, TextsInPlatformOrderEachOnce) {
  FakeMachineFacts facts;
  facts.list = {nic("a", Example), nic("b", {0x0A, 0, 0, 0, 0, 0x0B}), nic("c", Example),
                nic("d", {0xFF, 0xEE, 0xDD, 0xCC, 0xBB, 0xAA}), nic("e", {0x0A, 0, 0, 0, 0, 0x0B})};
  StringArray list;
  list.append("stale");
  // The stale entry must be gone: the list is refilled, not appended to.
  GetAdapterAddresses(list);
  EXPECT_EQ(texts(list),
            (std::vector<std::string>{"2-0-5E-10-A-FF", "A-0-0-0-0-B", "FF-EE-DD-CC-BB-AA"}));
}

TEST(GetAdapterAddresses, AFailedQueryGivesAnEmptyListNotAZeroAdapter) {
  // Either query failing leaves the list empty.
  for (int failing : {1, 2}) {
    FakeMachineFacts facts;
    facts.list = {nic("a", Example)};
    facts.failingQuery = failing;
    StringArray list;
    list.append("stale");
    GetAdapterAddresses(list);
    EXPECT_EQ(list.count(), 0u) << "query " << failing << " fails";
  }
  FakeMachineFacts facts;
  facts.list = {nic("a", Example)};
  facts.growingQuery = 2;
  StringArray list;
  GetAdapterAddresses(list);
  EXPECT_EQ(list.count(), 0u) << "adapter appeared between the queries";
  // A list that grew between the queries is given up after exactly two queries.
  EXPECT_EQ(facts.queries, 2);
}

TEST(MachineIdPieces, DiskNumberIsTheProductReadAsSigned) {
  struct Row {
    DWORD perCluster, clusters;
    std::int32_t number;
  };
  // 0xFFFFFFFF x 1 read as signed is -1; 0xFFFFFFFF squared is 2^64 - 2^33 + 1, whose low 32 bits
  // are 1.
  const Row rows[] = {{8, 15000000, 120000000},    {8, 300000000, -1894967296},
                      {8, 600000000, 505032704},   {1, 2147483647, 2147483647},
                      {1, 2147483648u, INT32_MIN}, {0xFFFFFFFF, 1, -1},
                      {0xFFFFFFFF, 0xFFFFFFFF, 1}, {0, 123, 0}};
  for (const Row& r : rows) {
    EXPECT_EQ(diskNumber(DiskGeometry{r.perCluster, r.clusters}), r.number)
        << r.perCluster << " x " << r.clusters;
  }
}
