// The program's connection to a Wayland compositor and the globals it binds once at the
// start: the compositor, shared memory, the shell, the seat, the clipboard's device manager,
// and what the compositor offers beyond them (decorations, viewporter, fractional scale).
#pragma once

#include <wayland-client.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct xdg_wm_base;
struct zxdg_decoration_manager_v1;
struct wp_viewporter;
struct wp_fractional_scale_manager_v1;
struct zwlr_data_control_manager_v1;

// One output (monitor) as the compositor describes it.
class WaylandConnection;

struct WaylandOutput {
  WaylandConnection* connection = nullptr;
  wl_output* output = nullptr;
  std::uint32_t name = 0;  // the registry's name, to forget it when it goes
  int scale = 1;
  int width = 0;  // the current mode in device pixels
  int height = 0;
};

class WaylandConnection {
 public:
  // Connects to the compositor named by WAYLAND_DISPLAY (or its default socket); null with
  // problem set (German, code page 1252) when none answers or it lacks the core globals.
  static std::unique_ptr<WaylandConnection> open(std::string& problem);
  ~WaylandConnection();
  WaylandConnection(const WaylandConnection&) = delete;
  WaylandConnection& operator=(const WaylandConnection&) = delete;

  wl_display* display() const { return display_; }
  int fd() const { return wl_display_get_fd(display_); }
  wl_compositor* compositor() const { return compositor_; }
  wl_shm* shm() const { return shm_; }
  xdg_wm_base* shell() const { return shell_; }
  wl_seat* seat() const { return seat_; }
  wl_data_device_manager* dataDeviceManager() const { return dataDeviceManager_; }
  // Null where the compositor does not offer them.
  zxdg_decoration_manager_v1* decorations() const { return decorations_; }
  wp_viewporter* viewporter() const { return viewporter_; }
  wp_fractional_scale_manager_v1* fractionalScale() const { return fractionalScale_; }
  // wlroots' clipboard for clients without a surface.
  zwlr_data_control_manager_v1* dataControl() const { return dataControl_; }

  const std::vector<std::unique_ptr<WaylandOutput>>& outputs() const { return outputs_; }
  const WaylandOutput* outputOf(const wl_output* output) const;
  // The largest integer scale of the outputs: what a new surface starts with.
  int largestScale() const;
  // Called when an output has announced a change (its scale, its mode).
  void onOutputChanged(std::function<void()> changed) { outputChanged_ = std::move(changed); }
  void outputDone() const {
    if (outputChanged_) outputChanged_();
  }

  // Lets go of the compositor in this process only: no request is sent, so a child that
  // shares the socket keeps the connection (see the clipboard's keeper). The proxies stay
  // allocated; nothing may use them any more.
  void abandon();

 private:
  explicit WaylandConnection(wl_display* display) : display_(display) {}
  static void global(void* data, wl_registry* registry, std::uint32_t name,
                     const char* interface, std::uint32_t version);
  static void globalRemove(void* data, wl_registry* registry, std::uint32_t name);
  void bindOutput(std::uint32_t name, std::uint32_t version);

  wl_display* display_;
  bool abandoned_ = false;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  xdg_wm_base* shell_ = nullptr;
  wl_seat* seat_ = nullptr;
  wl_data_device_manager* dataDeviceManager_ = nullptr;
  zxdg_decoration_manager_v1* decorations_ = nullptr;
  wp_viewporter* viewporter_ = nullptr;
  wp_fractional_scale_manager_v1* fractionalScale_ = nullptr;
  zwlr_data_control_manager_v1* dataControl_ = nullptr;
  std::vector<std::unique_ptr<WaylandOutput>> outputs_;
  std::function<void()> outputChanged_;
};
