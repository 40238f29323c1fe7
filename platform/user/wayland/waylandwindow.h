// One top-level window on a Wayland compositor: a wl_surface in the xdg_toplevel role
// holding its client area and menu bar. The compositor draws the frame where it offers to
// (xdg-decoration); elsewhere (weston, GNOME) libdecor draws it around the surface. The
// layer's drawing lands on a canvas in device pixels; presenting copies it into a free
// shared-memory buffer of two and tells the compositor which part changed. The size is
// fixed (minimum = maximum); where the window goes is the compositor's choice.
#pragma once

#include "layer/displaybackend.h"
#include "raster/rasterbuffer.h"
#include "waylandbuffer.h"
#include "waylandconnection.h"

#include <functional>
#include <memory>
#include <set>
#include <vector>

struct xdg_surface;
struct xdg_toplevel;
struct zxdg_toplevel_decoration_v1;
struct wp_viewport;
struct wp_fractional_scale_v1;
struct libdecor;
struct libdecor_frame;
struct libdecor_configuration;

class WaylandWindow {
 public:
  struct Events {
    std::function<void(HWND)> closeRequested;  // the user asked to close the window
    std::function<void()> rescaled;            // the canvas was cleared: paint it all again
  };

  // appId: the desktop entry's name the compositor groups the window under; parent: the
  // window it belongs to (a box over its dialog), or null; decor: the client-side frames'
  // context where the compositor draws none, else null.
  WaylandWindow(WaylandConnection& connection, HWND hwnd, const std::string& appId,
                const WaylandWindow* parent, Events events, libdecor* decor = nullptr);
  ~WaylandWindow();
  WaylandWindow(const WaylandWindow&) = delete;
  WaylandWindow& operator=(const WaylandWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  wl_surface* surface() const { return surface_; }
  // The area the surface shows, in the layer's screen coordinates.
  const RECT& content() const { return content_; }
  // Device pixels per layer pixel.
  double scale() const { return scale_; }
  // The title (code page 1252) and the size of the content; the first call maps the window.
  void describe(const SurfaceDescription& description);
  // Where the layer's drawing goes; empty until the window has a size.
  const RasterBuffer& canvas() const { return canvas_; }
  // The device rectangle changed on the canvas.
  void damage(const RECT& device);
  // Shows what changed when the compositor is ready for it; false when a buffer could not
  // be made.
  bool present();
  // An output changed its scale: the window follows if it is on it.
  void outputChanged() { updateScale(); }

 private:
  static void configure(void* data, xdg_surface* surface, std::uint32_t serial);
  static void toplevelConfigure(void* data, xdg_toplevel* toplevel, std::int32_t width,
                                std::int32_t height, wl_array* states);
  static void toplevelClose(void* data, xdg_toplevel* toplevel);
  static void enterOutput(void* data, wl_surface* surface, wl_output* output);
  static void leaveOutput(void* data, wl_surface* surface, wl_output* output);
  static void preferredScale(void* data, wp_fractional_scale_v1* scale, std::uint32_t scale120);
  static void frameConfigure(libdecor_frame* frame, libdecor_configuration* configuration,
                             void* data);
  static void frameClose(libdecor_frame* frame, void* data);
  static void frameCommit(libdecor_frame* frame, void* data);
  static void frameDismissPopup(libdecor_frame* frame, const char* seat, void* data);
  void makeToplevel(const std::string& appId, const WaylandWindow* parent);
  void makeFrame(libdecor* decor, const std::string& appId, const WaylandWindow* parent);
  void updateScale();
  void resizeCanvas();
  WaylandBuffer* freeBuffer();

  WaylandConnection& connection_;
  HWND hwnd_;
  Events events_;
  wl_surface* surface_ = nullptr;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  zxdg_toplevel_decoration_v1* decoration_ = nullptr;
  libdecor_frame* frame_ = nullptr;  // instead of xdgSurface_ and toplevel_ with libdecor
  wp_viewport* viewport_ = nullptr;
  wp_fractional_scale_v1* fractional_ = nullptr;
  std::set<wl_output*> outputs_;  // the outputs the surface is on
  std::uint32_t preferred120_ = 0;  // the compositor's fractional scale in 120ths; 0 unsaid
  RECT content_{};
  std::string title_;
  double scale_ = 1;
  int width_ = 0;  // the content's size in layer pixels
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
  RasterBuffer canvas_;
  std::vector<RECT> damage_;  // device rectangles changed since the last presentation
  std::unique_ptr<WaylandBuffer> buffers_[2];
  bool configured_ = false;
};
