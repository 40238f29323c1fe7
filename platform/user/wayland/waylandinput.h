// The seat's keyboard and pointer as the layer's raw input. Keys go through xkbcommon with
// the compositor's keymap; the virtual keys and characters are those of the X display for
// the same key (one table, layer/keysyms.h). Keys repeat at the rate and after the delay the
// compositor gives, as a held key repeats on X.
#pragma once

#include "layer/displaybackend.h"
#include "waylandconnection.h"

#include <chrono>
#include <deque>
#include <functional>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

class WaylandInput {
 public:
  // The window a surface shows and its content's place on the layer's screen; null hwnd
  // for a surface that is not the program's.
  struct Target {
    HWND hwnd = nullptr;
    POINT origin{};
  };
  using Lookup = std::function<Target(wl_surface*)>;

  WaylandInput(WaylandConnection& connection, std::deque<InputEvent>& queue, Lookup lookup);
  ~WaylandInput();
  WaylandInput(const WaylandInput&) = delete;
  WaylandInput& operator=(const WaylandInput&) = delete;

  // The serial of the latest key or button event, or keyboard entry: what setting the
  // selection needs. 0 before any.
  std::uint32_t lastSerial() const { return lastSerial_; }
  // The program's surface with the keyboard focus; null when none has it.
  wl_surface* focus() const { return focus_; }
  // The compositor's clock in milliseconds, at the latest event.
  DWORD time() const { return time_; }
  // Milliseconds until a held key repeats; -1 when none is held.
  int msUntilRepeat() const;
  // Queues the repeats that are due.
  void repeatDue();
  // The surface is gone: nothing is reported for it any more.
  void forget(wl_surface* surface);

 private:
  using Clock = std::chrono::steady_clock;

  static void capabilities(void* data, wl_seat* seat, std::uint32_t caps);
  static void seatName(void* data, wl_seat* seat, const char* name);
  static void keymap(void* data, wl_keyboard* keyboard, std::uint32_t format, int fd,
                     std::uint32_t size);
  static void keyboardEnter(void* data, wl_keyboard* keyboard, std::uint32_t serial,
                            wl_surface* surface, wl_array* keys);
  static void keyboardLeave(void* data, wl_keyboard* keyboard, std::uint32_t serial,
                            wl_surface* surface);
  static void key(void* data, wl_keyboard* keyboard, std::uint32_t serial, std::uint32_t time,
                  std::uint32_t key, std::uint32_t state);
  static void modifiers(void* data, wl_keyboard* keyboard, std::uint32_t serial,
                        std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                        std::uint32_t group);
  static void repeatInfo(void* data, wl_keyboard* keyboard, std::int32_t rate, std::int32_t delay);
  static void pointerEnter(void* data, wl_pointer* pointer, std::uint32_t serial,
                           wl_surface* surface, wl_fixed_t x, wl_fixed_t y);
  static void pointerLeave(void* data, wl_pointer* pointer, std::uint32_t serial,
                           wl_surface* surface);
  static void motion(void* data, wl_pointer* pointer, std::uint32_t time, wl_fixed_t x, wl_fixed_t y);
  static void button(void* data, wl_pointer* pointer, std::uint32_t serial, std::uint32_t time,
                     std::uint32_t button, std::uint32_t state);

  void keyEvent(std::uint32_t keycode, bool down);
  void pointerAt(wl_fixed_t x, wl_fixed_t y);
  void stopRepeat() { repeatKey_ = 0; }

  WaylandConnection& connection_;
  std::deque<InputEvent>& queue_;
  Lookup lookup_;
  wl_keyboard* keyboard_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  wl_surface* focus_ = nullptr;
  wl_surface* pointerSurface_ = nullptr;
  POINT lastPoint_{};  // the pointer on the layer's screen
  std::uint32_t lastSerial_ = 0;
  DWORD time_ = 0;
  int repeatRate_ = 25;  // per second; 0: keys do not repeat
  int repeatDelay_ = 600;
  std::uint32_t repeatKey_ = 0;  // the xkb keycode held down; 0 none
  Clock::time_point repeatAt_{};
};
