#include "libcfg/ccfgline.h"

#include <cstring>

#include "libsys/csyschar.h"

namespace {

constexpr char Blank = ' ';

// The first c in [from, to) of text, or to when there is none.
std::uint32_t findChar(const char* text, std::uint32_t from, std::uint32_t to, char c) {
  if (from >= to) return to;
  const void* hit = std::memchr(text + from, c, to - from);
  return hit != nullptr ? static_cast<std::uint32_t>(static_cast<const char*>(hit) - text) : to;
}

CCfgRange between(std::uint32_t from, std::uint32_t to) { return CCfgRange{from, to - from}; }

CCfgRange trimBlanks(const char* text, CCfgRange range) {
  std::uint32_t from = range.pos;
  std::uint32_t to = range.pos + range.count;
  while (from < to && text[from] == Blank) ++from;
  while (to > from && text[to - 1] == Blank) --to;
  return between(from, to);
}

// The key of an entry line (already trimmed) and where its raw value begins, behind the run
// of "=" that ends the key.
struct KeyPart {
  CCfgRange key;
  std::uint32_t rawValue = 0;
  bool isEntry = false;
};

KeyPart splitKey(const String& line) {
  const char* text = line.c_str();
  const std::uint32_t end = line.length();
  std::uint32_t from = 0;
  while (from < end && text[from] == '=') ++from;
  const std::uint32_t equals = findChar(text, from, end, '=');
  KeyPart part;
  part.key = trimBlanks(text, between(from, equals));
  part.rawValue = equals;
  while (part.rawValue < end && text[part.rawValue] == '=') ++part.rawValue;
  part.isEntry = findChar(text, part.key.pos, part.key.pos + part.key.count, '#') ==
                 part.key.pos + part.key.count;
  return part;
}

// The comment that begins behind the "#" at hash (none when hash is the end): up to the
// next "#" or the end, trimmed.
CCfgRange commentAfter(const char* text, std::uint32_t hash, std::uint32_t end) {
  if (hash >= end) return CCfgRange{end, 0};
  return trimBlanks(text, between(hash + 1, findChar(text, hash + 1, end, '#')));
}

// The first name.length() characters of text equal name without regard to case.
bool sameFolded(const char* text, const String& name) {
  const auto* a = reinterpret_cast<const unsigned char*>(text);
  const auto* b = reinterpret_cast<const unsigned char*>(name.c_str());
  const std::uint32_t count = name.length();
  for (std::uint32_t i = 0; i < count; ++i) {
    if (a[i] != b[i] && toLower(a[i]) != toLower(b[i])) return false;
  }
  return true;
}

}  // namespace

CCfgRange sectionNameRange(const String& line) {
  const char* text = line.c_str();
  const std::uint32_t end = line.length();
  std::uint32_t open = 0;
  while (open < end && text[open] != '[' && text[open] != ']') ++open;
  if (open == end) return CCfgRange{end, 0};
  std::uint32_t close = open + 1;
  while (close < end && text[close] != '[' && text[close] != ']') ++close;
  return between(open + 1, close);
}

String sectionNameOf(const String& line) { return textOf(line, sectionNameRange(line)); }

CCfgRange entryKeyRange(const String& line) {
  const KeyPart part = splitKey(line);
  return part.isEntry ? part.key : CCfgRange{};
}

String entryKeyOf(const String& line) { return textOf(line, entryKeyRange(line)); }

CCfgEntryRanges entryRanges(const String& line) {
  CCfgEntryRanges entry;
  const KeyPart part = splitKey(line);
  if (!part.isEntry) return entry;
  entry.key = part.key;

  const char* text = line.c_str();
  const std::uint32_t end = line.length();
  std::uint32_t from = part.rawValue;
  while (from < end && text[from] == Blank) ++from;
  std::uint32_t hash;
  if (from < end && text[from] == '"') {
    const std::uint32_t quote = findChar(text, from + 1, end, '"');
    entry.value = between(from + 1, quote);
    hash = quote < end ? findChar(text, quote + 1, end, '#') : end;
  } else {
    hash = findChar(text, from, end, '#');
    std::uint32_t valueEnd = hash;
    while (valueEnd > from && text[valueEnd - 1] == Blank) --valueEnd;
    entry.value = between(from, valueEnd);
  }
  entry.comment = commentAfter(text, hash, end);
  return entry;
}

CCfgEntry splitEntry(const String& line) {
  const CCfgEntryRanges ranges = entryRanges(line);
  return CCfgEntry{textOf(line, ranges.key), textOf(line, ranges.value),
                   textOf(line, ranges.comment)};
}

String textOf(const String& line, CCfgRange range) {
  return String(SubString(line, range.pos, range.count));
}

bool rangeMatches(const String& line, CCfgRange range, const String& name) {
  return range.count == name.length() && sameFolded(line.c_str() + range.pos, name);
}

bool canBeEntryKey(const String& key) {
  const std::uint32_t length = key.length();
  const char* text = key.c_str();
  return length != 0 && text[0] != Blank && text[length - 1] != Blank &&
         std::memchr(text, '#', length) == nullptr && std::memchr(text, '=', length) == nullptr;
}

bool entryKeyMatches(const String& line, const String& key) {
  // The key of the line starts behind the leading "=" and blanks; it is this key when the
  // key's characters follow there and nothing but blanks comes before the next "=".
  const char* text = line.c_str();
  const std::uint32_t end = line.length();
  std::uint32_t from = 0;
  while (from < end && text[from] == '=') ++from;
  while (from < end && text[from] == Blank) ++from;
  const std::uint32_t length = key.length();
  if (end - from < length) return false;
  // The character behind a key of this length decides most mismatches cheaply.
  std::uint32_t after = from + length;
  if (after < end && text[after] != '=' && text[after] != Blank) return false;
  if (!sameFolded(text + from, key)) return false;
  while (after < end && text[after] == Blank) ++after;
  return after == end || text[after] == '=';
}
