// The registry store reads files from outside: whatever they hold, reading them, and
// reading them again after a change, must neither crash nor let in more than the limits
// allow, and must answer for the keys and values of every file it uses.
//
// An input describes up to three files in the user's or the machine's directory. They are
// read through the layer, then renamed (which makes the store read them again) and read
// once more. The store runs with small limits, the same code as the default ones, so that
// short inputs and quick runs reach every one of them.
#include "layer/regfile.h"
#include "layer/regstore.h"
#include "layer/regtree.h"
#include "win32/registry.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr RegLimits Limits{.fileBytes = 8192, .keyDepth = 8, .fileNodes = 256};
constexpr std::size_t MaxFiles = 3;
// Keys checked at each end of a file: every lookup lists the directories.
constexpr std::size_t CheckedKeys = 32;

// Scratch directories for the process, removed at its end.
class Dirs {
 public:
  Dirs() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zk-regstore-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) __builtin_trap();
    root_ = pattern;
    std::filesystem::create_directories(root_ / "user");
    std::filesystem::create_directories(root_ / "machine");
    setRegistryStoreDirectories((root_ / "user").c_str(), (root_ / "machine").c_str());
    setRegistryStoreLimits(&Limits);
  }
  ~Dirs() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  std::filesystem::path dir(bool user) const { return root_ / (user ? "user" : "machine"); }
  void clear() const {
    for (bool user : {true, false}) {
      for (const auto& entry : std::filesystem::directory_iterator(dir(user))) {
        std::filesystem::remove(entry.path());
      }
    }
  }

 private:
  std::filesystem::path root_;
};

struct File {
  bool user;
  std::string bytes;
};

File fileFrom(FuzzedDataProvider& input) {
  File file;
  file.user = input.ConsumeBool();
  file.bytes = input.ConsumeRandomLengthString(Limits.fileBytes + 256);
  return file;
}

HKEY rootKey(unsigned root) {
  return reinterpret_cast<HKEY>(reinterpret_cast<ULONG_PTR>(HKEY_CLASSES_ROOT) + root);
}

bool hasNul(const std::string& text) { return text.find('\0') != std::string::npos; }

// A key of a file the store uses opens, and its values are there (perhaps from another
// file); a key deeper than the limit never opens.
void checkKey(const RegFileKey& key) {
  if (hasNul(key.path)) return;
  HKEY open = nullptr;
  const LSTATUS status = RegOpenKeyExA(rootKey(key.root), key.path.c_str(), 0, KEY_READ, &open);
  if (regPathDepth(key.path, Limits.keyDepth) > Limits.keyDepth) {
    if (status == ERROR_SUCCESS) __builtin_trap();
    return;
  }
  if (status != ERROR_SUCCESS) __builtin_trap();
  for (const auto& [name, value] : key.values) {
    if (hasNul(name)) continue;
    if (RegQueryValueExA(open, name.c_str(), nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
      __builtin_trap();
    }
  }
  RegCloseKey(open);
}

// A file over a limit counts as missing, and other files may hold its keys: nothing to
// check then.
void checkFile(const File& file) {
  const RegFileOutcome outcome = RegTree().addFile(file.bytes, Limits);
  if (outcome.tooLarge || outcome.tooManyNodes) return;
  const std::vector<RegFileKey> keys = parseRegFile(file.bytes);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i < CheckedKeys || keys.size() - i <= CheckedKeys) checkKey(keys[i]);
  }
}

void writeAll(const Dirs& dirs, const std::vector<File>& files, char firstName) {
  dirs.clear();
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string name = std::string(1, static_cast<char>(firstName + i)) + ".reg";
    std::ofstream(dirs.dir(files[i].user) / name, std::ios::binary) << files[i].bytes;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Dirs dirs;
  FuzzedDataProvider input(data, size);
  std::vector<File> files;
  const std::size_t count = input.ConsumeIntegralInRange<std::size_t>(1, MaxFiles);
  while (files.size() < count) files.push_back(fileFrom(input));

  for (const char firstName : {'a', 'x'}) {  // new names: the store must read them again
    writeAll(dirs, files, firstName);
    std::for_each(files.begin(), files.end(), checkFile);
    std::reverse(files.begin(), files.end());
  }
  return 0;
}
