// A picture the compositor can show: pixels in shared memory (XRGB8888) behind a wl_buffer.
// The compositor reads it until it releases it; busy says it has not yet.
#pragma once

#include "raster/rasterbuffer.h"

#include <wayland-client.h>

#include <memory>

class WaylandBuffer {
 public:
  // Null when the memory cannot be had.
  static std::unique_ptr<WaylandBuffer> create(wl_shm* shm, int width, int height);
  ~WaylandBuffer();
  WaylandBuffer(const WaylandBuffer&) = delete;
  WaylandBuffer& operator=(const WaylandBuffer&) = delete;

  wl_buffer* buffer() const { return buffer_; }
  const RasterBuffer& pixels() const { return pixels_; }
  bool busy() const { return busy_; }
  // Handed to the compositor: busy until it releases the buffer.
  void attached() { busy_ = true; }

 private:
  WaylandBuffer() = default;
  static void released(void* data, wl_buffer* buffer);

  wl_buffer* buffer_ = nullptr;
  RasterBuffer pixels_;
  std::size_t bytes_ = 0;
  bool busy_ = false;
};
