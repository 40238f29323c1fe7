#include "layer/sysfsnet.h"

#include "win32/adapters.h"

#include "fake_machine_facts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A directory laid out as /sys/class/net, removed again at the end of the test.
class NetClassTree {
 public:
  NetClassTree() {
    std::string pattern = (fs::temp_directory_path() / "zk-netclass-XXXXXX").string();
    root = mkdtemp(pattern.data());
  }
  ~NetClassTree() { fs::remove_all(root); }

  // An interface as the kernel shows it; an empty text leaves that attribute out.
  void add(const std::string& name, const std::string& type, const std::string& index,
           const std::string& address, bool device = false, const std::string& flags = "0x1003") {
    fs::create_directories(root / name);
    write(name + "/type", type);
    write(name + "/ifindex", index);
    write(name + "/address", address);
    write(name + "/flags", flags);
    if (device) fs::create_directory(root / name / "device");
  }

  void write(const std::string& path, const std::string& text) {
    if (!text.empty()) std::ofstream(root / path) << text << '\n';
  }

  std::string dir() const { return root.string(); }
  fs::path root;
};

std::vector<std::string> names(const std::vector<AdapterFact>& list) {
  std::vector<std::string> result;
  for (const auto& adapter : list) result.push_back(adapter.name);
  return result;
}

}  // namespace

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
  ASSERT_EQ(readNetClassAdapters(tree.dir(), list), ERROR_SUCCESS);
  EXPECT_EQ(names(list), (std::vector<std::string>{"eth1", "wlan0", "docker0", "veth9"}));
  ASSERT_EQ(list.size(), 4u);
  EXPECT_TRUE(list[0].hardwareBacked);
  EXPECT_FALSE(list[2].hardwareBacked);
  EXPECT_EQ(list[0].index, 3u);
  EXPECT_EQ(list[0].address, (std::vector<BYTE>{0x0A, 0, 0, 0, 0, 3}));
}

TEST(NetClassAdapters, OddEntriesAreLeftOutAndNeverStopTheOthers) {
  NetClassTree tree;
  tree.add("good", "1", "50", "02:00:5e:10:0a:ff");
  tree.add("noaddress", "1", "11", "");
  tree.add("emptyaddress", "1", "12", " ");
  tree.add("badaddress", "1", "13", "02:00:5e:1");
  tree.add("notype", "", "14", "02:00:00:00:00:14");
  tree.add("badtype", "ether", "15", "02:00:00:00:00:15");
  tree.add("noindex", "1", "", "02:00:00:00:00:16");
  tree.add("hugeindex", "1", "99999999999", "02:00:00:00:00:17");
  tree.add("dirAddress", "1", "18", "");
  fs::create_directory(tree.root / "dirAddress" / "address");  // reading it fails
  tree.add("longline", "1", "19", std::string(600, 'a'));
  tree.write("bonding_masters", "bond0");  // a file, not an interface
  fs::create_directory(tree.root / "emptydir");
  fs::create_symlink(tree.root / "gone", tree.root / "dangling");

  std::vector<AdapterFact> list;
  ASSERT_EQ(readNetClassAdapters(tree.dir(), list), ERROR_SUCCESS);
  EXPECT_EQ(names(list), (std::vector<std::string>{"good"}));
}

TEST(NetClassAdapters, AddressesOfAnyLengthAreKeptWhole) {
  NetClassTree tree;
  tree.add("short", "1", "2", "02:0a:ff");
  tree.add("long", "1", "3", "80:00:00:48:fe:80:00:00:00:00:00:00:00:02:c9:03:00:0f:0a:01");
  tree.add("zero", "1", "4", "00:00:00:00:00:00");

  std::vector<AdapterFact> list;
  ASSERT_EQ(readNetClassAdapters(tree.dir(), list), ERROR_SUCCESS);
  ASSERT_EQ(names(list), (std::vector<std::string>{"short", "long", "zero"}));
  EXPECT_EQ(list[0].address, (std::vector<BYTE>{0x02, 0x0A, 0xFF}));
  EXPECT_EQ(list[1].address.size(), 20u);
  EXPECT_EQ(list[2].address, std::vector<BYTE>(6, 0));
}

TEST(NetClassAdapters, MissingDirectoryIsAnErrorWithAnEmptyList) {
  std::vector<AdapterFact> list{AdapterFact{}};
  EXPECT_EQ(readNetClassAdapters("/nonexistent/zk/net", list), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(list.empty());
}

TEST(NetClassAdapters, HardwareAddressText) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<BYTE> bytes;
  };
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
  ASSERT_EQ(GetAdaptersInfo(nullptr, &size), ERROR_BUFFER_OVERFLOW);
  std::vector<IP_ADAPTER_INFO> block(size / sizeof(IP_ADAPTER_INFO));
  ASSERT_EQ(GetAdaptersInfo(block.data(), &size), ERROR_SUCCESS);
  EXPECT_STREQ(block[0].AdapterName, "ib");
  EXPECT_EQ(block[0].AddressLength, MAX_ADAPTER_ADDRESS_LENGTH);
  EXPECT_EQ(block[0].Address[0], 0x80);
  EXPECT_EQ(block[0].Address[7], 0x07);
  EXPECT_EQ(block[0].Next, &block[1]);
  EXPECT_STREQ(block[1].AdapterName, "virt0");
  EXPECT_EQ(block[1].Next, nullptr);
  EXPECT_TRUE(IsAdapterHardwareBacked("ib"));
  EXPECT_FALSE(IsAdapterHardwareBacked("virt0"));
  EXPECT_FALSE(IsAdapterHardwareBacked("absent"));
}
