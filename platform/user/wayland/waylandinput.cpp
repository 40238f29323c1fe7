/*
 * Turns the seat's keyboard and pointer events into the layer's InputEvents, pushed on the queue
 * the display shares with it. The seat's capabilities bind a keyboard and a pointer; the keymap
 * event builds the xkb state that the modifiers event keeps current and that key and repeat events
 * are read through. Surfaces are matched to windows through the lookup, and events for a surface
 * no window shows are dropped. The display's loop waits at most msUntilRepeat and then calls
 * repeatDue; lastSerial_ and focus_ are what the clipboard asks for.
 */
#include "waylandinput.h"

#include "waylandkeys.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <cmath>

namespace {

// Wayland's key codes are the kernel's; xkb's are 8 more, as X numbers them.
constexpr std::uint32_t XkbOffset = 8;

// Wheel and frame events are not reported, yet each slot of the listener still gets a function to
// be called.
void ignoreAxis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
void ignoreFrame(void*, wl_pointer*) {}
void ignoreAxisSource(void*, wl_pointer*, std::uint32_t) {}
void ignoreAxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void ignoreAxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}

}  // namespace

// context_ can be null when xkb cannot make one; then every keymap is refused and no key is ever
// reported.
WaylandInput::WaylandInput(WaylandConnection& connection, std::deque<InputEvent>& queue,
                           Lookup lookup)
    : connection_(connection), queue_(queue), lookup_(std::move(lookup)),
      context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
  // Without a seat no listener is added and the input stays silent for good.
  if (connection.seat() == nullptr) return;
  // Static, as the listener must outlive this call for as long as the seat sends events.
  static const wl_seat_listener seatListener = {capabilities, seatName};
  wl_seat_add_listener(connection.seat(), &seatListener, this);
}

WaylandInput::~WaylandInput() {
  // The seat outlives the input (a clipboard keeper still holds the connection): its
  // events find nobody from now on.
  if (connection_.seat() != nullptr) wl_seat_set_user_data(connection_.seat(), nullptr);
  if (keyboard_ != nullptr) wl_keyboard_release(keyboard_);
  if (pointer_ != nullptr) wl_pointer_release(pointer_);
  if (state_ != nullptr) xkb_state_unref(state_);
  if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
  if (context_ != nullptr) xkb_context_unref(context_);
}

void WaylandInput::capabilities(void* data, wl_seat* seat, std::uint32_t caps) {
  auto* self = static_cast<WaylandInput*>(data);
  // Null once the destructor has cleared the seat's user data.
  if (self == nullptr) return;
  // A repeated capabilities event with the same bits binds nothing twice, as only a null proxy is
  // replaced.
  if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) != 0 && self->keyboard_ == nullptr) {
    self->keyboard_ = wl_seat_get_keyboard(seat);
    static const wl_keyboard_listener keyboardListener = {keymap, keyboardEnter, keyboardLeave,
                                                          key,    modifiers,     repeatInfo};
    wl_keyboard_add_listener(self->keyboard_, &keyboardListener, self);
  }
  if ((caps & WL_SEAT_CAPABILITY_POINTER) != 0 && self->pointer_ == nullptr) {
    self->pointer_ = wl_seat_get_pointer(seat);
    static const wl_pointer_listener pointerListener = {
        pointerEnter, pointerLeave,     motion,         button,            ignoreAxis,
        ignoreFrame,  ignoreAxisSource, ignoreAxisStop, ignoreAxisDiscrete};
    wl_pointer_add_listener(self->pointer_, &pointerListener, self);
  }
  // A device that goes (a virtual keyboard that ends) ends what it was doing.
  if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) == 0 && self->keyboard_ != nullptr) {
    wl_keyboard_release(self->keyboard_);
    self->keyboard_ = nullptr;
    // No leave will come from a released keyboard, so the focus and any held key go here.
    self->focus_ = nullptr;
    self->stopRepeat();
  }
  if ((caps & WL_SEAT_CAPABILITY_POINTER) == 0 && self->pointer_ != nullptr) {
    wl_pointer_release(self->pointer_);
    self->pointer_ = nullptr;
    self->pointerSurface_ = nullptr;
  }
}

void WaylandInput::seatName(void*, wl_seat*, const char*) {}

void WaylandInput::keymap(void* data, wl_keyboard* /*keyboard*/, std::uint32_t format, int fd,
                          std::uint32_t size) {
  auto* self = static_cast<WaylandInput*>(data);
  // The fd is the client's to close on every path, the refused one included.
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || self->context_ == nullptr) {
    close(fd);
    return;
  }
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (text == MAP_FAILED) return;
  // The size counts the text's closing NUL, which xkb is not given.
  xkb_keymap* keymap = xkb_keymap_new_from_buffer(self->context_, static_cast<const char*>(text),
                                                  size - 1, XKB_KEYMAP_FORMAT_TEXT_V1,
                                                  XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  if (keymap == nullptr) return;
  // The old keymap and state stay until a new keymap compiles; a fresh state starts with no
  // modifiers until the next modifiers event.
  if (self->state_ != nullptr) xkb_state_unref(self->state_);
  if (self->keymap_ != nullptr) xkb_keymap_unref(self->keymap_);
  self->keymap_ = keymap;
  self->state_ = xkb_state_new(keymap);
}

// The compositor gave a surface the keyboard: the layer makes its window the active one.
void WaylandInput::keyboardEnter(void* data, wl_keyboard* /*keyboard*/, std::uint32_t serial,
                                 wl_surface* surface, wl_array* /*keys*/) {
  auto* self = static_cast<WaylandInput*>(data);
  self->focus_ = surface;  // also a surface of no window's (the clipboard's short-lived one)
  // The entry's serial is one the selection may be set with.
  self->lastSerial_ = serial;
  const Target target = self->lookup_(surface);
  // The clipboard's short-lived surface gets the focus but no Activate.
  if (target.hwnd == nullptr) return;
  InputEvent activate;
  activate.kind = InputEvent::Kind::Activate;
  activate.window = target.hwnd;
  self->queue_.push_back(activate);
}

void WaylandInput::keyboardLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface) {
  auto* self = static_cast<WaylandInput*>(data);
  if (self->focus_ == surface) self->focus_ = nullptr;
  self->stopRepeat();
}

void WaylandInput::key(void* data, wl_keyboard* /*keyboard*/, std::uint32_t serial,
                       std::uint32_t time, std::uint32_t key, std::uint32_t state) {
  auto* self = static_cast<WaylandInput*>(data);
  self->lastSerial_ = serial;
  self->time_ = time;
  const bool down = state == WL_KEYBOARD_KEY_STATE_PRESSED;
  // For example the kernel's KEY_A, 30, is xkb keycode 38.
  const std::uint32_t code = key + XkbOffset;
  self->keyEvent(code, down);
  // A new press of a repeating key takes the repeat over from any key held before.
  if (down && self->keymap_ != nullptr && xkb_keymap_key_repeats(self->keymap_, code) &&
      self->repeatRate_ > 0) {
    self->repeatKey_ = code;
    // The first repeat comes after the delay (600 ms until the compositor says otherwise), the
    // later ones at the rate.
    self->repeatAt_ = Clock::now() + std::chrono::milliseconds(self->repeatDelay_);
  } else if (!down && code == self->repeatKey_) {
    self->stopRepeat();
  }
}

// The meaning is the X display's for the same key (waylandkeys).
void WaylandInput::keyEvent(std::uint32_t code, bool down) {
  // Also drops repeats once the focus has gone to a surface no window shows.
  if (state_ == nullptr || lookup_(focus_).hwnd == nullptr) return;
  const KeyMeaning meaning = keyMeaning(state_, code, down);
  // A key with no virtual key (0) reports nothing, neither down nor up.
  if (meaning.virtualKey == 0) return;
  InputEvent event;
  event.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
  event.key = meaning.virtualKey;
  event.character = meaning.character;
  queue_.push_back(event);
}

void WaylandInput::modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed,
                             std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
  auto* self = static_cast<WaylandInput*>(data);
  // The compositor's group goes in as the locked layout; depressed and latched layouts as 0.
  if (self->state_ != nullptr) xkb_state_update_mask(self->state_, depressed, latched, locked, 0, 0, group);
}

void WaylandInput::repeatInfo(void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay) {
  auto* self = static_cast<WaylandInput*>(data);
  // Negative values count as 0; a rate of 0 ends a repeat under way.
  self->repeatRate_ = std::max(0, rate);
  self->repeatDelay_ = std::max(0, delay);
  if (self->repeatRate_ == 0) self->stopRepeat();
}

int WaylandInput::msUntilRepeat() const {
  // -1 lets poll wait without limit; a due repeat gives 0, so poll returns at once.
  if (repeatKey_ == 0) return -1;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(repeatAt_ - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

void WaylandInput::repeatDue() {
  // A rate of 25 gives 40 ms; max keeps a rate of 0 from dividing by zero.
  const auto interval = std::chrono::milliseconds(1000 / std::max(1, repeatRate_));
  const auto now = Clock::now();
  // A loop that was busy for long catches up with one repeat, not a burst.
  if (repeatKey_ == 0 || now < repeatAt_) return;
  keyEvent(repeatKey_, true);
  // No compositor event carries the repeat's time, so the clock is moved on by one interval.
  time_ += static_cast<DWORD>(interval.count());
  // Counted from now, not from repeatAt_, so a late loop gets a single repeat.
  repeatAt_ = now + interval;
}

void WaylandInput::forget(wl_surface* surface) {
  // Leaving the focus on a gone surface would keep lastSerial's user and the repeat aimed at it.
  if (focus_ == surface) {
    focus_ = nullptr;
    stopRepeat();
  }
  if (pointerSurface_ == surface) pointerSurface_ = nullptr;
}

// Floors the fixed-point position: x 10.75 in a window whose content starts at 100 gives 110, and
// -0.5 gives -1.
void WaylandInput::pointerAt(wl_fixed_t x, wl_fixed_t y) {
  const Target target = lookup_(pointerSurface_);
  if (target.hwnd == nullptr) return;
  InputEvent event;
  event.kind = InputEvent::Kind::Motion;
  event.point = POINT{target.origin.x + static_cast<LONG>(std::floor(wl_fixed_to_double(x))),
                      target.origin.y + static_cast<LONG>(std::floor(wl_fixed_to_double(y)))};
  // Kept for buttons, whose events carry no position.
  lastPoint_ = event.point;
  queue_.push_back(event);
}

void WaylandInput::pointerEnter(void* data, wl_pointer*, std::uint32_t, wl_surface* surface,
                                wl_fixed_t x, wl_fixed_t y) {
  auto* self = static_cast<WaylandInput*>(data);
  // Set before pointerAt, which looks this surface up.
  self->pointerSurface_ = surface;
  self->pointerAt(x, y);
}

void WaylandInput::pointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface* surface) {
  auto* self = static_cast<WaylandInput*>(data);
  if (self->pointerSurface_ != surface) return;
  self->pointerSurface_ = nullptr;
  // The Leave names no window; none is queued for a surface no window shows.
  if (self->lookup_(surface).hwnd == nullptr) return;
  InputEvent leave;
  leave.kind = InputEvent::Kind::Leave;
  self->queue_.push_back(leave);
}

void WaylandInput::motion(void* data, wl_pointer*, std::uint32_t time, wl_fixed_t x, wl_fixed_t y) {
  auto* self = static_cast<WaylandInput*>(data);
  self->time_ = time;
  self->pointerAt(x, y);
}

void WaylandInput::button(void* data, wl_pointer*, std::uint32_t serial, std::uint32_t time,
                          std::uint32_t button, std::uint32_t state) {
  auto* self = static_cast<WaylandInput*>(data);
  self->time_ = time;
  self->lastSerial_ = serial;
  // The serial is kept even over a foreign surface, as a selection may still be set with it.
  if (self->lookup_(self->pointerSurface_).hwnd == nullptr) return;
  int index = -1;
  // Left, right and middle become 0, 1 and 2; any other button is dropped.
  switch (button) {
    case BTN_LEFT:
      index = 0;
      break;
    case BTN_RIGHT:
      index = 1;
      break;
    case BTN_MIDDLE:
      index = 2;
      break;
    default:
      return;
  }
  InputEvent event;
  // Every state but pressed counts as a release.
  event.kind = state == WL_POINTER_BUTTON_STATE_PRESSED ? InputEvent::Kind::ButtonDown
                                                          : InputEvent::Kind::ButtonUp;
  event.button = index;
  event.point = self->lastPoint_;
  self->queue_.push_back(event);
}
