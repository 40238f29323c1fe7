/*
 * Tests the reader that lists network adapters from a sysfs-style net class directory, and its
 * hardware address parser. It also tests the GetAdaptersInfo, IsAdapterHardwareBacked and
 * GetAdapterReadFailures calls built on that reader. Fixtures come from NetClassTree. Its add
 * writes an interface directory from a name, type, index and address, where an empty text leaves
 * that file out, and fifoInstead puts a FIFO where a file was. readNetClassAdapters fills an
 * adapter list and a list of UnreadableAdapter records and returns a Win32 error code. Whenever
 * anything is unreadable it returns an empty adapter list, never a partial one. The layer tests
 * install SystemMachineFacts through ScopedMachineFacts so the Win32-shaped calls read the tree.
 */
#include "layer/sysfsnet.h"

#include "win32/adapters.h"
#include "win32/error.h"

#include "fake_machine_facts.h"
#include "net_class_tree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Reduces a list to its names so an order check is one vector comparison.
std::vector<std::string> names(const std::vector<AdapterFact>& list) {
  std::vector<std::string> result;
  for (const auto& adapter : list) result.push_back(adapter.name);
  return result;
}

}  // namespace

// lo, ib0, tun0 and fakelo are dropped. fakelo has the same type as the kept interfaces but lo's
// flags, so its flags, not its type, leave it out.
TEST(NetClassAdapters, HardwareFirstThenByInterfaceIndexUpOrDown) {
  NetClassTree tree;
  tree.add("lo", "772", "1", "00:00:00:00:00:00", false, "0x9");
  tree.add("wlan0", "1", "7", "0a:00:00:00:00:07", true, "0x1002");  // down
  tree.add("eth1", "1", "3", "0a:00:00:00:00:03", true);
  tree.add("docker0", "1", "2", "0a:00:00:00:00:02");
  tree.add("veth9", "1", "9", "0a:00:00:00:00:09");
  tree.add("ib0", "32", "4", "80:00:00:48:fe:80:00:00:00:00:00:00:00:02:c9:03:00:0f:0a:01", true);
  tree.add("tun0", "65534", "5", "");
  tree.add("fakelo", "1", "6", "00:00:00:00:00:00", false, "0x9");

  std::vector<AdapterFact> list;
  std::vector<UnreadableAdapter> unreadable;
  ASSERT_EQ(readNetClassAdapters(tree.dir(), list, unreadable), ERROR_SUCCESS);
  // Hardware-backed interfaces come first, each group ascending by index: eth1 (3) before wlan0
  // (7), then docker0 (2) before veth9 (9). wlan0 is listed although its flags mark it down.
  EXPECT_EQ(names(list), (std::vector<std::string>{"eth1", "wlan0", "docker0", "veth9"}));
  ASSERT_EQ(list.size(), 4u);
  EXPECT_TRUE(list[0].hardwareBacked);
  EXPECT_FALSE(list[2].hardwareBacked);
  EXPECT_EQ(list[0].index, 3u);
  // The address text "0a:00:00:00:00:03" becomes six bytes.
  EXPECT_EQ(list[0].address, (std::vector<BYTE>{0x0A, 0, 0, 0, 0, 3}));
}

TEST(NetClassAdapters, EntriesThatAreNoAdaptersAreLeftOut) {
  NetClassTree tree;
  tree.add("good", "1", "50", "02:00:5e:10:0a:ff");
  // With an empty type no type file is written, and such an entry is simply not an adapter. A
  // missing address, flags or index file is an error instead (next test).
  tree.add("notype", "", "14", "02:00:00:00:00:14");
  tree.add("infiniband", "32", "15", "02:00:00:00:00:15");
  tree.add("fakelo", "1", "16", "00:00:00:00:00:00", false, "0x9");
  tree.write("bonding_masters", "bond0");  // a file, not an interface
  fs::create_directory(tree.root / "emptydir");
  // A plain file, an empty directory and a dangling link in the list are skipped without a record.
  fs::create_symlink(tree.root / "gone", tree.root / "dangling");

  std::vector<AdapterFact> list;
  std::vector<UnreadableAdapter> unreadable;
  ASSERT_EQ(readNetClassAdapters(tree.dir(), list, unreadable), ERROR_SUCCESS);
  EXPECT_EQ(names(list), (std::vector<std::string>{"good"}));
  // Skipped entries are not failures, so nothing is reported.
  EXPECT_TRUE(unreadable.empty());
}

// An interface that is there but cannot be read must not let the next one pass for the
// first: the reader names it and lists no adapter. As root, file modes do not stop reads,
// so the fixtures put a directory, a FIFO or a wrong text where an attribute belongs.
TEST(NetClassAdapters, AnUnreadableInterfaceIsAnErrorNamingIt) {
  struct Case {
    const char* what;
    std::function<void(NetClassTree&)> make;  // makes the interface "bad0"
    DWORD part;
    DWORD error;
  };
  // Builds a valid bad0 and then puts a FIFO or a directory where one attribute file belongs.
  // Either one stops a read even when running as root.
  const auto replaced = [](const char* attribute, bool fifo) {
    return [attribute, fifo](NetClassTree& tree) {
      tree.add("bad0", "1", "3", "02:00:00:00:00:03");
      if (fifo) {
        ASSERT_TRUE(tree.fifoInstead(std::string("bad0/") + attribute));
      } else {
        fs::remove(tree.root / "bad0" / attribute);
        fs::create_directory(tree.root / "bad0" / attribute);
      }
    };
  };
  // Builds bad0 from raw attribute texts; an empty text leaves that file missing. The default
  // flags are those of a normal interface.
  const auto written = [](const char* type, const char* index, const std::string& address,
                          const char* flags = "0x1003") {
    return [=](NetClassTree& tree) { tree.add("bad0", type, index, address, false, flags); };
  };
  // A FIFO or directory gives ERROR_ACCESS_DENIED, a missing file ERROR_FILE_NOT_FOUND, and a
  // malformed text ERROR_INVALID_DATA. For example, "99999999999" does not fit an index of 32
  // bits.
  const Case cases[] = {
      {"address is a FIFO", replaced("address", true), ADAPTER_PART_ADDRESS, ERROR_ACCESS_DENIED},
      {"address is a directory", replaced("address", false), ADAPTER_PART_ADDRESS,
       ERROR_ACCESS_DENIED},
      {"address missing", written("1", "3", ""), ADAPTER_PART_ADDRESS, ERROR_FILE_NOT_FOUND},
      {"address blank", written("1", "3", " "), ADAPTER_PART_ADDRESS, ERROR_INVALID_DATA},
      {"address cut short", written("1", "3", "02:00:5e:1"), ADAPTER_PART_ADDRESS,
       ERROR_INVALID_DATA},
      {"address longer than any", written("1", "3", std::string(600, 'a')), ADAPTER_PART_ADDRESS,
       ERROR_INVALID_DATA},
      {"type is a FIFO", replaced("type", true), ADAPTER_PART_TYPE, ERROR_ACCESS_DENIED},
      {"type no number", written("ether", "3", "02:00:00:00:00:03"), ADAPTER_PART_TYPE,
       ERROR_INVALID_DATA},
      {"flags is a directory", replaced("flags", false), ADAPTER_PART_FLAGS, ERROR_ACCESS_DENIED},
      {"flags missing", written("1", "3", "02:00:00:00:00:03", ""), ADAPTER_PART_FLAGS,
       ERROR_FILE_NOT_FOUND},
      {"index is a FIFO", replaced("ifindex", true), ADAPTER_PART_INDEX, ERROR_ACCESS_DENIED},
      {"index missing", written("1", "", "02:00:00:00:00:03"), ADAPTER_PART_INDEX,
       ERROR_FILE_NOT_FOUND},
      {"index beyond 32 bits", written("1", "99999999999", "02:00:00:00:00:03"),
       ADAPTER_PART_INDEX, ERROR_INVALID_DATA},
  };
  for (const Case& c : cases) {
    NetClassTree tree;
    // A valid hardware interface is listed first so the test shows it is dropped too once bad0
    // fails.
    tree.add("good", "1", "50", "02:00:5e:10:0a:ff", true);
    c.make(tree);
    std::vector<AdapterFact> list;
    std::vector<UnreadableAdapter> unreadable;
    // The call returns ERROR_INVALID_DATA whatever went wrong. The specific error is carried only
    // in the record for bad0.
    EXPECT_EQ(readNetClassAdapters(tree.dir(), list, unreadable), ERROR_INVALID_DATA) << c.what;
    EXPECT_TRUE(list.empty()) << c.what;
    ASSERT_EQ(unreadable.size(), 1u) << c.what;
    EXPECT_EQ(unreadable[0].name, "bad0") << c.what;
    EXPECT_EQ(unreadable[0].part, c.part) << c.what;
    EXPECT_EQ(unreadable[0].error, c.error) << c.what;
  }
}

TEST(NetClassAdapters, AnUnreadableListIsAnErrorOfTheList) {
  NetClassTree tree;
  tree.write("file", "not a directory");
  ASSERT_TRUE(tree.fifoInstead("fifo"));
  fs::create_directory(tree.root / "closed");
  // With no permissions the directory cannot be listed by its owner.
  fs::permissions(tree.root / "closed", fs::perms::none);
  struct Case {
    std::string dir;
    DWORD error;
  };
  std::vector<Case> cases = {{"/nonexistent/zk/net", ERROR_FILE_NOT_FOUND},
                             {(tree.root / "file").string(), ERROR_PATH_NOT_FOUND},
                             {(tree.root / "fifo").string(), ERROR_PATH_NOT_FOUND}};
  // Permission bits do not stop root from opening a directory, so the closed case runs only for
  // other users.
  if (geteuid() != 0) cases.push_back({(tree.root / "closed").string(), ERROR_ACCESS_DENIED});
  for (const Case& c : cases) {
    // The list starts with one entry to show that a failure clears what the caller passed in.
    std::vector<AdapterFact> list{AdapterFact{}};
    std::vector<UnreadableAdapter> unreadable;
    EXPECT_EQ(readNetClassAdapters(c.dir, list, unreadable), c.error) << c.dir;
    EXPECT_TRUE(list.empty()) << c.dir;
    ASSERT_EQ(unreadable.size(), 1u) << c.dir;
    // A failure of the list as a whole has an empty name and the part ADAPTER_PART_LIST.
    EXPECT_EQ(unreadable[0].name, "") << c.dir;
    EXPECT_EQ(unreadable[0].part, ADAPTER_PART_LIST) << c.dir;
    EXPECT_EQ(unreadable[0].error, c.error) << c.dir;
  }
  // Gives the owner full rights back, so the closed directory does not stay unopenable after the
  // test.
  fs::permissions(tree.root / "closed", fs::perms::owner_all);
}

TEST(NetClassAdapters, AddressesOfAnyLengthAreKeptWhole) {
  NetClassTree tree;
  tree.add("short", "1", "2", "02:0a:ff");
  tree.add("long", "1", "3", "80:00:00:48:fe:80:00:00:00:00:00:00:00:02:c9:03:00:0f:0a:01");
  tree.add("zero", "1", "4", "00:00:00:00:00:00");

  std::vector<AdapterFact> list;
  std::vector<UnreadableAdapter> unreadable;
  ASSERT_EQ(readNetClassAdapters(tree.dir(), list, unreadable), ERROR_SUCCESS);
  // None is hardware-backed, so the order follows the indexes 2, 3 and 4.
  ASSERT_EQ(names(list), (std::vector<std::string>{"short", "long", "zero"}));
  EXPECT_EQ(list[0].address, (std::vector<BYTE>{0x02, 0x0A, 0xFF}));
  EXPECT_EQ(list[1].address.size(), 20u);
  // An all-zero address still makes an adapter; a zero address alone does not exclude one.
  EXPECT_EQ(list[2].address, std::vector<BYTE>(6, 0));
}

TEST(NetClassAdapters, HardwareAddressText) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<BYTE> bytes;
  };
  // Each byte must be exactly two hex digits, in either case, separated by single colons, with at
  // least one byte. "2:00", a trailing colon, dashes, "0g" and a three-digit byte all fail.
  const Case cases[] = {
      {"02:00:5e:10:0a:ff", true, {0x02, 0x00, 0x5E, 0x10, 0x0A, 0xFF}},
      {"AA:bb", true, {0xAA, 0xBB}},
      {"7f", true, {0x7F}},
      {"", false, {}},
      {"2:00", false, {}},
      {"02:00:", false, {}},
      {"02-00-5e", false, {}},
      {"02:0g", false, {}},
      {"020:05", false, {}},
  };
  for (const Case& c : cases) {
    // Prefilled with two bytes, so a success shows the output is replaced, not appended to. After
    // a failure the content is not checked.
    std::vector<BYTE> bytes{9, 9};
    EXPECT_EQ(parseHardwareAddress(c.text, bytes), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(bytes, c.bytes) << c.text;
    }
  }
}

TEST(NetClassAdapters, TheLayerReportsTheTreeThroughGetAdaptersInfo) {
  NetClassTree tree;
  tree.add("virt0", "1", "2", "02:00:00:00:00:02");
  tree.add("ib", "1", "5", "80:01:02:03:04:05:06:07:08:09:0a", true);
  SystemMachineFacts facts(tree.dir(), "/");
  ScopedMachineFacts installed(facts);

  ULONG size = 0;
  // A null buffer asks for the size, which comes back with ERROR_BUFFER_OVERFLOW.
  ASSERT_EQ(GetAdaptersInfo(nullptr, &size), ERROR_BUFFER_OVERFLOW);
  // The returned size is turned into whole records; the Next links point into this same block.
  std::vector<IP_ADAPTER_INFO> block(size / sizeof(IP_ADAPTER_INFO));
  ASSERT_EQ(GetAdaptersInfo(block.data(), &size), ERROR_SUCCESS);
  // ib is hardware-backed and comes first even though its index, 5, is above virt0's 2.
  EXPECT_STREQ(block[0].AdapterName, "ib");
  // The 11-byte address is cut to MAX_ADAPTER_ADDRESS_LENGTH bytes. Address[7] shows the eighth
  // byte is kept.
  EXPECT_EQ(block[0].AddressLength, MAX_ADAPTER_ADDRESS_LENGTH);
  EXPECT_EQ(block[0].Address[0], 0x80);
  EXPECT_EQ(block[0].Address[7], 0x07);
  EXPECT_EQ(block[0].Next, &block[1]);
  EXPECT_STREQ(block[1].AdapterName, "virt0");
  EXPECT_EQ(block[1].Next, nullptr);
  EXPECT_TRUE(IsAdapterHardwareBacked("ib"));
  EXPECT_FALSE(IsAdapterHardwareBacked("virt0"));
  // An unknown name is reported as not hardware-backed.
  EXPECT_FALSE(IsAdapterHardwareBacked("absent"));
}

TEST(NetClassAdapters, TheLayerNamesWhatItCouldNotReadInsteadOfListingTheRest) {
  NetClassTree tree;
  tree.add("eth0", "1", "2", "02:00:00:00:00:02", true);
  ASSERT_TRUE(tree.fifoInstead("eth0/address"));
  tree.add("eth1", "1", "3", "02:00:00:00:00:03", true);
  tree.add("virt0", "1", "4", "02:00:00:00:00:04");
  tree.add("br0", "", "5", "02:00:00:00:00:05");
  // br0 gets no type file from add, then a directory in its place, which makes it unreadable
  // rather than skipped.
  fs::create_directory(tree.root / "br0" / "type");
  SystemMachineFacts facts(tree.dir(), "/");
  ScopedMachineFacts installed(facts);

  ULONG size = 0;
  // Any unreadable interface fails the whole call, so no adapter is returned.
  EXPECT_EQ(GetAdaptersInfo(nullptr, &size), ERROR_INVALID_DATA);
  // With the list refused, even the hardware-backed eth1 is not reported as hardware-backed.
  EXPECT_FALSE(IsAdapterHardwareBacked("eth1"));
  // A null buffer with capacity zero returns only the count of failures.
  EXPECT_EQ(GetAdapterReadFailures(nullptr, 0), 2u);
  ADAPTER_READ_FAILURE failures[3];
  // The 0x55 fill shows which records the call writes.
  std::memset(failures, 0x55, sizeof failures);
  ASSERT_EQ(GetAdapterReadFailures(failures, 1), 2u);
  // br0's record comes before eth0's.
  EXPECT_STREQ(failures[0].AdapterName, "br0");
  EXPECT_EQ(failures[0].Part, ADAPTER_PART_TYPE);
  EXPECT_EQ(failures[0].Error, ERROR_ACCESS_DENIED);
  EXPECT_EQ(failures[1].Part, 0x55555555u) << "only capacity records are filled";
  ASSERT_EQ(GetAdapterReadFailures(failures, 3), 2u);
  EXPECT_STREQ(failures[1].AdapterName, "eth0");
  EXPECT_EQ(failures[1].Part, ADAPTER_PART_ADDRESS);

  SystemMachineFacts missing("/nonexistent/zk/net", "/");
  ScopedMachineFacts noList(missing);
  // A second installed facts object replaces the failures of the first call with those of the new
  // one.
  EXPECT_EQ(GetAdaptersInfo(nullptr, &size), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(GetAdapterReadFailures(failures, 3), 1u);
  // A list that cannot be read gives one record with an empty name.
  EXPECT_STREQ(failures[0].AdapterName, "");
  EXPECT_EQ(failures[0].Part, ADAPTER_PART_LIST);
  EXPECT_EQ(failures[0].Error, ERROR_FILE_NOT_FOUND);
}
