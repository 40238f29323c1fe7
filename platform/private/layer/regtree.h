// The registry in memory: the keys and values of regedit files, looked up without regard
// to case. Not for lib/ or app/.
//
// Files come from outside, so what one file may put into memory is bounded (RegLimits):
// - A file larger than the byte limit is left out as a whole: cut at the limit, its last
//   value could read as another (dword:00000012 as dword:0000001).
// - A key more than the depth limit below its root (Windows allows no deeper key) is left
//   out with its values; the file's other keys are used. Such a key cannot have come from
//   a real registry, and leaving only it out keeps the rest of a damaged file readable.
// - A file whose keys (every level of a path counts once, however often the file names
//   it) and values come to more than the node limit is left out as a whole: using only
//   the part read before the limit would give answers that depend on where in the file
//   the limit fell. Reading stops at the limit, so such a file costs no more than one
//   within it.
// No walk over the tree recurses, so neither a file nor the limits decide how deep the
// call stack grows.
#pragma once

#include "layer/regfile.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct RegLimits {
  std::size_t fileBytes = 16u << 20;
  std::size_t keyDepth = 512;  // levels below the root
  std::size_t fileNodes = 500000;
};

inline constexpr RegLimits RegDefaultLimits{};

struct RegNode {
  RegNode() = default;
  RegNode(const RegNode&) = delete;
  RegNode& operator=(const RegNode&) = delete;
  ~RegNode();  // takes the subtree down level by level, not by recursion

  std::map<std::string, std::unique_ptr<RegNode>> children;  // by upper-case name
  std::map<std::string, RegValue> values;                    // by upper-case name
};

// What RegTree::addFile left out of a file.
struct RegFileOutcome {
  bool tooLarge = false;      // more bytes than allowed: nothing of the file was taken
  bool tooManyNodes = false;  // more nodes than allowed: nothing of the file was taken
  std::size_t deepKeys = 0;   // key sections deeper than allowed, left out
};

class RegTree {
 public:
  // Takes in the keys and values of one regedit file (see readRegFile), and every key
  // above them, within the limits. A value already present is replaced: of several files
  // the one added last wins, and within a file the last line. A file left out as a whole
  // leaves the tree as it was.
  RegFileOutcome addFile(std::string_view bytes, const RegLimits& limits = RegDefaultLimits);

  // The key at path below the root (levels separated by "\", empty levels passed over,
  // case ignored); null when there is none. The empty path is the root itself.
  const RegNode* find(unsigned root, std::string_view path) const;

 private:
  RegNode roots_[RegRootCount];
};

// The upper-case levels of a key path, empty ones left out.
std::vector<std::string> regPathLevels(std::string_view path);

// The number of levels of a key path, empty ones left out; counting stops at limit + 1.
std::size_t regPathDepth(std::string_view path, std::size_t limit);
