// A rectangle of the window framework: its top-left and bottom-right points. It holds a
// value only when both points are valid; a rectangle that cannot be read (a minimised
// window, a window that is gone) has both points none.
#pragma once

#include <cstdint>

#include "libwin/csyspoint.h"

class CSysRect {
 public:
  // Both points none.
  constexpr CSysRect() = default;
  constexpr CSysRect(const CSysPoint& tl, const CSysPoint& br) : topLeft(tl), bottomRight(br) {}
  // Both points valid.
  constexpr CSysRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
      : topLeft(left, top), bottomRight(right, bottom) {}

  static constexpr CSysRect none() { return CSysRect(); }

  constexpr bool isValid() const { return topLeft.valid && bottomRight.valid; }
  constexpr std::int32_t left() const { return topLeft.x; }
  constexpr std::int32_t top() const { return topLeft.y; }
  constexpr std::int32_t right() const { return bottomRight.x; }
  constexpr std::int32_t bottom() const { return bottomRight.y; }
  // Right - left and bottom - top of a valid rectangle, else 0.
  constexpr std::int32_t width() const { return isValid() ? right() - left() : 0; }
  constexpr std::int32_t height() const { return isValid() ? bottom() - top() : 0; }
  // (width, height) of a valid rectangle, else the none point.
  constexpr CSysPoint size() const {
    return isValid() ? CSysPoint(width(), height()) : CSysPoint::none();
  }
  constexpr bool operator==(const CSysRect&) const = default;

  CSysPoint topLeft;
  CSysPoint bottomRight;
};
