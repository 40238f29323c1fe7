// The network class reader on arbitrary attribute files: the input, split at NUL bytes,
// becomes the type, ifindex, flags and address files of one interface. Whatever they hold,
// the reader returns and either lists at most that interface, only with a non-empty address,
// or names exactly that interface as unreadable and lists nothing; the address parser on the
// whole input agrees with the kernel's "xx:xx:..." form.
#include "layer/sysfsnet.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The one-interface tree, made once per run and removed at its end; every input rewrites all
// four files, so nothing of an earlier input is left.
class Tree {
 public:
  Tree() {
    std::string pattern = (fs::temp_directory_path() / "zk-netclass-fuzz-XXXXXX").string();
    root = mkdtemp(pattern.data());
    fs::create_directory(root / "if0");
  }
  ~Tree() { fs::remove_all(root); }
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  // A new file each time: rewriting one in place makes ext4 flush it to disk on close.
  void write(const char* name, const std::string& text) {
    fs::remove(root / "if0" / name);
    std::ofstream(root / "if0" / name, std::ios::binary) << text;
  }

  fs::path root;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);

  std::vector<BYTE> address;
  if (parseHardwareAddress(input, address)) {
    if (input.size() != address.size() * 3 - 1) std::abort();
  }

  std::vector<std::string> fields(4);
  std::size_t field = 0;
  for (char c : input) {
    if (c == '\0' && field + 1 < fields.size()) {
      ++field;
    } else {
      fields[field] += c;
    }
  }
  static Tree tree;
  tree.write("type", fields[0]);
  tree.write("ifindex", fields[1]);
  tree.write("flags", fields[2]);
  tree.write("address", fields[3]);

  std::vector<AdapterFact> list;
  std::vector<UnreadableAdapter> unreadable;
  const DWORD status = readNetClassAdapters(tree.root.string(), list, unreadable);
  if (status != ERROR_SUCCESS) {
    if (status != ERROR_INVALID_DATA || !list.empty() || unreadable.size() != 1 ||
        unreadable[0].name != "if0") {
      std::abort();
    }
    return 0;
  }
  if (!unreadable.empty() || list.size() > 1) std::abort();
  if (list.size() == 1 && (list[0].address.empty() || list[0].name != "if0")) std::abort();
  return 0;
}
