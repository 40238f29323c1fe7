/*
 * Turns the clipboard text and a selection request into what the owner writes back, with no server
 * involved. clipboardContent converts the code page 1252 text once into UTF-8 and Latin-1.
 * planRequest decides whether a request is served and into which property. convertClipboard, or
 * for MULTIPLE atomPairs, convertMultiple and atomPairItems, then produce the property values the
 * X side writes.
 */
#include "x11clipreply.h"

#include <cstdint>

#include "layer/codepage.h"
#include "layer/cp1252.h"

namespace {

PropertyValue textValue(unsigned long type, const std::string& bytes) {
  PropertyValue value;
  value.type = type;
  value.bytes = bytes;
  return value;
}

PropertyValue itemsValue(unsigned long type, std::vector<long> items) {
  PropertyValue value;
  value.type = type;
  value.format = 32;
  value.items = std::move(items);
  return value;
}

std::vector<long> asItems(const std::vector<unsigned long>& atoms) {
  return std::vector<long>(atoms.begin(), atoms.end());
}

// Server timestamps are 32-bit and wrap after 49 days: "earlier" is a negative difference.
bool stampedBefore(unsigned long time, unsigned long reference) {
  // Subtracting in 32 bits makes the wrap harmless: time 5 against reference 0xFFFFFFF0 gives 21,
  // so it is not before, while 0xFFFFFFF0 against 5 gives -21, before.
  const auto difference = static_cast<std::uint32_t>(time) - static_cast<std::uint32_t>(reference);
  return static_cast<std::int32_t>(difference) < 0;
}

}  // namespace

std::string latin1FromCp1252(std::string_view text) {
  std::string latin1;
  latin1.reserve(text.size());
  for (const char c : text) {
    const char32_t code = codePointOfCp1252(static_cast<unsigned char>(c));
    // Every code point outside ASCII and 0xA0-0xFF becomes '?', including the ones above 0xFF.
    latin1 += code < 0x80 || (code >= 0xA0 && code <= 0xFF) ? static_cast<char>(code) : '?';
  }
  return latin1;
}

ClipboardContent clipboardContent(std::string_view textCp1252, unsigned long ownedSince) {
  return ClipboardContent{utf8FromCp1252(textCp1252), latin1FromCp1252(textCp1252), ownedSince};
}

std::vector<unsigned long> supportedTargets(const ClipboardAtoms& atoms) {
  return {atoms.targets,       atoms.timestamp, atoms.multiple, atoms.utf8String,
          atoms.textPlainUtf8, atoms.string,    atoms.text};
}

std::vector<unsigned long> savedTargets(const ClipboardAtoms& atoms) {
  return {atoms.utf8String, atoms.textPlainUtf8, atoms.string, atoms.text};
}

std::optional<PropertyValue> convertClipboard(const ClipboardAtoms& atoms,
                                              const ClipboardContent& content,
                                              unsigned long target) {
  // None names no target, so it never converts.
  if (target == 0) return std::nullopt;
  // Answered as type ATOM, format 32, and TARGETS lists itself along with the others.
  if (target == atoms.targets) return itemsValue(atoms.atom, asItems(supportedTargets(atoms)));
  if (target == atoms.timestamp) {
    // The time the selection was taken, so that a requestor can tell which of several owners is
    // newer.
    return itemsValue(atoms.integer, {static_cast<long>(content.ownedSince)});
  }
  // TEXT lets the owner choose the encoding; UTF-8 loses nothing.
  if (target == atoms.utf8String || target == atoms.text) {
    return textValue(atoms.utf8String, content.utf8);
  }
  if (target == atoms.textPlainUtf8) return textValue(atoms.textPlainUtf8, content.utf8);
  if (target == atoms.string) return textValue(atoms.string, content.latin1);
  return std::nullopt;
}

RequestPlan planRequest(const ClipboardAtoms& atoms, bool owns, unsigned long ownedSince,
                        const SelectionRequestFields& request) {
  RequestPlan refused;
  if (!owns || request.selection != atoms.clipboard || request.target == 0) return refused;
  // Time 0 (CurrentTime) skips the check; otherwise with ownedSince 1000 a request stamped 999 is
  // refused as meant for an earlier owner.
  if (request.time != 0 && stampedBefore(request.time, ownedSince)) return refused;
  if (request.target == atoms.multiple) {
    if (request.property == 0) return refused;
    return RequestPlan{RequestKind::Multiple, request.property};
  }
  return RequestPlan{RequestKind::Single,
                     request.property != 0 ? request.property : request.target};
}

std::vector<AtomPair> atomPairs(const long* items, std::size_t count, std::size_t maxPairs) {
  std::vector<AtomPair> pairs;
  // With count 5 the pairs are items 0-1 and 2-3, and item 4 is dropped; maxPairs caps the vector
  // even for a huge property.
  for (std::size_t i = 0; i + 1 < count && pairs.size() < maxPairs; i += 2) {
    pairs.push_back(
        AtomPair{static_cast<unsigned long>(items[i]), static_cast<unsigned long>(items[i + 1])});
  }
  return pairs;
}

std::vector<long> atomPairItems(const std::vector<AtomPair>& pairs) {
  std::vector<long> items;
  items.reserve(pairs.size() * 2);
  for (const AtomPair& pair : pairs) {
    items.push_back(static_cast<long>(pair.target));
    items.push_back(static_cast<long>(pair.property));
  }
  return items;
}

std::vector<std::optional<PropertyValue>> convertMultiple(const ClipboardAtoms& atoms,
                                                          const ClipboardContent& content,
                                                          const std::vector<AtomPair>& pairs) {
  std::vector<std::optional<PropertyValue>> values;
  values.reserve(pairs.size());
  for (const AtomPair& pair : pairs) {
    // Values stay index for index with pairs, so the caller can write pair i's reply from
    // values[i] and mark refused pairs.
    if (pair.property == 0 || pair.target == atoms.multiple) {
      values.emplace_back();
    } else {
      values.push_back(convertClipboard(atoms, content, pair.target));
    }
  }
  return values;
}
