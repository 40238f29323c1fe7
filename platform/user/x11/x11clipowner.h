// The owner of the CLIPBOARD selection on one X connection: takes the selection with a
// server timestamp and serves every request for it, large texts incrementally. Requests
// are answered at once or refused; nothing here waits for a requestor, and an incremental
// transfer that stalls is dropped after a while.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "x11clipreply.h"

class ClipboardOwner {
 public:
  using Clock = std::chrono::steady_clock;

  // Makes a hidden window on display to own the selection; the display stays the caller's.
  explicit ClipboardOwner(Display* display);
  ~ClipboardOwner();
  ClipboardOwner(const ClipboardOwner&) = delete;
  ClipboardOwner& operator=(const ClipboardOwner&) = delete;

  bool take(const std::string& textCp1252);
  bool handleEvent(const XEvent& event);
  // Whether handleEvent would take the event (it changes nothing).
  bool isOwnEvent(const XEvent& event) const;
  bool owns() const { return owns_; }
  // Whether incremental transfers are still under way.
  bool transferring() const { return !transfers_.empty(); }

  // The current server time; nothing when the server does not answer within the bound.
  std::optional<Time> serverTime();

  // Serves this owner's events until done() holds or the deadline passes; true when
  // done() held. Other events stay queued for the program, unless discardOthers (a
  // connection of this owner alone). With extraFd >= 0, also returns when that
  // descriptor becomes readable or hangs up.
  bool serveUntil(const std::function<bool()>& done, Clock::time_point deadline,
                  bool discardOthers = false, int extraFd = -1);

  // The last SelectionNotify this owner's window received for selection, cleared by
  // forgetNotify (answers to conversions the owner asked for itself).
  const XSelectionEvent* notifyFor(Atom selection) const;
  void forgetNotify() { notify_.reset(); }

  Display* display() const { return display_; }
  Window window() const { return window_; }
  const ClipboardAtoms& atoms() const { return atoms_; }
  Atom atom(const char* name) const;
  const std::string& textCp1252() const { return textCp1252_; }

 private:
  struct Transfer {
    Window requestor = None;
    Atom property = None;
    Atom type = None;
    std::string bytes;
    std::size_t sent = 0;
    Clock::time_point lastProgress;
  };

  void answer(const XSelectionRequestEvent& request);
  bool answerMultiple(const XSelectionRequestEvent& request, Atom property);
  // Writes a reply to the requestor's property, or starts an incremental transfer for a
  // large one; false when the requestor's window could not take it.
  bool writeReply(Window requestor, Atom property, const PropertyValue& value);
  bool startTransfer(Window requestor, Atom property, const PropertyValue& value);
  void continueTransfer(const XPropertyEvent& event);
  void endTransfer(std::size_t index);
  void dropStalledTransfers();
  std::optional<Clock::time_point> nextTransferDeadline() const;
  void notifyRequestor(const XSelectionRequestEvent& request, Atom property);

  Display* display_;
  Window window_;
  ClipboardAtoms atoms_;
  Atom stampProperty_;
  std::size_t chunkSize_;
  std::string textCp1252_;
  ClipboardContent content_;
  bool owns_ = false;
  std::optional<Time> stamp_;
  std::optional<XSelectionEvent> notify_;
  std::vector<Transfer> transfers_;
  // The event mask this client had on a requestor's window before a transfer added
  // PropertyChangeMask, restored when the window's last transfer ends.
  std::vector<std::pair<Window, long>> savedMasks_;
};
