// What a CLIPBOARD owner answers to a selection request, decided without a server: which
// requests it serves, the property each reply goes to, and the bytes of every target. The
// request fields come from other clients and are trusted in nothing; the X side only
// carries out what these functions decide.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The atoms the owner works with, interned once per connection (plain numbers here, as
// Xlib's Atom and Time are; 0 is None and CurrentTime).
struct ClipboardAtoms {
  unsigned long clipboard = 0;
  unsigned long targets = 0;
  unsigned long timestamp = 0;
  unsigned long multiple = 0;
  unsigned long utf8String = 0;
  unsigned long textPlainUtf8 = 0;  // text/plain;charset=utf-8
  unsigned long string = 0;         // ISO Latin-1
  unsigned long text = 0;
  unsigned long incr = 0;
  unsigned long integer = 0;
  unsigned long atom = 0;
  unsigned long atomPair = 0;
};

// The text on the clipboard in the encodings requestors ask for, and when the owner took
// the selection (a server timestamp).
struct ClipboardContent {
  std::string utf8;
  std::string latin1;
  unsigned long ownedSince = 0;
};
ClipboardContent clipboardContent(std::string_view textCp1252, unsigned long ownedSince);

// Latin-1 holds every code page 1252 character but the ones at 0x80-0x9F (the euro sign,
// typographic quotes, ...): those become "?", so that a Latin-1 reader sees no C1 control.
std::string latin1FromCp1252(std::string_view text);

// A property value: bytes for format 8, items for format 32 (as long, the way Xlib takes
// and gives 32-bit items).
struct PropertyValue {
  unsigned long type = 0;
  int format = 8;
  std::string bytes;
  std::vector<long> items;
};

// The targets this owner converts to, in the order TARGETS lists them.
std::vector<unsigned long> supportedTargets(const ClipboardAtoms& atoms);
// The targets worth keeping after the program ends (what a clipboard manager saves).
std::vector<unsigned long> savedTargets(const ClipboardAtoms& atoms);

// The conversion of the clipboard to one target; nothing for a target this owner does not
// convert to (MULTIPLE included: it is a request of several conversions, not one).
std::optional<PropertyValue> convertClipboard(const ClipboardAtoms& atoms,
                                              const ClipboardContent& content,
                                              unsigned long target);

struct SelectionRequestFields {
  unsigned long selection = 0;
  unsigned long target = 0;
  unsigned long property = 0;
  unsigned long time = 0;
};

enum class RequestKind { Refuse, Single, Multiple };
struct RequestPlan {
  RequestKind kind = RequestKind::Refuse;
  unsigned long property = 0;  // where the reply goes; 0 when refused
};

// Whether and how a request is served. Refused: a request while the clipboard is not
// owned, for another selection, with no target, stamped before the owner took the
// selection, or MULTIPLE without the property that lists its pairs. A request without a
// property (from obsolete clients) gets its reply in the property named like the target.
RequestPlan planRequest(const ClipboardAtoms& atoms, bool owns, unsigned long ownedSince,
                        const SelectionRequestFields& request);

struct AtomPair {
  unsigned long target = 0;
  unsigned long property = 0;
};
// The (target, property) pairs of a MULTIPLE request's property, at most maxPairs; an odd
// last item is no pair.
std::vector<AtomPair> atomPairs(const long* items, std::size_t count, std::size_t maxPairs);
// The pairs as property items again, for writing back after the conversions.
std::vector<long> atomPairItems(const std::vector<AtomPair>& pairs);

// The conversion for each pair of a MULTIPLE request; nothing for a pair that is refused
// (no property, MULTIPLE inside MULTIPLE, an unknown target).
std::vector<std::optional<PropertyValue>> convertMultiple(const ClipboardAtoms& atoms,
                                                          const ClipboardContent& content,
                                                          const std::vector<AtomPair>& pairs);
