// Colours are read from their text form (settings, scripts): whatever the bytes, reading
// must stay inside the String, and a colour read back from its own text must be the same
// colour: same index, same red, green and blue, the weight to the three decimals written.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "libsys/csysbreak.h"
#include "libsys/csyscolor.h"

namespace {

// The weight as its text form shows it: the field after the last comma.
double writtenWeight(const String& text) {
  const SubString comma = text.findLast(",");
  return textToDouble(text.c_str() + comma.position() + 1);
}

void checkReadBack(const CSysColor& color) {
  const String text = color.toText();
  if (color.isSet() == text.isEmpty()) __builtin_trap();
  CSysColor again(1, 2, 3, 4.0f);
  if (!again.fromText(text)) __builtin_trap();
  if (again.isSet() != color.isSet()) __builtin_trap();
  if (!color.isSet()) return;
  if (again.index() != color.index()) __builtin_trap();
  if (again.red() != color.red() || again.green() != color.green() ||
      again.blue() != color.blue()) {
    __builtin_trap();
  }
  if (color.index() != INONE) return;
  const double weight = color.weight();
  if (writtenWeight(text) == 0.0) {
    if (again.weight() != 1.0f) __builtin_trap();  // a weight written as 0 reads as 1.0
  } else if (std::fabs(again.weight() - weight) > 0.0005 + 1e-6 * std::fabs(weight)) {
    __builtin_trap();
  }
  if (!again.toText().find(",")) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A String ends at its first NUL byte, so the text does too.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const String text(bytes.c_str());

  CSysColor color(9, 9, 9, 9.0f);
  if (!color.fromText(text)) __builtin_trap();
  if (breakPending()) __builtin_trap();
  if (!std::isfinite(color.weight()) || color.weight() == 0.0f) __builtin_trap();
  if (!text.find(",")) {
    // An index: no direct colour is kept from before.
    if (color.red() != 0 || color.green() != 0 || color.blue() != 0) __builtin_trap();
    if (color.weight() != 1.0f) __builtin_trap();
    const std::uint32_t index =
        text.isEmpty() ? INONE : static_cast<std::uint32_t>(text.intOfWord(" ", 0));
    if (color.index() != index) __builtin_trap();
  } else if (color.index() != INONE) {
    __builtin_trap();
  }
  checkReadBack(color);
  return 0;
}
