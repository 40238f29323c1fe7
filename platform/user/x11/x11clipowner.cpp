#include "x11clipowner.h"

#include <X11/Xatom.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <iterator>

#include "x11cliptrap.h"

namespace {

using namespace std::chrono_literals;

// How long the server may take to answer the timestamp request.
constexpr auto StampPatience = 2s;
// How long a requestor may take to fetch one chunk of an incremental transfer.
constexpr auto TransferPatience = 5s;
// At most this many incremental transfers at once; more requests for large texts are refused.
constexpr std::size_t MaxTransfers = 16;
// At most this many conversions in one MULTIPLE request; longer lists are refused.
constexpr std::size_t MaxPairs = 64;
// Replies up to this size go in one property; larger ones incrementally.
constexpr std::size_t LargestChunk = 64 * 1024;

ClipboardAtoms internAtoms(Display* display) {
  std::array names{
      "CLIPBOARD", "TARGETS", "TIMESTAMP", "MULTIPLE", "UTF8_STRING", "text/plain;charset=utf-8",
      "STRING",    "TEXT",    "INCR",      "INTEGER",  "ATOM",        "ATOM_PAIR"};
  std::array<Atom, names.size()> atoms{};
  XInternAtoms(display, const_cast<char**>(names.data()), static_cast<int>(names.size()), False,
               atoms.data());
  return ClipboardAtoms{atoms[0], atoms[1], atoms[2], atoms[3], atoms[4],  atoms[5],
                        atoms[6], atoms[7], atoms[8], atoms[9], atoms[10], atoms[11]};
}

int pollTimeout(ClipboardOwner::Clock::duration left) {
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return static_cast<int>(std::clamp<decltype(ms)>(ms, 0, 60'000));
}

Bool isOwnEventPredicate(Display*, XEvent* event, XPointer owner) {
  return reinterpret_cast<const ClipboardOwner*>(owner)->isOwnEvent(*event) ? True : False;
}

}  // namespace

ClipboardOwner::ClipboardOwner(Display* display)
    : display_(display),
      atoms_(internAtoms(display)),
      stampProperty_(XInternAtom(display, "ZENTIK_CLIPBOARD_STAMP", False)) {
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  attributes.override_redirect = True;
  window_ = XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, InputOnly,
                          CopyFromParent, CWEventMask | CWOverrideRedirect, &attributes);
  // Lets a user (and a test) see which process serves the clipboard.
  const long pid = static_cast<long>(getpid());
  XChangeProperty(display, window_, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
  const auto maxRequestBytes = static_cast<std::size_t>(XMaxRequestSize(display)) * 4;
  chunkSize_ = std::min(LargestChunk, maxRequestBytes - 256);
}

ClipboardOwner::~ClipboardOwner() {
  while (!transfers_.empty()) endTransfer(transfers_.size() - 1);
  XDestroyWindow(display_, window_);
  XFlush(display_);
}

Atom ClipboardOwner::atom(const char* name) const { return XInternAtom(display_, name, False); }

std::optional<Time> ClipboardOwner::serverTime() {
  // Appending nothing to a property of our own window changes nothing but makes the
  // server send a PropertyNotify that carries its current time.
  static const unsigned char nothing = 0;
  stamp_.reset();
  XChangeProperty(display_, window_, stampProperty_, atoms_.integer, 8, PropModeAppend, &nothing,
                  0);
  if (!serveUntil([this] { return stamp_.has_value(); }, Clock::now() + StampPatience)) {
    return std::nullopt;
  }
  return stamp_;
}

bool ClipboardOwner::take(const std::string& textCp1252) {
  const std::optional<Time> time = serverTime();
  if (!time) return false;
  textCp1252_ = textCp1252;
  content_ = clipboardContent(textCp1252, *time);
  XSetSelectionOwner(display_, atoms_.clipboard, window_, *time);
  owns_ = XGetSelectionOwner(display_, atoms_.clipboard) == window_;
  return owns_;
}

bool ClipboardOwner::isOwnEvent(const XEvent& event) const {
  switch (event.type) {
    case SelectionRequest:
      return event.xselectionrequest.owner == window_;
    case SelectionClear:
      return event.xselectionclear.window == window_;
    case SelectionNotify:
      return event.xselection.requestor == window_;
    case PropertyNotify:
      return event.xproperty.window == window_ ||
             std::any_of(transfers_.begin(), transfers_.end(), [&](const Transfer& transfer) {
               return transfer.requestor == event.xproperty.window &&
                      transfer.property == event.xproperty.atom;
             });
    default:
      return false;
  }
}

bool ClipboardOwner::handleEvent(const XEvent& event) {
  dropStalledTransfers();
  if (!isOwnEvent(event)) return false;
  switch (event.type) {
    case SelectionRequest:
      answer(event.xselectionrequest);
      break;
    case SelectionClear:
      if (event.xselectionclear.selection == atoms_.clipboard) owns_ = false;
      break;
    case SelectionNotify:
      notify_ = event.xselection;
      break;
    case PropertyNotify:
      if (event.xproperty.window != window_) {
        continueTransfer(event.xproperty);
      } else if (event.xproperty.atom == stampProperty_) {
        stamp_ = event.xproperty.time;
      }
      break;
  }
  return true;
}

const XSelectionEvent* ClipboardOwner::notifyFor(Atom selection) const {
  return notify_ && notify_->selection == selection ? &*notify_ : nullptr;
}

bool ClipboardOwner::serveUntil(const std::function<bool()>& done, Clock::time_point deadline,
                                bool discardOthers, int extraFd) {
  for (;;) {
    XEvent event;
    if (discardOthers) {
      while (XPending(display_) > 0) {
        XNextEvent(display_, &event);
        handleEvent(event);
      }
    } else {
      while (
          XCheckIfEvent(display_, &event, isOwnEventPredicate, reinterpret_cast<XPointer>(this))) {
        handleEvent(event);
      }
    }
    dropStalledTransfers();
    if (done()) return true;
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return false;
    const Clock::time_point wake = std::min(deadline, nextTransferDeadline().value_or(deadline));
    XFlush(display_);
    std::array<pollfd, 2> fds{pollfd{ConnectionNumber(display_), POLLIN, 0},
                              pollfd{extraFd, POLLIN, 0}};
    const nfds_t count = extraFd >= 0 ? 2 : 1;
    if (poll(fds.data(), count, pollTimeout(wake - now)) < 0) continue;
    if (count == 2 && fds[1].revents != 0) return done();
    // Reads what arrived; a connection that is gone ends in Xlib's I/O error handler.
    if (fds[0].revents != 0) XEventsQueued(display_, QueuedAfterReading);
  }
}

void ClipboardOwner::answer(const XSelectionRequestEvent& request) {
  const RequestPlan plan = planRequest(
      atoms_, owns_, content_.ownedSince,
      SelectionRequestFields{request.selection, request.target, request.property, request.time});
  bool served = false;
  if (plan.kind == RequestKind::Single) {
    const std::optional<PropertyValue> value = convertClipboard(atoms_, content_, request.target);
    served = value && writeReply(request.requestor, plan.property, *value);
  } else if (plan.kind == RequestKind::Multiple) {
    served = answerMultiple(request, plan.property);
  }
  notifyRequestor(request, served ? plan.property : None);
}

bool ClipboardOwner::answerMultiple(const XSelectionRequestEvent& request, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  int status = BadImplementation;
  {
    XErrorTrap trap(display_);
    status = XGetWindowProperty(display_, request.requestor, property, 0, MaxPairs * 2, False,
                                AnyPropertyType, &type, &format, &count, &remaining, &data);
    if (trap.failed()) status = BadWindow;
  }
  const bool usable = status == Success && data != nullptr && format == 32 && remaining == 0 &&
                      (type == atoms_.atomPair || type == atoms_.atom);
  std::vector<AtomPair> pairs;
  if (usable) pairs = atomPairs(reinterpret_cast<const long*>(data), count, MaxPairs);
  if (data != nullptr) XFree(data);
  if (!usable) return false;

  const std::vector<std::optional<PropertyValue>> values = convertMultiple(atoms_, content_, pairs);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (!values[i] || !writeReply(request.requestor, pairs[i].property, *values[i])) {
      pairs[i].property = None;
    }
  }
  const std::vector<long> items = atomPairItems(pairs);
  XErrorTrap trap(display_);
  XChangeProperty(display_, request.requestor, property, type, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(items.data()),
                  static_cast<int>(items.size()));
  return !trap.failed();
}

bool ClipboardOwner::writeReply(Window requestor, Atom property, const PropertyValue& value) {
  if (value.format == 8 && value.bytes.size() > chunkSize_) {
    return startTransfer(requestor, property, value);
  }
  XErrorTrap trap(display_);
  if (value.format == 8) {
    XChangeProperty(display_, requestor, property, value.type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value.bytes.data()),
                    static_cast<int>(value.bytes.size()));
  } else {
    XChangeProperty(display_, requestor, property, value.type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value.items.data()),
                    static_cast<int>(value.items.size()));
  }
  return !trap.failed();
}

bool ClipboardOwner::startTransfer(Window requestor, Atom property, const PropertyValue& value) {
  // A requestor asking again for the same property starts over.
  for (std::size_t i = 0; i < transfers_.size(); ++i) {
    if (transfers_[i].requestor == requestor && transfers_[i].property == property) {
      endTransfer(i);
      break;
    }
  }
  if (transfers_.size() >= MaxTransfers) return false;
  const bool watched = std::any_of(savedMasks_.begin(), savedMasks_.end(),
                                   [&](const auto& saved) { return saved.first == requestor; });
  XErrorTrap trap(display_);
  if (!watched) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, requestor, &attributes) == 0 || trap.failed()) {
      return false;
    }
    savedMasks_.emplace_back(requestor, attributes.your_event_mask);
    XSelectInput(display_, requestor, attributes.your_event_mask | PropertyChangeMask);
  }
  const long size = static_cast<long>(value.bytes.size());
  XChangeProperty(display_, requestor, property, atoms_.incr, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&size), 1);
  transfers_.push_back(Transfer{requestor, property, value.type, value.bytes, 0, Clock::now()});
  if (trap.failed()) {
    endTransfer(transfers_.size() - 1);
    return false;
  }
  return true;
}

void ClipboardOwner::continueTransfer(const XPropertyEvent& event) {
  if (event.state != PropertyDelete) return;  // our own writes announced back
  const auto found =
      std::find_if(transfers_.begin(), transfers_.end(), [&](const Transfer& transfer) {
        return transfer.requestor == event.window && transfer.property == event.atom;
      });
  if (found == transfers_.end()) return;
  Transfer& transfer = *found;
  // The requestor took the last chunk; the next one follows, and after the whole text
  // an empty one that ends the transfer.
  const std::size_t chunk = std::min(chunkSize_, transfer.bytes.size() - transfer.sent);
  bool failed = false;
  {
    XErrorTrap trap(display_);
    XChangeProperty(display_, transfer.requestor, transfer.property, transfer.type, 8,
                    PropModeReplace,
                    reinterpret_cast<const unsigned char*>(transfer.bytes.data() + transfer.sent),
                    static_cast<int>(chunk));
    failed = trap.failed();
  }
  if (failed || chunk == 0) {
    endTransfer(static_cast<std::size_t>(std::distance(transfers_.begin(), found)));
    return;
  }
  transfer.sent += chunk;
  transfer.lastProgress = Clock::now();
}

void ClipboardOwner::endTransfer(std::size_t index) {
  const Window requestor = transfers_[index].requestor;
  transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(index));
  const bool stillWatched =
      std::any_of(transfers_.begin(), transfers_.end(),
                  [&](const Transfer& transfer) { return transfer.requestor == requestor; });
  if (stillWatched) return;
  const auto saved = std::find_if(savedMasks_.begin(), savedMasks_.end(),
                                  [&](const auto& entry) { return entry.first == requestor; });
  if (saved == savedMasks_.end()) return;
  if ((saved->second & PropertyChangeMask) == 0) {
    XErrorTrap trap(display_);
    XSelectInput(display_, requestor, saved->second);
  }
  savedMasks_.erase(saved);
}

void ClipboardOwner::dropStalledTransfers() {
  const Clock::time_point now = Clock::now();
  for (std::size_t i = transfers_.size(); i-- > 0;) {
    if (now - transfers_[i].lastProgress > TransferPatience) endTransfer(i);
  }
}

std::optional<ClipboardOwner::Clock::time_point> ClipboardOwner::nextTransferDeadline() const {
  std::optional<Clock::time_point> next;
  for (const Transfer& transfer : transfers_) {
    const Clock::time_point due = transfer.lastProgress + TransferPatience;
    if (!next || due < *next) next = due;
  }
  return next;
}

void ClipboardOwner::notifyRequestor(const XSelectionRequestEvent& request, Atom property) {
  XEvent event{};
  event.xselection.type = SelectionNotify;
  event.xselection.display = display_;
  event.xselection.requestor = request.requestor;
  event.xselection.selection = request.selection;
  event.xselection.target = request.target;
  event.xselection.property = property;
  event.xselection.time = request.time;
  XErrorTrap trap(display_);
  XSendEvent(display_, request.requestor, False, NoEventMask, &event);
}
