// Where each section of a settings store begins, for lookups that would otherwise scan the
// store from its first line.
//
// The index maps every section name (without regard to case) to its first header line, as a
// scan from the top would find it. It looks into the lines' own characters: whoever owns the
// lines clears the index before any line changes and builds it again when it is wanted.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "libsys/csysstr.h"

class CCfgSectionIndex {
 public:
  bool isBuilt() const { return built; }
  void clear();
  void build(const StringArray& lines);
  // The line of the first header naming name; INONE when none does or nothing is built.
  std::uint32_t find(const String& name) const;

 private:
  struct FoldedHash {
    std::size_t operator()(std::string_view text) const;
  };
  struct FoldedEqual {
    bool operator()(std::string_view a, std::string_view b) const;
  };

  std::unordered_map<std::string_view, std::uint32_t, FoldedHash, FoldedEqual> firstHeader;
  bool built = false;
};
