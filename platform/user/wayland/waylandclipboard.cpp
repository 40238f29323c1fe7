/*
 * Serves the program's text as the seat's clipboard selection. take converts the text to UTF-8
 * once. It then creates either a wl_data_source (with an input serial) or a data-control source,
 * offers the four names and sets the selection. The source pointers are the ownership state: send
 * callbacks write utf8_ to the reader's descriptor, and a cancel event calls dropSource, which
 * makes owns() false. persist hands startKeeper a loop that dispatches the connection until
 * ownership ends. Selection offers from other clients are only held so they can be destroyed
 * later.
 */
#include "waylandclipboard.h"

#include "layer/codepage.h"
#include "layer/keeperprocess.h"
#include "wlr-data-control-unstable-v1-client.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace {

constexpr const char* MimeTypes[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain",
                                     "TEXT"};

// Writes everything unless the reader goes away; a reader that left raises no SIGPIPE
// (it is held back and taken here), so a paste that was cancelled cannot end the program.
void writeAll(int fd, const std::string& bytes) {
  sigset_t pipeSignal;
  sigset_t previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  // SIGPIPE is blocked for this thread only while writing; the old mask is restored at the end.
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  std::size_t done = 0;
  bool broken = false;
  while (done < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted write is retried.
    if (written < 0 && errno == EINTR) continue;
    // A write of zero or any other error ends the loop. Only EPIPE means a SIGPIPE is now pending.
    if (written <= 0) {
      broken = errno == EPIPE;
      break;
    }
    done += static_cast<std::size_t>(written);
  }
  if (broken) {
    const timespec none{0, 0};
    // Takes the pending SIGPIPE with a zero timeout, so restoring the mask does not deliver it.
    sigtimedwait(&pipeSignal, nullptr, &none);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

// Dragging and dropping is not the program's: offers that come with a drag are let go.
void dragEnter(void*, wl_data_device*, std::uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t,
               wl_data_offer* offer) {
  // Each drag brings a new offer object; destroying it at once keeps none alive.
  if (offer != nullptr) wl_data_offer_destroy(offer);
}
void dragLeave(void*, wl_data_device*) {}
void dragMotion(void*, wl_data_device*, std::uint32_t, wl_fixed_t, wl_fixed_t) {}
void dragDrop(void*, wl_data_device*) {}
void sourceTarget(void*, wl_data_source*, const char*) {}
void sourceDropped(void*, wl_data_source*) {}
void sourceFinished(void*, wl_data_source*) {}
void sourceAction(void*, wl_data_source*, std::uint32_t) {}

}  // namespace

WaylandClipboard::WaylandClipboard(WaylandConnection& connection) : connection_(connection) {
  // Without a data device manager or a seat, device_ stays null and takeWithSerial returns false.
  if (connection.dataDeviceManager() == nullptr || connection.seat() == nullptr) return;
  device_ = wl_data_device_manager_get_data_device(connection.dataDeviceManager(), connection.seat());
  // The order must match the wl_data_device events: data_offer, enter, leave, motion, drop,
  // selection.
  static const wl_data_device_listener listener = {offer,      dragEnter, dragLeave,
                                                    dragMotion, dragDrop,  selection};
  wl_data_device_add_listener(device_, &listener, this);
}

WaylandClipboard::~WaylandClipboard() {
  dropSource();
  if (controlOffered_ != nullptr) zwlr_data_control_offer_v1_destroy(controlOffered_);
  if (controlDevice_ != nullptr) zwlr_data_control_device_v1_destroy(controlDevice_);
  if (offered_ != nullptr) wl_data_offer_destroy(offered_);
  if (device_ != nullptr) wl_data_device_release(device_);
}

void WaylandClipboard::dropSource() {
  if (source_ != nullptr) wl_data_source_destroy(source_);
  source_ = nullptr;
  if (controlSource_ != nullptr) zwlr_data_control_source_v1_destroy(controlSource_);
  controlSource_ = nullptr;
}

// Offers of other clients come before their selection event; only the selection's offer
// stays, and it is never read.
void WaylandClipboard::offer(void* /*data*/, wl_data_device* /*device*/, wl_data_offer* /*offer*/) {}

void WaylandClipboard::selection(void* data, wl_data_device*, wl_data_offer* offer) {
  auto* self = static_cast<WaylandClipboard*>(data);
  // Only the newest selection offer is held. The offer may be null when the selection is cleared.
  if (self->offered_ != nullptr) wl_data_offer_destroy(self->offered_);
  self->offered_ = offer;
}

bool WaylandClipboard::take(const std::string& textCp1252, std::uint32_t serial) {
  // Any earlier source is destroyed first, so a new take replaces the old one.
  dropSource();
  // Converted once here; every paste gets these same bytes, whatever type it asked for.
  utf8_ = utf8FromCp1252(textCp1252);
  // Serial 0 selects the data-control path.
  const bool offered = serial != 0 ? takeWithSerial(serial) : takeThroughControl();
  if (!offered) return false;
  // The compositor may refuse (a stale serial): it then cancels the source at once. Asking
  // now makes the answer true only when the selection is ours.
  wl_display_roundtrip(connection_.display());
  return owns();
}

bool WaylandClipboard::takeWithSerial(std::uint32_t serial) {
  if (device_ == nullptr) return false;
  source_ = wl_data_device_manager_create_data_source(connection_.dataDeviceManager());
  // The order must match the wl_data_source events: target, send, cancelled, dnd_drop_performed,
  // dnd_finished, action.
  static const wl_data_source_listener listener = {sourceTarget,  send,           cancelled,
                                                   sourceDropped, sourceFinished, sourceAction};
  wl_data_source_add_listener(source_, &listener, this);
  for (const char* type : MimeTypes) wl_data_source_offer(source_, type);
  wl_data_device_set_selection(device_, source_, serial);
  return true;
}

bool WaylandClipboard::takeThroughControl() {
  if (!takesWithoutSerial()) return false;
  // The device is created once and reused; controlFinished sets it back to null, so the next take
  // makes a new one.
  if (controlDevice_ == nullptr) {
    controlDevice_ = zwlr_data_control_manager_v1_get_data_device(connection_.dataControl(), connection_.seat());
    static const zwlr_data_control_device_v1_listener listener = {controlOffer, controlSelection,
                                                                   controlFinished};
    zwlr_data_control_device_v1_add_listener(controlDevice_, &listener, this);
  }
  controlSource_ = zwlr_data_control_manager_v1_create_data_source(connection_.dataControl());
  static const zwlr_data_control_source_v1_listener listener = {controlSend, controlCancelled};
  zwlr_data_control_source_v1_add_listener(controlSource_, &listener, this);
  for (const char* type : MimeTypes) zwlr_data_control_source_v1_offer(controlSource_, type);
  zwlr_data_control_device_v1_set_selection(controlDevice_, controlSource_);
  return true;
}

void WaylandClipboard::controlOffer(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {}

void WaylandClipboard::controlSelection(void* data, zwlr_data_control_device_v1*,
                                        zwlr_data_control_offer_v1* offer) {
  auto* self = static_cast<WaylandClipboard*>(data);
  // Like selection: only the latest data-control offer is kept.
  if (self->controlOffered_ != nullptr) zwlr_data_control_offer_v1_destroy(self->controlOffered_);
  self->controlOffered_ = offer;
}

// The device is no longer valid (the seat went): nothing more comes through it.
void WaylandClipboard::controlFinished(void* data, zwlr_data_control_device_v1* device) {
  auto* self = static_cast<WaylandClipboard*>(data);
  // It is destroyed and set to null here, so the destructor does not destroy it a second time.
  zwlr_data_control_device_v1_destroy(device);
  self->controlDevice_ = nullptr;
}

void WaylandClipboard::controlSend(void* data, zwlr_data_control_source_v1*, const char*, std::int32_t fd) {
  // The descriptor is closed after writing, so the reader sees the end of the data.
  writeAll(fd, static_cast<WaylandClipboard*>(data)->utf8_);
  close(fd);
}

void WaylandClipboard::controlCancelled(void* data, zwlr_data_control_source_v1*) {
  // dropSource makes owns() false, which both the check in take and the keeper loop in persist
  // read.
  static_cast<WaylandClipboard*>(data)->dropSource();
}

void WaylandClipboard::send(void* data, wl_data_source*, const char* /*mimeType*/, std::int32_t fd) {
  writeAll(fd, static_cast<WaylandClipboard*>(data)->utf8_);
  close(fd);
}

void WaylandClipboard::cancelled(void* data, wl_data_source* /*source*/) {
  static_cast<WaylandClipboard*>(data)->dropSource();
}

bool WaylandClipboard::persist() {
  // With nothing owned there is nothing to keep, so no keeper starts.
  if (!owns()) return true;
  // Flushes so requests still queued reach the compositor before the keeper takes over the
  // connection.
  wl_display_flush(connection_.display());
  return startKeeper({connection_.fd()}, [this] {
    prctl(PR_SET_NAME, "zk-clipboard", 0, 0, 0);
    // Ends when a cancel event drops the source or when dispatching fails because the connection
    // ended.
    while (owns() && wl_display_dispatch(connection_.display()) >= 0) {
    }
  });
}
