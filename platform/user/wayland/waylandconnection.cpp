/*
 * Connects to the compositor and binds the globals the program uses. open installs the registry
 * listener and makes two roundtrips. global binds each global at the lower of the offered and
 * wanted versions. Outputs live in outputs_; their listener updates mode and scale, and
 * global_remove drops them. The destructor releases every proxy unless abandon ran first.
 */
#include "waylandconnection.h"

#include "fractional-scale-v1-client.h"
#include "viewporter-client.h"
#include "wlr-data-control-unstable-v1-client.h"
#include "xdg-decoration-unstable-v1-client.h"
#include "xdg-shell-client.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include <unistd.h>

namespace {

template <typename Proxy>
Proxy* bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface,
            std::uint32_t offered, std::uint32_t wanted) {
  // Binding above the offered version is a protocol error. Example: a compositor offering
  // wl_compositor at 6 gets 4, and one offering 3 gets 3.
  return static_cast<Proxy*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

// xdg-shell expects a pong for each ping.
void ping(void* /*data*/, xdg_wm_base* shell, std::uint32_t serial) { xdg_wm_base_pong(shell, serial); }
const xdg_wm_base_listener ShellListener = {ping};

void outputGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                    std::int32_t, const char*, const char*, std::int32_t) {}
void outputMode(void* data, wl_output* /*output*/, std::uint32_t flags, std::int32_t width,
                std::int32_t height, std::int32_t /*refresh*/) {
  // Only the current mode is stored; other modes the output lists are ignored.
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  auto* output = static_cast<WaylandOutput*>(data);
  output->width = width;
  output->height = height;
}
void outputDone(void* data, wl_output* /*output*/) {
  static_cast<WaylandOutput*>(data)->connection->outputDone();
}
void outputScale(void* data, wl_output* /*output*/, std::int32_t factor) {
  // Factors below 1 are raised to 1, so largestScale never returns less than 1.
  static_cast<WaylandOutput*>(data)->scale = std::max(1, factor);
}
void outputName(void*, wl_output*, const char*) {}
void outputDescription(void*, wl_output*, const char*) {}
// The order must match the wl_output events. Bound at version 2 or lower, name and description are
// never sent, but their slots must still be filled.
const wl_output_listener OutputListener = {outputGeometry, outputMode,  outputDone,
                                           outputScale,    outputName,  outputDescription};

}  // namespace

void WaylandConnection::global(void* data, wl_registry* registry, std::uint32_t name,
                               const char* interface, std::uint32_t version) {
  auto* self = static_cast<WaylandConnection*>(data);
  const std::string_view which = interface;
  if (which == wl_compositor_interface.name) {
    self->compositor_ = bind<wl_compositor>(registry, name, wl_compositor_interface, version, 4);
  } else if (which == wl_shm_interface.name) {
    self->shm_ = bind<wl_shm>(registry, name, wl_shm_interface, version, 1);
  } else if (which == xdg_wm_base_interface.name) {
    self->shell_ = bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, version, 2);
    // No listener data is needed, because the pong needs only the shell.
    xdg_wm_base_add_listener(self->shell_, &ShellListener, nullptr);
  } else if (which == wl_seat_interface.name && self->seat_ == nullptr) {
    self->seat_ = bind<wl_seat>(registry, name, wl_seat_interface, version, 5);
  } else if (which == wl_data_device_manager_interface.name) {
    self->dataDeviceManager_ =
        bind<wl_data_device_manager>(registry, name, wl_data_device_manager_interface, version, 3);
  } else if (which == zxdg_decoration_manager_v1_interface.name) {
    self->decorations_ = bind<zxdg_decoration_manager_v1>(
        registry, name, zxdg_decoration_manager_v1_interface, version, 1);
  } else if (which == wp_viewporter_interface.name) {
    self->viewporter_ = bind<wp_viewporter>(registry, name, wp_viewporter_interface, version, 1);
  } else if (which == wp_fractional_scale_manager_v1_interface.name) {
    self->fractionalScale_ = bind<wp_fractional_scale_manager_v1>(
        registry, name, wp_fractional_scale_manager_v1_interface, version, 1);
  } else if (which == zwlr_data_control_manager_v1_interface.name) {
    self->dataControl_ = bind<zwlr_data_control_manager_v1>(
        registry, name, zwlr_data_control_manager_v1_interface, version, 1);
  } else if (which == wl_output_interface.name) {
    self->bindOutput(name, version);
  }
}

void WaylandConnection::globalRemove(void* data, wl_registry* /*registry*/, std::uint32_t name) {
  auto& outputs = static_cast<WaylandConnection*>(data)->outputs_;
  // Matches by registry name. The proxy is destroyed before erase frees the WaylandOutput; removal
  // of other globals is ignored.
  std::erase_if(outputs, [&](const std::unique_ptr<WaylandOutput>& output) {
    if (output->name != name) return false;
    wl_output_destroy(output->output);
    return true;
  });
}

void WaylandConnection::bindOutput(std::uint32_t name, std::uint32_t version) {
  auto output = std::make_unique<WaylandOutput>();
  // The back-pointer lets outputDone reach the connection.
  output->connection = this;
  output->name = name;
  // registry_ is set in open before the listener is added, so it is valid whenever global calls
  // this.
  output->output = bind<wl_output>(registry_, name, wl_output_interface, version, 2);
  wl_output_add_listener(output->output, &OutputListener, output.get());
  outputs_.push_back(std::move(output));
}

std::unique_ptr<WaylandConnection> WaylandConnection::open(std::string& problem) {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  // An unset or empty name is reported before connecting, because wl_display_connect(nullptr)
  // reads WAYLAND_DISPLAY itself.
  if (name == nullptr || *name == '\0') {
    problem = "Keine Wayland-Anzeige gefunden (WAYLAND_DISPLAY ist nicht gesetzt).";
    return nullptr;
  }
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    problem = std::string("Keine Verbindung zur Wayland-Anzeige \"") + name + "\" m\xF6glich.";
    return nullptr;
  }
  // Owned from here on, so each early return below lets the destructor release what was bound and
  // disconnect.
  std::unique_ptr<WaylandConnection> connection(new WaylandConnection(display));
  static const wl_registry_listener listener = {global, globalRemove};
  connection->registry_ = wl_display_get_registry(display);
  wl_registry_add_listener(connection->registry_, &listener, connection.get());
  // The globals, then what the outputs and the seat announce about themselves.
  if (wl_display_roundtrip(display) < 0 || wl_display_roundtrip(display) < 0) {
    problem = "Die Wayland-Anzeige antwortet nicht.";
    return nullptr;
  }
  // Only these three are required. The seat, data device manager and other optional globals may
  // stay null, and their users check for that.
  if (connection->compositor_ == nullptr || connection->shm_ == nullptr ||
      connection->shell_ == nullptr) {
    problem = "Die Wayland-Anzeige bietet keine Fenster an.";
    return nullptr;
  }
  return connection;
}

WaylandConnection::~WaylandConnection() {
  // After abandon nothing is destroyed and nothing is disconnected, because the descriptor is
  // already closed.
  if (abandoned_) return;
  for (auto& output : outputs_) wl_output_destroy(output->output);
  if (dataControl_ != nullptr) zwlr_data_control_manager_v1_destroy(dataControl_);
  if (fractionalScale_ != nullptr) wp_fractional_scale_manager_v1_destroy(fractionalScale_);
  if (viewporter_ != nullptr) wp_viewporter_destroy(viewporter_);
  if (decorations_ != nullptr) zxdg_decoration_manager_v1_destroy(decorations_);
  if (dataDeviceManager_ != nullptr) wl_data_device_manager_destroy(dataDeviceManager_);
  if (seat_ != nullptr) wl_seat_destroy(seat_);
  if (shell_ != nullptr) xdg_wm_base_destroy(shell_);
  if (shm_ != nullptr) wl_shm_destroy(shm_);
  if (compositor_ != nullptr) wl_compositor_destroy(compositor_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
}

const WaylandOutput* WaylandConnection::outputOf(const wl_output* output) const {
  for (const auto& known : outputs_) {
    if (known->output == output) return known.get();
  }
  return nullptr;
}

// Starts at 1, so with no outputs the result is 1.
int WaylandConnection::largestScale() const {
  int scale = 1;
  for (const auto& output : outputs_) scale = std::max(scale, output->scale);
  return scale;
}

void WaylandConnection::abandon() {
  // The proxies' memory goes with the process; closing the descriptor here leaves the
  // socket open in any child that holds it.
  close(wl_display_get_fd(display_));
  // This flag makes the destructor skip all cleanup.
  abandoned_ = true;
}
