// Where each section of a settings store begins and where each of its keys stands, for
// lookups that would otherwise scan the store line by line.
//
// The index maps every section name (without regard to case) to its first header line, and
// every key of that section (without regard to case) to its first entry line, as a scan from
// the top would find them: sections of a name after the first, and repeated keys, are never
// found by a scan, so they are not indexed. It looks into the lines' own characters: whoever
// owns the lines clears the index before any line changes and builds it again when it is
// wanted.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "libsys/csysstr.h"

class CCfgSectionIndex {
 public:
  bool isBuilt() const { return built; }
  void clear();
  void build(const StringArray& lines);
  // The line of the first header naming name; INONE when none does or nothing is built.
  std::uint32_t find(const String& name) const;
  // The first line in the section of header (a line find answered) whose key is key by the
  // line rule; INONE when there is none. lines are those the index was built from.
  std::uint32_t findEntry(std::uint32_t header, const String& key, const StringArray& lines) const;
  // The line that ends the section of header: the next header line, or lineCount.
  std::uint32_t sectionEnd(std::uint32_t header, std::uint32_t lineCount) const;

 private:
  struct FoldedHash {
    std::size_t operator()(std::string_view text) const;
  };
  struct FoldedEqual {
    bool operator()(std::string_view a, std::string_view b) const;
  };
  // One indexed key: the hash of its section's header and its lower-case text, and where it
  // stands. An empty slot has line INONE.
  struct KeySlot {
    std::uint32_t hash;
    std::uint32_t header;
    std::uint32_t line;
  };

  void indexKeys(const StringArray& lines, std::uint32_t header, std::uint32_t end);
  // The slot of key in the section of header, or the empty slot where it would go.
  std::size_t slotOf(std::uint32_t hash, std::uint32_t header, std::string_view key,
                     const StringArray& lines) const;

  std::unordered_map<std::string_view, std::uint32_t, FoldedHash, FoldedEqual> firstHeader;
  std::vector<std::uint32_t> headers;  // every header line, in file order
  std::vector<KeySlot> keys;           // open addressing; its size is a power of two
  bool built = false;
};
