#include "waylandwindow.h"

#include "fractional-scale-v1-client.h"
#include "layer/codepage.h"
#include "libdecor.h"
#include "viewporter-client.h"
#include "xdg-decoration-unstable-v1-client.h"
#include "xdg-shell-client.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The size of a layer length on the device: integer scales exactly, fractional ones to the
// nearest pixel (the viewport stretches the buffer back to the logical size).
int deviceLength(int length, double scale) {
  return std::max(1, static_cast<int>(std::lround(length * scale)));
}

}  // namespace

WaylandWindow::WaylandWindow(WaylandConnection& connection, HWND hwnd, const std::string& appId,
                             const WaylandWindow* parent, Events events, libdecor* decor)
    : connection_(connection), hwnd_(hwnd), events_(std::move(events)) {
  surface_ = wl_compositor_create_surface(connection.compositor());
  static const wl_surface_listener surfaceListener = {enterOutput, leaveOutput};
  wl_surface_add_listener(surface_, &surfaceListener, this);
  if (decor != nullptr) {
    makeFrame(decor, appId, parent);
  } else {
    makeToplevel(appId, parent);
  }
  if (connection.fractionalScale() != nullptr && connection.viewporter() != nullptr) {
    fractional_ =
        wp_fractional_scale_manager_v1_get_fractional_scale(connection.fractionalScale(), surface_);
    static const wp_fractional_scale_v1_listener scaleListener = {preferredScale};
    wp_fractional_scale_v1_add_listener(fractional_, &scaleListener, this);
    viewport_ = wp_viewporter_get_viewport(connection.viewporter(), surface_);
  }
  scale_ = connection.largestScale();
}

void WaylandWindow::makeToplevel(const std::string& appId, const WaylandWindow* parent) {
  xdgSurface_ = xdg_wm_base_get_xdg_surface(connection_.shell(), surface_);
  static const xdg_surface_listener xdgListener = {configure};
  xdg_surface_add_listener(xdgSurface_, &xdgListener, this);
  toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
  static const xdg_toplevel_listener toplevelListener = {toplevelConfigure, toplevelClose,
                                                         nullptr, nullptr};
  xdg_toplevel_add_listener(toplevel_, &toplevelListener, this);
  xdg_toplevel_set_app_id(toplevel_, appId.c_str());
  if (parent != nullptr && parent->toplevel_ != nullptr) {
    xdg_toplevel_set_parent(toplevel_, parent->toplevel_);
  }
  if (connection_.decorations() != nullptr) {
    decoration_ =
        zxdg_decoration_manager_v1_get_toplevel_decoration(connection_.decorations(), toplevel_);
    zxdg_toplevel_decoration_v1_set_mode(decoration_, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  }
}

// libdecor makes the xdg_toplevel itself and draws the title bar and borders around the
// surface; the window can be moved, minimised and closed, never resized or made full screen.
void WaylandWindow::makeFrame(libdecor* decor, const std::string& appId, const WaylandWindow* parent) {
  static libdecor_frame_interface frameInterface = {frameConfigure, frameClose, frameCommit,
                                                    frameDismissPopup};
  frame_ = libdecor_decorate(decor, surface_, &frameInterface, this);
  libdecor_frame_set_app_id(frame_, appId.c_str());
  libdecor_frame_unset_capabilities(
      frame_, static_cast<libdecor_capabilities>(LIBDECOR_ACTION_RESIZE | LIBDECOR_ACTION_FULLSCREEN));
  if (parent != nullptr && parent->frame_ != nullptr) libdecor_frame_set_parent(frame_, parent->frame_);
}

WaylandWindow::~WaylandWindow() {
  for (auto& buffer : buffers_) buffer.reset();
  if (viewport_ != nullptr) wp_viewport_destroy(viewport_);
  if (fractional_ != nullptr) wp_fractional_scale_v1_destroy(fractional_);
  if (decoration_ != nullptr) zxdg_toplevel_decoration_v1_destroy(decoration_);
  if (frame_ != nullptr) libdecor_frame_unref(frame_);
  if (toplevel_ != nullptr) xdg_toplevel_destroy(toplevel_);
  if (xdgSurface_ != nullptr) xdg_surface_destroy(xdgSurface_);
  wl_surface_destroy(surface_);
}

void WaylandWindow::describe(const SurfaceDescription& description) {
  content_ = description.content;
  if (title_ != description.title || width_ == 0) {
    title_ = description.title;
    const std::string utf8 = utf8FromCp1252(title_);
    if (frame_ != nullptr) {
      libdecor_frame_set_title(frame_, utf8.c_str());
    } else {
      xdg_toplevel_set_title(toplevel_, utf8.c_str());
    }
  }
  const int width = std::max(1, static_cast<int>(content_.right - content_.left));
  const int height = std::max(1, static_cast<int>(content_.bottom - content_.top));
  if (width == width_ && height == height_) return;
  const bool first = width_ == 0;
  width_ = width;
  height_ = height;
  if (frame_ != nullptr) {
    libdecor_frame_set_min_content_size(frame_, width, height);
    libdecor_frame_set_max_content_size(frame_, width, height);
  } else if (!description.resizable) {
    xdg_toplevel_set_min_size(toplevel_, width, height);
    xdg_toplevel_set_max_size(toplevel_, width, height);
  }
  resizeCanvas();
  // The first commit carries no buffer: the compositor answers with a configure first.
  if (first && frame_ != nullptr) libdecor_frame_map(frame_);
  if (first && frame_ == nullptr) wl_surface_commit(surface_);
}

void WaylandWindow::resizeCanvas() {
  const int width = deviceLength(width_, scale_);
  const int height = deviceLength(height_, scale_);
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFFF0F0F0U);
  canvas_ = RasterBuffer{pixels_.data(), width, height, width};
  damage_.assign(1, RECT{0, 0, width, height});
}

void WaylandWindow::damage(const RECT& device) {
  if (device.left < device.right && device.top < device.bottom) damage_.push_back(device);
}

WaylandBuffer* WaylandWindow::freeBuffer() {
  for (auto& buffer : buffers_) {
    if (buffer != nullptr && buffer->busy()) continue;
    if (buffer == nullptr || buffer->pixels().width != canvas_.width ||
        buffer->pixels().height != canvas_.height) {
      buffer = WaylandBuffer::create(connection_.shm(), canvas_.width, canvas_.height);
    }
    return buffer.get();
  }
  return nullptr;
}

bool WaylandWindow::present() {
  if (!configured_ || damage_.empty() || canvas_.pixels == nullptr) return true;
  const bool anyFree = std::any_of(std::begin(buffers_), std::end(buffers_),
                                   [](const auto& buffer) { return buffer == nullptr || !buffer->busy(); });
  if (!anyFree) return true;  // both still shown: a release brings us back here
  WaylandBuffer* buffer = freeBuffer();
  if (buffer == nullptr) return false;
  // The whole canvas goes into the buffer, which may hold a picture two changes old; the
  // compositor is told only what changed since the last one.
  std::memcpy(buffer->pixels().pixels, canvas_.pixels,
              static_cast<std::size_t>(canvas_.stride) * static_cast<std::size_t>(canvas_.height) * 4);
  wl_surface_attach(surface_, buffer->buffer(), 0, 0);
  if (viewport_ != nullptr && preferred120_ != 0) {
    wl_surface_set_buffer_scale(surface_, 1);
    wp_viewport_set_destination(viewport_, width_, height_);
  } else {
    wl_surface_set_buffer_scale(surface_, static_cast<std::int32_t>(scale_));
  }
  for (const RECT& part : damage_) {
    wl_surface_damage_buffer(surface_, part.left, part.top, part.right - part.left,
                             part.bottom - part.top);
  }
  damage_.clear();
  buffer->attached();
  wl_surface_commit(surface_);
  return true;
}

void WaylandWindow::updateScale() {
  double scale = 1;
  if (viewport_ != nullptr && preferred120_ != 0) {
    scale = preferred120_ / 120.0;
  } else {
    int largest = outputs_.empty() ? connection_.largestScale() : 1;
    for (wl_output* output : outputs_) {
      if (const WaylandOutput* known = connection_.outputOf(output)) largest = std::max(largest, known->scale);
    }
    scale = largest;
  }
  if (scale == scale_) return;
  scale_ = scale;
  if (width_ == 0) return;
  resizeCanvas();
  if (events_.rescaled) events_.rescaled();
}

void WaylandWindow::configure(void* data, xdg_surface* surface, std::uint32_t serial) {
  auto* self = static_cast<WaylandWindow*>(data);
  xdg_surface_ack_configure(surface, serial);
  if (!self->configured_) self->damage(RECT{0, 0, self->canvas_.width, self->canvas_.height});
  self->configured_ = true;
}

// The size the compositor suggests is ignored: the layer's size holds (min = max).
void WaylandWindow::toplevelConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {}

// The frame's own size suggestion is ignored as the toplevel's is: the content keeps the
// layer's size.
void WaylandWindow::frameConfigure(libdecor_frame* frame, libdecor_configuration* configuration,
                                   void* data) {
  auto* self = static_cast<WaylandWindow*>(data);
  libdecor_state* state = libdecor_state_new(self->width_, self->height_);
  libdecor_frame_commit(frame, state, configuration);
  libdecor_state_free(state);
  if (!self->configured_) self->damage(RECT{0, 0, self->canvas_.width, self->canvas_.height});
  self->configured_ = true;
}

void WaylandWindow::frameClose(libdecor_frame* /*frame*/, void* data) {
  auto* self = static_cast<WaylandWindow*>(data);
  if (self->events_.closeRequested) self->events_.closeRequested(self->hwnd_);
}

void WaylandWindow::frameCommit(libdecor_frame* /*frame*/, void* data) {
  wl_surface_commit(static_cast<WaylandWindow*>(data)->surface_);
}

void WaylandWindow::frameDismissPopup(libdecor_frame*, const char*, void*) {}

void WaylandWindow::toplevelClose(void* data, xdg_toplevel* /*toplevel*/) {
  auto* self = static_cast<WaylandWindow*>(data);
  if (self->events_.closeRequested) self->events_.closeRequested(self->hwnd_);
}

void WaylandWindow::enterOutput(void* data, wl_surface* /*surface*/, wl_output* output) {
  auto* self = static_cast<WaylandWindow*>(data);
  self->outputs_.insert(output);
  self->updateScale();
}

void WaylandWindow::leaveOutput(void* data, wl_surface* /*surface*/, wl_output* output) {
  auto* self = static_cast<WaylandWindow*>(data);
  self->outputs_.erase(output);
  self->updateScale();
}

void WaylandWindow::preferredScale(void* data, wp_fractional_scale_v1* /*scale*/, std::uint32_t scale120) {
  auto* self = static_cast<WaylandWindow*>(data);
  self->preferred120_ = scale120;
  self->updateScale();
}
