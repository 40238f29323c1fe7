// The Xft.dpi resource as any client may set it on the root window, and a monitor size from
// the input's first bytes. Whatever the text, the resolution is a finite number from 48 to
// 960, and the scale is a quarter step from 1 to 10 that never leaves less than 640 x 480 of
// the layer's pixels on a monitor that has at least that many.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "x11connection.h"
#include "x11scale.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

int dimension(const std::uint8_t* data) { return (data[0] << 8 | data[1]) * 2; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const int width = dimension(data);
  const int height = dimension(data + 2);
  const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);

  const double dpi = dpiFromResource(text);
  require(std::isfinite(dpi) && dpi >= 48 && dpi <= 960);
  const double scale = scaleFor(dpi, width, height);
  require(scale >= 1 && scale <= 10 && scale * 4 == std::floor(scale * 4));
  if (width >= 640 && height >= 480) require(width / scale >= 640 && height / scale >= 480);
  return 0;
}
