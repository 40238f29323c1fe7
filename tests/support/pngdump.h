// Writes premultiplied ARGB pixels as a PNG file (uncompressed, RGB), so that a painted frame
// can be looked at with any image viewer. For tests and benchmarks only.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace pngdump {

inline std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

inline void putBig(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

inline void chunk(std::vector<std::uint8_t>& file, const char* type,
                  const std::vector<std::uint8_t>& data) {
  putBig(file, static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  file.insert(file.end(), body.begin(), body.end());
  putBig(file, crc32(body.data(), body.size()));
}

// False when the file cannot be written. Transparent pixels show as black.
inline bool write(const std::string& path, const std::uint32_t* pixels, int width, int height,
                  int stride) {
  std::vector<std::uint8_t> raw;  // filter byte 0, then RGB per pixel, per row
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = pixels[static_cast<std::size_t>(y) * stride + x];
      for (int shift = 16; shift >= 0; shift -= 8)
        raw.push_back(static_cast<std::uint8_t>(p >> shift));
    }
  }
  std::vector<std::uint8_t> deflated{0x78, 0x01};  // zlib, stored blocks
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (std::size_t at = 0; at < raw.size() || at == 0;) {
    const std::size_t size = std::min<std::size_t>(raw.size() - at, 65535);
    deflated.push_back(at + size == raw.size() ? 1 : 0);
    for (const std::uint32_t v : {size & 0xFF, size >> 8, ~size & 0xFF, (~size >> 8) & 0xFF}) {
      deflated.push_back(static_cast<std::uint8_t>(v));
    }
    for (std::size_t i = at; i < at + size; ++i) {
      deflated.push_back(raw[i]);
      a = (a + raw[i]) % 65521;
      b = (b + a) % 65521;
    }
    at += size;
    if (size == 0) break;
  }
  putBig(deflated, b << 16 | a);
  std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  putBig(header, static_cast<std::uint32_t>(width));
  putBig(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB
  chunk(file, "IHDR", header);
  chunk(file, "IDAT", deflated);
  chunk(file, "IEND", {});
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return static_cast<bool>(out);
}

}  // namespace pngdump
