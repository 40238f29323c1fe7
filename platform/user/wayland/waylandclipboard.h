// The Wayland clipboard (the seat's selection) as the program's text. The program offers
// the text as UTF-8 under the names programs ask for (text/plain;charset=utf-8,
// UTF8_STRING, text/plain, TEXT) and writes it whenever another client pastes. Taking the
// selection needs the serial of a recent input event on one of the program's focused
// surfaces; without one (a program without windows) the text goes through wlroots'
// data-control where the compositor offers it.
#pragma once

#include "waylandconnection.h"

#include <string>

struct zwlr_data_control_device_v1;
struct zwlr_data_control_source_v1;
struct zwlr_data_control_offer_v1;

class WaylandClipboard {
 public:
  explicit WaylandClipboard(WaylandConnection& connection);
  ~WaylandClipboard();
  WaylandClipboard(const WaylandClipboard&) = delete;
  WaylandClipboard& operator=(const WaylandClipboard&) = delete;

  // Offers the text (code page 1252) with the serial of an input event; serial 0: through
  // data-control. False when the seat has no clipboard, the way is not offered, or the
  // compositor refused.
  bool take(const std::string& textCp1252, std::uint32_t serial);
  // The text can be offered without an input serial (data-control).
  bool takesWithoutSerial() const { return connection_.dataControl() != nullptr && connection_.seat() != nullptr; }
  // The selection is still the program's (no other client took it since).
  bool owns() const { return source_ != nullptr || controlSource_ != nullptr; }
  // After the program's windows are gone: a background process ("zk-clipboard") keeps the
  // connection and serves the text until another client takes the selection or the
  // compositor ends. True when it runs (or there was nothing to keep). The calling process
  // must not use the connection afterwards (WaylandConnection::abandon).
  bool persist();

 private:
  static void offer(void* data, wl_data_device* device, wl_data_offer* offer);
  static void selection(void* data, wl_data_device* device, wl_data_offer* offer);
  static void send(void* data, wl_data_source* source, const char* mimeType, std::int32_t fd);
  static void cancelled(void* data, wl_data_source* source);
  static void controlOffer(void* data, zwlr_data_control_device_v1* device, zwlr_data_control_offer_v1* offer);
  static void controlSelection(void* data, zwlr_data_control_device_v1* device, zwlr_data_control_offer_v1* offer);
  static void controlFinished(void* data, zwlr_data_control_device_v1* device);
  static void controlSend(void* data, zwlr_data_control_source_v1* source, const char* mimeType, std::int32_t fd);
  static void controlCancelled(void* data, zwlr_data_control_source_v1* source);
  bool takeWithSerial(std::uint32_t serial);
  bool takeThroughControl();
  void dropSource();

  WaylandConnection& connection_;
  wl_data_device* device_ = nullptr;
  wl_data_source* source_ = nullptr;
  wl_data_offer* offered_ = nullptr;  // another client's selection, which we never read
  zwlr_data_control_device_v1* controlDevice_ = nullptr;
  zwlr_data_control_source_v1* controlSource_ = nullptr;
  zwlr_data_control_offer_v1* controlOffered_ = nullptr;
  std::string utf8_;
};
