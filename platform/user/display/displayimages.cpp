#include "layer/displayimages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

constexpr std::uint32_t Information = 0x1E6FD9;
constexpr std::uint32_t Error = 0xD93025;
constexpr std::uint32_t Warning = 0xF2A900;
// Samples per pixel side when the shapes' edges are smoothed.
constexpr int Samples = 4;

template <typename Inside>
ImagePixels shape(int size, std::uint32_t rgb, Inside inside) {
  ImagePixels image{size, size,
                    std::vector<std::uint32_t>(static_cast<std::size_t>(size) * size, 0)};
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      int covered = 0;
      for (int sy = 0; sy < Samples; ++sy) {
        for (int sx = 0; sx < Samples; ++sx) {
          const double px = (x + (sx + 0.5) / Samples) / size;
          const double py = (y + (sy + 0.5) / Samples) / size;
          if (inside(px, py)) ++covered;
        }
      }
      const std::uint32_t alpha = static_cast<std::uint32_t>(covered * 255 / (Samples * Samples));
      image.argb[static_cast<std::size_t>(y) * size + x] = alpha << 24 | rgb;
    }
  }
  return image;
}

bool inDisc(double x, double y) {
  const double dx = x - 0.5;
  const double dy = y - 0.5;
  return dx * dx + dy * dy <= 0.47 * 0.47;
}

// A triangle with its point up, its base at the bottom.
bool inTriangle(double x, double y) {
  if (y < 0.06 || y > 0.94) return false;
  const double half = (y - 0.06) / 0.88 * 0.47;
  return std::abs(x - 0.5) <= half;
}

}  // namespace

ImagePixels systemIconShape(const std::string& name, int size) {
  if (size <= 0) return {};
  if (name == "IDI_INFORMATION" || name == "IDI_QUESTION") return shape(size, Information, inDisc);
  if (name == "IDI_ERROR") return shape(size, Error, inDisc);
  if (name == "IDI_WARNING") return shape(size, Warning, inTriangle);
  return {};
}

FontSpec systemIconSignFont(int size, double scale) {
  return FontSpec{"Arial", -static_cast<int>(std::lround(size * 0.62 / scale)), 700};
}

double systemIconSignMiddle(const std::string& name) { return name == "IDI_WARNING" ? 0.6 : 0.5; }

std::string systemIconSign(const std::string& name) {
  if (name == "IDI_INFORMATION") return "i";
  if (name == "IDI_QUESTION") return "?";
  if (name == "IDI_ERROR") return "\xC3\x97";  // multiplication sign
  if (name == "IDI_WARNING") return "!";
  return {};
}

const ImagePixels* drawingFor(const std::vector<const ImagePixels*>& drawings, int width) {
  for (const ImagePixels* drawing : drawings) {
    if (drawing->width >= width) return drawing;
  }
  return drawings.empty() ? nullptr : drawings.back();
}

namespace {

// How much each source pixel of a row (or column) of from pixels gives to each of to pixels.
using Weights = std::vector<std::vector<std::pair<int, double>>>;

Weights weightsFor(int from, int to) {
  Weights weights(static_cast<std::size_t>(to));
  const double step = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    auto& taken = weights[static_cast<std::size_t>(i)];
    if (to <= from) {  // the source pixels under the target pixel, by how much they cover it
      const double start = i * step;
      const double end = (i + 1) * step;
      for (int j = static_cast<int>(std::floor(start)); j < end && j < from; ++j) {
        const double covered = std::min<double>(end, j + 1) - std::max<double>(start, j);
        if (covered > 0) taken.emplace_back(j, covered / step);
      }
    } else {  // between the two source pixels nearest to its middle
      const double centre = (i + 0.5) * step - 0.5;
      const int left = static_cast<int>(std::floor(centre));
      const double t = centre - left;
      taken.emplace_back(std::clamp(left, 0, from - 1), 1 - t);
      taken.emplace_back(std::clamp(left + 1, 0, from - 1), t);
    }
  }
  return weights;
}

// Premultiplied channels (alpha, red, green, blue) in 0..255.
using Channels = std::array<double, 4>;

Channels channelsOf(std::uint32_t argb) {
  const double alpha = argb >> 24;
  auto channel = [alpha](std::uint32_t value) { return value * alpha / 255; };
  return {alpha, channel((argb >> 16) & 0xFF), channel((argb >> 8) & 0xFF), channel(argb & 0xFF)};
}

std::uint32_t argbOf(const Channels& c) {
  const long alpha = std::clamp(std::lround(c[0]), 0L, 255L);
  if (alpha == 0) return 0;
  auto straight = [&c](int i) {
    return static_cast<std::uint32_t>(std::clamp(std::lround(c[i] * 255 / c[0]), 0L, 255L));
  };
  return static_cast<std::uint32_t>(alpha) << 24 | straight(1) << 16 | straight(2) << 8 |
         straight(3);
}

}  // namespace

ImagePixels resampledPixels(const ImagePixels& image, int width, int height) {
  if (image.width <= 0 || image.height <= 0 || width <= 0 || height <= 0) return {};
  if (width == image.width && height == image.height) return image;
  const Weights across = weightsFor(image.width, width);
  const Weights down = weightsFor(image.height, height);
  // Rows first, to width x image.height; then columns.
  std::vector<Channels> rows(static_cast<std::size_t>(width) * image.height, Channels{});
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < width; ++x) {
      Channels& sum = rows[static_cast<std::size_t>(y) * width + x];
      for (const auto& [from, weight] : across[static_cast<std::size_t>(x)]) {
        const Channels c = channelsOf(image.argb[static_cast<std::size_t>(y) * image.width + from]);
        for (std::size_t i = 0; i < 4; ++i) sum[i] += c[i] * weight;
      }
    }
  }
  ImagePixels scaled{width, height,
                     std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Channels sum{};
      for (const auto& [from, weight] : down[static_cast<std::size_t>(y)]) {
        const Channels& c = rows[static_cast<std::size_t>(from) * width + x];
        for (std::size_t i = 0; i < 4; ++i) sum[i] += c[i] * weight;
      }
      scaled.argb[static_cast<std::size_t>(y) * width + x] = argbOf(sum);
    }
  }
  return scaled;
}

std::uint32_t premultiplied(std::uint32_t argb) {
  const std::uint32_t alpha = argb >> 24;
  auto channel = [alpha](std::uint32_t value) { return (value * alpha + 127) / 255; };
  return alpha << 24 | channel((argb >> 16) & 0xFF) << 16 | channel((argb >> 8) & 0xFF) << 8 |
         channel(argb & 0xFF);
}
