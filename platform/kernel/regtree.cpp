#include "layer/regtree.h"

#include "layer/cp1252.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The next non-empty level of rest, which loses it and the separator behind it; nothing
// once only separators are left.
std::optional<std::string_view> nextLevel(std::string_view& rest) {
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\\'), rest.size());
    const std::string_view level = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (!level.empty()) return level;
  }
  return std::nullopt;
}

// The keys and values of one file, counted as they come in. Reading stops as soon as
// the file holds more than the limit allows.
class FileTree final : public RegFileVisitor {
 public:
  explicit FileTree(const RegLimits& limits) : limits_(limits) {}

  bool key(unsigned root, std::string_view path) override {
    current_ = nullptr;
    if (root >= RegRootCount) return true;
    if (regPathDepth(path, limits_.keyDepth) > limits_.keyDepth) {
      ++outcome.deepKeys;
      return true;
    }
    RegNode* node = &roots[root];
    for (std::string_view rest = path;
         const std::optional<std::string_view> level = nextLevel(rest);) {
      auto [child, added] = node->children.try_emplace(cp1252UpperCase(*level));
      if (added) {
        child->second = std::make_unique<RegNode>();
        if (!count()) return false;
      }
      node = child->second.get();
    }
    current_ = node;
    return true;
  }

  bool value(std::string_view name, RegValue value) override {
    if (current_ == nullptr) return true;
    const bool added =
        current_->values.insert_or_assign(cp1252UpperCase(name), std::move(value)).second;
    return !added || count();
  }

  RegNode roots[RegRootCount];
  RegFileOutcome outcome;

 private:
  bool count() {
    if (++nodes_ > limits_.fileNodes) outcome.tooManyNodes = true;
    return !outcome.tooManyNodes;
  }

  const RegLimits& limits_;

  RegNode* current_ = nullptr;  // null after a section that was left out
  std::size_t nodes_ = 0;
};

// Moves what from holds into into; of a value in both, from's wins.
void mergeInto(RegNode& into, RegNode& from) {
  std::vector<std::pair<RegNode*, RegNode*>> pending{{&into, &from}};
  while (!pending.empty()) {
    const auto [to, source] = pending.back();
    pending.pop_back();
    // Splices map nodes instead of copying: the source takes the values only the target
    // has, the target swaps in the result, and the values it loses stay with the source.
    source->values.merge(to->values);
    to->values.swap(source->values);
    // Keys only the source has move over whole; the others are merged level by level.
    to->children.merge(source->children);
    for (auto& [name, child] : source->children) {
      pending.emplace_back(to->children.at(name).get(), child.get());
    }
  }
}

}  // namespace

RegNode::~RegNode() {
  std::vector<std::unique_ptr<RegNode>> pending;
  auto takeChildren = [&pending](RegNode& node) {
    for (auto& entry : node.children) {
      if (entry.second) pending.push_back(std::move(entry.second));
    }
  };
  takeChildren(*this);
  while (!pending.empty()) {
    std::unique_ptr<RegNode> node = std::move(pending.back());
    pending.pop_back();
    takeChildren(*node);
  }  // each node goes with nothing below it left
}

std::vector<std::string> regPathLevels(std::string_view path) {
  std::vector<std::string> levels;
  while (const std::optional<std::string_view> level = nextLevel(path)) {
    levels.push_back(cp1252UpperCase(*level));
  }
  return levels;
}

std::size_t regPathDepth(std::string_view path, std::size_t limit) {
  std::size_t depth = 0;
  while (depth <= limit && nextLevel(path)) ++depth;
  return depth;
}

RegFileOutcome RegTree::addFile(std::string_view bytes, const RegLimits& limits) {
  FileTree file(limits);
  if (bytes.size() > limits.fileBytes) {
    file.outcome.tooLarge = true;
    return file.outcome;
  }
  readRegFile(bytes, file);
  if (!file.outcome.tooManyNodes) {
    for (unsigned root = 0; root < RegRootCount; ++root) mergeInto(roots_[root], file.roots[root]);
  }
  return file.outcome;
}

const RegNode* RegTree::find(unsigned root, std::string_view path) const {
  if (root >= RegRootCount) return nullptr;
  const RegNode* node = &roots_[root];
  while (const std::optional<std::string_view> level = nextLevel(path)) {
    const auto child = node->children.find(cp1252UpperCase(*level));
    if (child == node->children.end()) return nullptr;
    node = child->second.get();
  }
  return node;
}
