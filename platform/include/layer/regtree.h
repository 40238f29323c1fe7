// The registry in memory: the keys and values of regedit files, looked up without regard
// to case. Not for lib/ or app/.
#pragma once

#include "layer/regfile.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct RegNode {
  std::map<std::string, std::unique_ptr<RegNode>> children;  // by upper-case name
  std::map<std::string, RegValue> values;                    // by upper-case name
};

class RegTree {
 public:
  // Takes in the keys of one file, and every key above them. A value already present is
  // replaced: of several files the one added last wins, and within a file the last line.
  void add(const std::vector<RegFileKey>& keys);

  // The key at path below the root (levels separated by "\", empty levels passed over,
  // case ignored); null when there is none. The empty path is the root itself.
  const RegNode* find(unsigned root, std::string_view path) const;

 private:
  RegNode roots_[RegRootCount];
};

// The upper-case levels of a key path, empty ones left out.
std::vector<std::string> regPathLevels(std::string_view path);
