// Hostile registry files: keys too deep, too many keys and values, files too large. Each
// must cost little, leave the other files' answers alone, and be told once.
#include "layer/regstore.h"
#include "layer/regtree.h"
#include "regquery.h"
#include "scratchdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>

namespace {

constexpr RegLimits Limits = RegDefaultLimits;  // what the store uses
const std::string Header = "REGEDIT4\r\n";
const std::string Zentik = "[HKEY_CURRENT_USER\\Software\\Zentik]\r\n";

// A store of its own: the user's and the machine's files in scratch directories. The
// machine's file gives FontSize 0x0c and a value of its own, so a lookup shows whether a
// user's file was used or counted as missing.
class ScratchStore {
 public:
  ScratchStore() {
    setRegistryStoreDirectories(user.host().c_str(), machine.host().c_str());
    machine.write("machine.reg",
                  Header + Zentik + "\"FontSize\"=dword:0000000c\r\n" + "\"Machine\"=\"m\"\r\n");
  }
  ~ScratchStore() { setRegistryStoreDirectories(nullptr, nullptr); }
  ScratchStore(const ScratchStore&) = delete;
  ScratchStore& operator=(const ScratchStore&) = delete;

  // FontSize as the store answers it, or 0.
  static unsigned fontSize() {
    const auto value = query(HKEY_CURRENT_USER, "Software\\Zentik", "FontSize");
    return value && value->data.size() == 4 ? static_cast<unsigned char>(value->data[0]) : 0;
  }

  // Looks up the way a program does, several times and after the store was read again
  // for another file's sake; the German lines written meanwhile come back.
  static std::string lookUpRepeatedly(ScratchDir& dir) {
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) fontSize();
    dir.write("added.reg", Header);
    for (int i = 0; i < 3; ++i) fontSize();
    return testing::internal::GetCapturedStderr();
  }

  ScratchDir user;
  ScratchDir machine;
};

std::string keyLevels(std::size_t levels) {
  std::string path = "k";
  for (std::size_t i = 1; i < levels; ++i) path += "\\a";
  return path;
}

// Lines of text that hold every piece.
int linesWith(const std::string& text, std::initializer_list<std::string> pieces) {
  int count = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    bool all = true;
    for (const std::string& piece : pieces) all = all && line.find(piece) != std::string::npos;
    count += all ? 1 : 0;
    start = end + 1;
  }
  return count;
}

TEST(RegNode, TakesDownAMillionLevelsWithoutRecursion) {
  auto top = std::make_unique<RegNode>();
  RegNode* node = top.get();
  for (int i = 0; i < 1000000; ++i) {
    node = (node->children["A"] = std::make_unique<RegNode>()).get();
  }
  top.reset();  // a recursive destructor runs out of stack long before the bottom
  SUCCEED();
}

TEST(RegistryLimits, LeavesOutKeysTooDeepAndReadsTheRestOfTheFile) {
  struct Case {
    std::size_t levels;
    bool doubledSeparators;  // empty levels do not count
    bool kept;
  } const cases[] = {
      {Limits.keyDepth, false, true},
      {Limits.keyDepth, true, true},
      {Limits.keyDepth + 1, false, false},
      {100000, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.levels) + (c.doubledSeparators ? " doubled" : ""));
    ScratchStore store;
    std::string path = keyLevels(c.levels);
    if (c.doubledSeparators) {
      for (std::size_t at = path.find('\\'); at != std::string::npos;
           at = path.find('\\', at + 2)) {
        path.insert(at, 1, '\\');  // a character, not a text: no false -Wrestrict of g++ 12
      }
    }
    store.user.write("deep.reg", Header + Zentik + "\"FontSize\"=dword:00000012\r\n" +
                                     "[HKEY_CURRENT_USER\\" + path + "]\r\n\"Deep\"=\"d\"\r\n" +
                                     "[HKEY_CURRENT_USER\\Software\\After]\r\n\"After\"=\"a\"\r\n");
    const std::string told = ScratchStore::lookUpRepeatedly(store.user);

    EXPECT_EQ(ScratchStore::fontSize(), 0x12u);
    EXPECT_TRUE(query(HKEY_CURRENT_USER, "Software\\After", "After"));
    EXPECT_TRUE(query(HKEY_CURRENT_USER, "Software\\Zentik", "Machine"));
    EXPECT_EQ(query(HKEY_CURRENT_USER, path.c_str(), "Deep").has_value(), c.kept);
    EXPECT_EQ(linesWith(told, {"Registrierungsdatei", store.user.host("deep.reg"),
                               std::to_string(Limits.keyDepth) + " Ebenen"}),
              c.kept ? 0 : 1)
        << told;
  }
}

// A file of exactly the given size: head, comment lines, tail.
std::string fileOfSize(const std::string& head, const std::string& tail, std::size_t size) {
  std::string file = head;
  std::size_t gap = size - head.size() - tail.size();
  file.reserve(size);
  // Appended in place: g++ 12 at -O3 takes ";" + temporary for an overlapping copy.
  const auto comment = [&file](std::size_t dashes) {
    file.append(1, ';').append(dashes, '-') += '\n';
  };
  for (; gap > 1026; gap -= 1024) comment(1022);
  comment(gap - 2);
  return file + tail;
}

TEST(RegistryLimits, CountsAFileOverTheSizeLimitAsMissing) {
  const std::string fontSize = "\"FontSize\"=dword:00000012\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    bool used;
  } const cases[] = {
      {"at the limit, value last", fileOfSize(Header + Zentik, fontSize, Limits.fileBytes), true},
      {"one byte over, value first",
       fileOfSize(Header + Zentik + fontSize, "", Limits.fileBytes + 1), false},
      // Cut at the limit, the value would read "dword:0000001".
      {"value across the limit", fileOfSize(Header + Zentik, fontSize, Limits.fileBytes + 3),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchStore store;
    store.user.write("big.reg", c.bytes);
    const std::string told = ScratchStore::lookUpRepeatedly(store.user);

    EXPECT_EQ(ScratchStore::fontSize(), c.used ? 0x12u : 0x0cu);
    EXPECT_TRUE(query(HKEY_CURRENT_USER, "Software\\Zentik", "Machine"));
    EXPECT_EQ(linesWith(told, {"Registrierungsdatei", store.user.host("big.reg"), "16 MiB"}),
              c.used ? 0 : 1)
        << told;
  }
}

// A file of the given number of nodes: the key Software\Zentik with FontSize (three
// nodes), chains of keys, and values.
std::string fileOfNodes(std::size_t keyNodes, std::size_t values) {
  std::string file = Header + Zentik + "\"FontSize\"=dword:00000012\r\n";
  for (std::size_t i = 0; i < values; ++i) file += "\"v" + std::to_string(i) + "\"=dword:0\r\n";
  for (std::size_t chain = 0; keyNodes > 0; ++chain) {
    const std::size_t levels = std::min(keyNodes, Limits.keyDepth);
    file += "[HKEY_CURRENT_USER\\" + std::to_string(chain) + keyLevels(levels).substr(1) + "]\r\n";
    keyNodes -= levels;
  }
  return file;
}

TEST(RegistryLimits, CountsAFileOverTheNodeLimitAsMissing) {
  const std::size_t room = Limits.fileNodes - 3;
  // More sections and value lines than the limit, but only two nodes.
  std::string repeated = Header;
  for (std::size_t i = 0; i <= Limits.fileNodes / 2; ++i) {
    repeated += "[HKEY_USERS\\k]\r\n@=\"x\"\r\n";
  }
  struct Case {
    const char* name;
    std::string bytes;
    bool used;
  } const cases[] = {
      {"keys at the limit", fileOfNodes(room, 0), true},
      {"keys over the limit", fileOfNodes(room + 1, 0), false},
      {"keys and values over the limit", fileOfNodes(room / 2, room - room / 2 + 1), false},
      {"one key and value over and over", repeated + fileOfNodes(0, 0).substr(Header.size()), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchStore store;
    store.user.write("many.reg", c.bytes);
    const std::string told = ScratchStore::lookUpRepeatedly(store.user);

    // FontSize comes first in the file: had part of it been used, it would answer.
    EXPECT_EQ(ScratchStore::fontSize(), c.used ? 0x12u : 0x0cu);
    EXPECT_TRUE(query(HKEY_CURRENT_USER, "Software\\Zentik", "Machine"));
    EXPECT_EQ(linesWith(told, {"Registrierungsdatei", store.user.host("many.reg"),
                               std::to_string(Limits.fileNodes)}),
              c.used ? 0 : 1)
        << told;
  }
}

}  // namespace
