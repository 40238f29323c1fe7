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

}  // namespace

XRectangle xRectangle(const RECT& device) {
  auto size = [](LONG from, LONG to) {
    return static_cast<unsigned short>(std::clamp<LONG>(to - from, 0, 0xFFFF));
  };
  return XRectangle{clampShort(device.left), clampShort(device.top),
                    size(device.left, device.right), size(device.top, device.bottom)};
}

double scaleFor(double dpi, int monitorWidth, int monitorHeight) {
  if (!(dpi >= MinimumDpi && dpi <= MaximumDpi)) dpi = DefaultDpi;
  const double wanted = std::max(1.0, std::round(dpi / DefaultDpi * Steps) / Steps);
  const double room = std::min(static_cast<double>(monitorWidth) / MinimumScreenWidth,
                               static_cast<double>(monitorHeight) / MinimumScreenHeight);
  const double fitting = std::max(1.0, std::floor(room * Steps) / Steps);
  return std::min(wanted, fitting);
}
