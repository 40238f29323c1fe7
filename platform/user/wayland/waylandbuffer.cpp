/*
 * Creates a width-by-height XRGB8888 wl_buffer on a memfd that is mapped into this process, so
 * pixels written through pixels() are what the compositor shows. The compositor's release event
 * clears busy_ through released.
 */
#include "waylandbuffer.h"

#include <sys/mman.h>
#include <unistd.h>


void WaylandBuffer::released(void* data, wl_buffer* /*buffer*/) {
  static_cast<WaylandBuffer*>(data)->busy_ = false;
}

std::unique_ptr<WaylandBuffer> WaylandBuffer::create(wl_shm* shm, int width, int height) {
  const int stride = width * 4;
  // The size is multiplied in size_t, so the byte count cannot overflow int.
  const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  const int fd = memfd_create("zk-surface", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  void* memory = MAP_FAILED;
  if (ftruncate(fd, static_cast<off_t>(bytes)) == 0) {
    memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  // On a failed ftruncate or mmap the descriptor is closed and nothing is returned.
  if (memory == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  std::unique_ptr<WaylandBuffer> result(new WaylandBuffer);
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes));
  result->buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);  // the compositor holds its own copy of the descriptor
  static const wl_buffer_listener listener = {released};
  // The listener data is this object, so it must outlive the wl_buffer; the destructor destroys
  // the wl_buffer before unmapping the memory.
  wl_buffer_add_listener(result->buffer_, &listener, result.get());
  result->pixels_ = RasterBuffer{static_cast<std::uint32_t*>(memory), width, height, width};
  result->bytes_ = bytes;
  return result;
}

WaylandBuffer::~WaylandBuffer() {
  if (buffer_ != nullptr) wl_buffer_destroy(buffer_);
  if (pixels_.pixels != nullptr) munmap(pixels_.pixels, bytes_);
}
