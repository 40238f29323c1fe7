// Pixels in memory, as a display that draws into shared memory hands them to its server.
#pragma once

#include <cstdint>

// 32-bit premultiplied ARGB in native byte order (the format of wl_shm ARGB8888 and
// XRGB8888), rows of stride pixels, top row first.
struct RasterBuffer {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};
