// Registry export files come from outside: whatever their bytes, reading them must neither
// crash nor lose a key or value that the reader reported and the limits let in, never let
// in more than the limits allow, and leave the tree as it was when the file is refused.
#include "layer/cp1252.h"
#include "layer/regfile.h"
#include "layer/regtree.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

// The store's limits, and small ones that short inputs reach.
constexpr RegLimits Limits[] = {RegDefaultLimits,
                                {.fileBytes = 2048, .keyDepth = 4, .fileNodes = 64}};

// Keys and values below the roots.
std::size_t nodesOf(const RegTree& tree) {
  std::size_t count = 0;
  std::vector<const RegNode*> pending;
  for (unsigned root = 0; root < RegRootCount; ++root) pending.push_back(tree.find(root, ""));
  while (!pending.empty()) {
    const RegNode* node = pending.back();
    pending.pop_back();
    count += node->values.size() + node->children.size();
    for (const auto& entry : node->children) pending.push_back(entry.second.get());
  }
  return count;
}

void check(std::string_view bytes, const RegLimits& limits) {
  RegTree tree;
  const RegFileOutcome outcome = tree.addFile(bytes, limits);
  const bool taken = !outcome.tooLarge && !outcome.tooManyNodes;
  if (outcome.tooLarge != (bytes.size() > limits.fileBytes)) __builtin_trap();
  if (nodesOf(tree) > (taken ? limits.fileNodes : 0)) __builtin_trap();
  if (outcome.tooLarge) return;
  std::size_t deepKeys = 0;
  for (const RegFileKey& key : parseRegFile(bytes)) {
    const RegNode* node = tree.find(key.root, key.path);
    if (regPathDepth(key.path, limits.keyDepth) > limits.keyDepth) {
      ++deepKeys;
      if (node != nullptr) __builtin_trap();
      continue;
    }
    if (!taken) continue;
    if (node == nullptr) __builtin_trap();
    for (const auto& [name, value] : key.values) {
      if (node->values.count(cp1252UpperCase(name)) == 0) __builtin_trap();
    }
  }
  // Reading stops at the node limit, so only a file read to its end counts every deep key.
  if (taken && deepKeys != outcome.deepKeys) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const RegLimits& limits : Limits) check(bytes, limits);
  return 0;
}
