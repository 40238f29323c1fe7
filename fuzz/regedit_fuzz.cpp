// Registry export files come from outside: whatever their bytes, reading them must neither
// crash nor lose a key or value that the reader reported.
#include "layer/cp1252.h"
#include "layer/regfile.h"
#include "layer/regtree.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<RegFileKey> keys = parseRegFile(bytes);
  RegTree tree;
  tree.add(keys);
  for (const RegFileKey& key : keys) {
    const RegNode* node = tree.find(key.root, key.path);
    if (node == nullptr) __builtin_trap();
    for (const auto& [name, value] : key.values) {
      if (node->values.count(cp1252UpperCase(name)) == 0) __builtin_trap();
    }
  }
  return 0;
}
