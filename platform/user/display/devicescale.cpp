#include "layer/devicescale.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Far-off coordinates (a window parked outside every screen) stay numbers, never overflow.
int toInt(double value) {
  return static_cast<int>(
      std::clamp<double>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

DeviceScale::DeviceScale(double factor)
    : factor_(factor >= 1 && std::isfinite(factor) ? factor : 1) {}

int DeviceScale::edge(int x) const { return toInt(std::floor(x * factor_ + 0.5)); }

RECT DeviceScale::rect(const RECT& layer) const {
  const int left = edge(static_cast<int>(layer.left));
  const int top = edge(static_cast<int>(layer.top));
  return RECT{left, top, std::max(left, edge(static_cast<int>(layer.right))),
              std::max(top, edge(static_cast<int>(layer.bottom)))};
}

int DeviceScale::layerPixel(int device) const {
  // edge(x) <= device holds while x * factor < device + 0.5.
  return toInt(std::ceil((device + 0.5) / factor_) - 1);
}

int DeviceScale::measure(int layerLength) const {
  if (layerLength <= 0) return 0;
  return std::max(1, static_cast<int>(std::lround(layerLength * factor_)));
}
