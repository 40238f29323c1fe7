#include "libcfg/ccfgsectionindex.h"

#include <algorithm>

#include "libcfg/ccfgline.h"
#include "libsys/csyschar.h"

namespace {

std::uint64_t foldedFnv(std::string_view text) {
  // FNV-1a over the lower-case bytes.
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    hash ^= toLower(static_cast<unsigned char>(c));
    hash *= 1099511628211ull;
  }
  return hash;
}

// The hash of a key in the section of header: the low half is kept in the slot, the high
// half chooses where the search for a slot begins.
std::uint64_t keyHash(std::uint32_t header, std::string_view key) {
  std::uint64_t hash = foldedFnv(key) ^ (std::uint64_t{header} * 0x9E3779B97F4A7C15ull);
  hash *= 0xBF58476D1CE4E5B9ull;
  return hash ^ (hash >> 31);
}

// Where the search for the slot of a key with this hash begins.
std::size_t firstSlot(std::uint32_t hash, std::size_t mask) {
  return (hash * std::size_t{0x9E3779B1u} >> 7) & mask;
}

std::string_view viewOf(const String& text) { return {text.c_str(), text.length()}; }

std::string_view entryKeyView(const String& line) {
  const CCfgRange key = entryKeyRange(line);
  return {line.c_str() + key.pos, key.count};
}

}  // namespace

std::size_t CCfgSectionIndex::FoldedHash::operator()(std::string_view text) const {
  return static_cast<std::size_t>(foldedFnv(text));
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
  headers.clear();
  keys.clear();
  built = false;
}

void CCfgSectionIndex::build(const StringArray& lines) {
  clear();
  const std::uint32_t count = lines.count();
  for (std::uint32_t i = 0; i < count; ++i) {
    if (isSectionHeader(lines.at(i))) headers.push_back(i);
  }
  // At most half of the slots are taken, so that a search meets an empty slot soon.
  std::size_t size = 16;
  while (size < 2 * std::size_t{count}) size *= 2;
  keys.assign(size, KeySlot{0, 0, INONE});
  for (std::size_t h = 0; h < headers.size(); ++h) {
    const std::uint32_t header = headers[h];
    const String& line = lines.at(header);
    const CCfgRange name = sectionNameRange(line);
    // emplace keeps the first header of a name: duplicates further down are never found.
    const bool first =
        firstHeader.emplace(std::string_view(line.c_str() + name.pos, name.count), header).second;
    if (first) indexKeys(lines, header, h + 1 < headers.size() ? headers[h + 1] : count);
  }
  built = true;
}

void CCfgSectionIndex::indexKeys(const StringArray& lines, std::uint32_t header,
                                 std::uint32_t end) {
  for (std::uint32_t i = header + 1; i < end; ++i) {
    const std::string_view key = entryKeyView(lines.at(i));
    if (key.empty()) continue;  // a comment or blank line carries no key
    const std::uint64_t hash = keyHash(header, key);
    KeySlot& slot = keys[slotOf(static_cast<std::uint32_t>(hash), header, key, lines)];
    // A key met again in the section stays with its first line.
    if (slot.line == INONE) slot = {static_cast<std::uint32_t>(hash), header, i};
  }
}

std::size_t CCfgSectionIndex::slotOf(std::uint32_t hash, std::uint32_t header,
                                     std::string_view key, const StringArray& lines) const {
  const std::size_t mask = keys.size() - 1;
  for (std::size_t at = firstSlot(hash, mask);; at = (at + 1) & mask) {
    const KeySlot& slot = keys[at];
    if (slot.line == INONE) return at;
    if (slot.hash == hash && slot.header == header &&
        FoldedEqual{}(entryKeyView(lines.at(slot.line)), key)) {
      return at;
    }
  }
}

std::uint32_t CCfgSectionIndex::find(const String& name) const {
  const auto hit = firstHeader.find(viewOf(name));
  return hit != firstHeader.end() ? hit->second : INONE;
}

std::uint32_t CCfgSectionIndex::findEntry(std::uint32_t header, const String& key,
                                          const StringArray& lines) const {
  if (keys.empty() || !canBeEntryKey(key)) return INONE;
  // As slotOf, but each candidate is checked by the cheaper test a possible key allows.
  const auto hash = static_cast<std::uint32_t>(keyHash(header, viewOf(key)));
  const std::size_t mask = keys.size() - 1;
  for (std::size_t at = firstSlot(hash, mask);; at = (at + 1) & mask) {
    const KeySlot& slot = keys[at];
    if (slot.line == INONE) return INONE;
    if (slot.hash == hash && slot.header == header && entryKeyMatches(lines.at(slot.line), key)) {
      return slot.line;
    }
  }
}

std::uint32_t CCfgSectionIndex::sectionEnd(std::uint32_t header, std::uint32_t lineCount) const {
  const auto next = std::upper_bound(headers.begin(), headers.end(), header);
  return next != headers.end() ? *next : lineCount;
}
