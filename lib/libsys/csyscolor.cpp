#include "libsys/csyscolor.h"

#include <cmath>
#include <limits>

constinit const CSysColor DefaultColor;

namespace {

// A weight read from text as a float; 0, and what a float cannot hold (too large, or so
// small that it would become 0), mean "no weight".
float weightOf(double value) {
  if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return 1.0f;
  const float weight = static_cast<float>(value);
  return weight != 0.0f ? weight : 1.0f;
}

std::uint8_t byteOf(std::int32_t value) {
  return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFu);
}

}  // namespace

String CSysColor::toText() const {
  if (!isSet()) return String();
  if (index_ != INONE) return String::fromInt(static_cast<std::int32_t>(index_));
  String text = String::fromInt(red_);
  text += STR_COMMA + String::fromInt(green_);
  text += STR_COMMA + String::fromInt(blue_);
  text += STR_COMMA;
  return text.appendDouble(weight_, 3);
}

bool CSysColor::fromText(const String& text) {
  if (!text.find(",")) {
    index_ = text.isEmpty() ? INONE : static_cast<std::uint32_t>(text.intOfWord(" ", 0));
    red_ = green_ = blue_ = 0;
    weight_ = 1.0f;
    return true;
  }
  red_ = byteOf(text.intOfWord(",", 0));
  green_ = byteOf(text.intOfWord(",", 1));
  blue_ = byteOf(text.intOfWord(",", 2));
  weight_ = weightOf(text.doubleOf(",", 3, false));
  index_ = INONE;
  return true;
}
