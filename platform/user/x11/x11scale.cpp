#include "x11scale.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double DefaultDpi = 96;
constexpr double MinimumDpi = 48;
constexpr double MaximumDpi = 960;
// The smallest screen, in the layer's pixels, that a scale may leave.
constexpr int MinimumScreenWidth = 640;
constexpr int MinimumScreenHeight = 480;
// Factors are kept in quarters: exact in binary, so the rounding of every edge is exact and
// the same everywhere, and they are the steps desktops offer (125 %, 150 %, 175 %).
constexpr double Steps = 4;

short clampShort(double value) {
  return static_cast<short>(std::clamp<double>(value, std::numeric_limits<short>::min(),
                                               std::numeric_limits<short>::max()));
}

// Far-off coordinates (a window parked outside every screen) stay numbers, never overflow.
int toInt(double value) {
  return static_cast<int>(
      std::clamp<double>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

DeviceScale::DeviceScale(double factor)
    : factor_(factor >= 1 && std::isfinite(factor) ? factor : 1) {}

int DeviceScale::edge(int x) const { return toInt(std::floor(x * factor_ + 0.5)); }

XRectangle DeviceScale::rect(const RECT& layer) const {
  const int left = edge(static_cast<int>(layer.left));
  const int top = edge(static_cast<int>(layer.top));
  const int right = std::max(left, edge(static_cast<int>(layer.right)));
  const int bottom = std::max(top, edge(static_cast<int>(layer.bottom)));
  return XRectangle{clampShort(left), clampShort(top),
                    static_cast<unsigned short>(std::min(right - left, 0xFFFF)),
                    static_cast<unsigned short>(std::min(bottom - top, 0xFFFF))};
}

int DeviceScale::layerPixel(int device) const {
  // edge(x) <= device holds while x * factor < device + 0.5.
  return toInt(std::ceil((device + 0.5) / factor_) - 1);
}

int DeviceScale::measure(int layerLength) const {
  if (layerLength <= 0) return 0;
  return std::max(1, static_cast<int>(std::lround(layerLength * factor_)));
}

double scaleFor(double dpi, int monitorWidth, int monitorHeight) {
  if (!(dpi >= MinimumDpi && dpi <= MaximumDpi)) dpi = DefaultDpi;
  const double wanted = std::max(1.0, std::round(dpi / DefaultDpi * Steps) / Steps);
  const double room = std::min(static_cast<double>(monitorWidth) / MinimumScreenWidth,
                               static_cast<double>(monitorHeight) / MinimumScreenHeight);
  const double fitting = std::max(1.0, std::floor(room * Steps) / Steps);
  return std::min(wanted, fitting);
}
