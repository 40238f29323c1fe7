#include "libcfg/ccfgsectionindex.h"

#include "libcfg/ccfgline.h"
#include "libsys/csyschar.h"

std::size_t CCfgSectionIndex::FoldedHash::operator()(std::string_view text) const {
  // FNV-1a over the lower-case bytes.
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    hash ^= toLower(static_cast<unsigned char>(c));
    hash *= 1099511628211ull;
  }
  return static_cast<std::size_t>(hash);
}

bool CCfgSectionIndex::FoldedEqual::operator()(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (ca != cb && toLower(ca) != toLower(cb)) return false;
  }
  return true;
}

void CCfgSectionIndex::clear() {
  firstHeader.clear();
  built = false;
}

void CCfgSectionIndex::build(const StringArray& lines) {
  firstHeader.clear();
  const std::uint32_t count = lines.count();
  for (std::uint32_t i = 0; i < count; ++i) {
    const String& line = lines.at(i);
    if (!isSectionHeader(line)) continue;
    const CCfgRange name = sectionNameRange(line);
    // emplace keeps the first header of a name: duplicates further down are never found.
    firstHeader.emplace(std::string_view(line.c_str() + name.pos, name.count), i);
  }
  built = true;
}

std::uint32_t CCfgSectionIndex::find(const String& name) const {
  const auto hit = firstHeader.find(std::string_view(name.c_str(), name.length()));
  return hit != firstHeader.end() ? hit->second : INONE;
}
