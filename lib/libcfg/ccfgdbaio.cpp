#include "libcfg/ccfgdbaio.h"

#include "libcfg/ccfgdba.h"
#include "libcfg/ccfgfile.h"
#include "libsys/csysbreak.h"

#include <string>
#include <vector>

namespace {

ICfgDbaIO* localPtr = nullptr;

// Where the assertion about a second writer points: the store's own source file.
constexpr const char* SourceFile = "lib\\libcfg\\ccfgdba";
constexpr int SecondWriterLine = 36;

}  // namespace

ICfgDbaIO& ICfgDbaIO::instance() {
  if (localPtr == nullptr) new ICfgDbaIO;
  return *localPtr;
}

ICfgDbaIO::ICfgDbaIO() {
  if (localPtr != nullptr) {
    assertFailed("localPtr==NULL", SourceFile, SecondWriterLine);
    return;
  }
  localPtr = this;
}

ICfgDbaIO::~ICfgDbaIO() {
  if (localPtr == this) localPtr = nullptr;
}

bool ICfgDbaIO::readFile(const String& fileName, CCfgDba& store, bool create) {
  store.clearContents();
  std::vector<char> bytes;
  if (!readCfgFile(fileName, create, bytes)) return false;
  // Gathered in a standard string, which grows by doubling: a long line costs no more than
  // a short one per character.
  std::string line;
  for (const char c : bytes) {
    if (c == '\n') {
      store.lines_.append(String(line.c_str()));
      line.clear();
    } else if (c != '\r' && c != '\0') {
      line += c;
    }
  }
  if (!line.empty()) store.lines_.append(String(line.c_str()));
  return true;
}

bool ICfgDbaIO::writeFile(const String& fileName, CCfgDba& store) {
  return replaceCfgFile(fileName, store.lines(), store.backupExtension());
}
