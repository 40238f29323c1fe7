// Selection requests as a hostile client may send them: the input sets the owner's state,
// the request's selection, target, property and time, a MULTIPLE pair list and the text.
// Atoms are drawn from a small range so that the known ones come up often. Whatever comes,
// a refused request names no property, a served one always does, every text conversion
// gives back the text, and MULTIPLE answers pair by pair.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "layer/cp1252.h"
#include "x11clipreply.h"

namespace {

// Gives the twelve known atoms the values 1 to 12 in list order, so that Input::atom, which yields
// 0 to 15, hits each of them often and leaves 0 and 13 to 15 as unknown atoms.
ClipboardAtoms fuzzAtoms() {
  ClipboardAtoms atoms;
  unsigned long next = 1;
  for (unsigned long* atom : {&atoms.clipboard, &atoms.targets, &atoms.timestamp, &atoms.multiple,
                              &atoms.utf8String, &atoms.textPlainUtf8, &atoms.string, &atoms.text,
                              &atoms.incr, &atoms.integer, &atoms.atom, &atoms.atomPair}) {
    *atom = next++;
  }
  return atoms;
}

void require(bool condition) {
  if (!condition) std::abort();
}

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // Past the end every read gives 0, so a short input still fills every field; e.g. time() with
  // only 0x12 and 0x34 left gives 0x12340000.
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  unsigned long atom() { return byte() % 16; }
  // Four bytes, first byte highest.
  unsigned long time() {
    unsigned long value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | byte();
    return value;
  }
  bool atEnd() const { return at_ >= size_; }
  // Takes every unread byte, NULs included, and moves to the end, so later reads give 0.
  std::string rest() {
    std::string text(reinterpret_cast<const char*>(data_ + at_), size_ - at_);
    at_ = size_;
    return text;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

void checkConversion(const ClipboardAtoms& atoms, const ClipboardContent& content,
                     const std::string& text, unsigned long target) {
  const auto value = convertClipboard(atoms, content, target);
  if (!value) return;
  // A format 32 answer carries its data in items and none in bytes.
  if (value->format == 32) {
    require(value->bytes.empty() && !value->items.empty());
    return;
  }
  require(value->format == 8 && value->items.empty());
  // For STRING each text byte gives one output byte, and none of them lies in 0x80 to 0x9F.
  if (value->type == atoms.string) {
    require(value->bytes.size() == text.size());
    for (const char c : value->bytes) {
      const auto byte = static_cast<unsigned char>(c);
      require(byte < 0x80 || byte >= 0xA0);
    }
  } else {
    // Any other 8-bit answer must convert back exactly to the text.
    std::string back;
    require(cp1252FromUtf8Exact(value->bytes, back) && back == text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ClipboardAtoms atoms = fuzzAtoms();
  Input input(data, size);
  // Only the low bit of the first byte sets ownership.
  const bool owns = (input.byte() & 1) != 0;
  SelectionRequestFields request;
  request.selection = input.atom();
  request.target = input.atom();
  request.property = input.atom();
  request.time = input.time();
  const unsigned long ownedSince = input.time();
  std::vector<long> items;
  // Items run to a 0xFF byte, which is not kept; the loop also stops when the byte just read was
  // the input's last, so that byte is neither an item nor text.
  for (std::uint8_t b = input.byte(); b != 0xFF && !input.atEnd(); b = input.byte()) {
    items.push_back(static_cast<long>(b % 16));
  }
  const std::string text = input.rest();
  const ClipboardContent content = clipboardContent(text, ownedSince);

  const RequestPlan plan = planRequest(atoms, owns, ownedSince, request);
  // Property 0 marks a refusal, and a refusal always has property 0.
  require((plan.kind == RequestKind::Refuse) == (plan.property == 0));
  if (plan.kind == RequestKind::Multiple) {
    require(request.target == atoms.multiple && plan.property == request.property);
  }
  if (plan.kind != RequestKind::Refuse) {
    require(owns && request.selection == atoms.clipboard && request.target != 0);
  }
  // Conversion is checked for the request's target whether or not the plan serves it.
  checkConversion(atoms, content, text, request.target);

  // At most 8 pairs, and an odd last item is dropped: 19 items give min(9, 8) = 8 pairs.
  const std::vector<AtomPair> pairs = atomPairs(items.data(), items.size(), 8);
  require(pairs.size() == std::min<std::size_t>(items.size() / 2, 8));
  const std::vector<long> back = atomPairItems(pairs);
  // The pairs turned back into items must match the leading items in order.
  require(std::equal(back.begin(), back.end(), items.begin()));
  const auto values = convertMultiple(atoms, content, pairs);
  require(values.size() == pairs.size());
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (pairs[i].property == 0 || pairs[i].target == atoms.multiple) require(!values[i]);
    if (values[i]) checkConversion(atoms, content, text, pairs[i].target);
  }
  return 0;
}
