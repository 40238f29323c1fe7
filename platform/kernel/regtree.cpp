#include "layer/regtree.h"

#include "layer/cp1252.h"

std::vector<std::string> regPathLevels(std::string_view path) {
  std::vector<std::string> levels;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) levels.push_back(cp1252UpperCase(path.substr(start, end - start)));
    start = end + 1;
  }
  return levels;
}

void RegTree::add(const std::vector<RegFileKey>& keys) {
  for (const RegFileKey& key : keys) {
    if (key.root >= RegRootCount) continue;
    RegNode* node = &roots_[key.root];
    for (std::string& level : regPathLevels(key.path)) {
      std::unique_ptr<RegNode>& child = node->children[std::move(level)];
      if (!child) child = std::make_unique<RegNode>();
      node = child.get();
    }
    for (const auto& [name, value] : key.values) node->values[cp1252UpperCase(name)] = value;
  }
}

const RegNode* RegTree::find(unsigned root, std::string_view path) const {
  if (root >= RegRootCount) return nullptr;
  const RegNode* node = &roots_[root];
  for (const std::string& level : regPathLevels(path)) {
    const auto child = node->children.find(level);
    if (child == node->children.end()) return nullptr;
    node = child->second.get();
  }
  return node;
}
