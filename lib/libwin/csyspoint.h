// A point of the window framework: a pixel position, a size (x = width, y = height) or a
// layout cell (column, row), with a flag telling whether it holds a value at all.
//
// The none point (-1, -1, not valid) stands for "not set": a position or size given as
// the none point lets the default apply, and an operation that cannot deliver a point
// answers it.
#pragma once

#include <cstdint>

class CSysPoint {
 public:
  // The none point.
  constexpr CSysPoint() = default;
  constexpr CSysPoint(std::int32_t px, std::int32_t py, bool isValid = true)
      : x(px), y(py), valid(isValid) {}

  static constexpr CSysPoint none() { return CSysPoint(); }

  constexpr bool isValid() const { return valid; }
  constexpr bool operator==(const CSysPoint&) const = default;
  // Component-wise sum; valid only when both are.
  constexpr CSysPoint operator+(const CSysPoint& other) const {
    return CSysPoint(x + other.x, y + other.y, valid && other.valid);
  }

  std::int32_t x = -1;
  std::int32_t y = -1;
  bool valid = false;
};
