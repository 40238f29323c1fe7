// Pixels in memory: 32-bit premultiplied ARGB in native byte order (the format of wl_shm
// ARGB8888/XRGB8888), rows of stride pixels.
#pragma once

#include <cstdint>

struct RasterBuffer {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};
