// Keys of a Wayland keyboard (xkb keymaps as compositors send them) mean what the same keys
// mean on X: virtual key from the active layout's unshifted symbol, code page 1252
// character, keypad by NumLock, Latin mnemonics with Alt on any layout.
#include "wayland/waylandkeys.h"
#include "win32/keys.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon.h>

#include <initializer_list>
#include <memory>

namespace {

constexpr std::uint32_t Xkb = 8;  // xkb's key codes are the kernel's plus 8

class Keyboard {
 public:
  explicit Keyboard(const char* layouts) : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
    const xkb_rule_names names{"evdev", "pc105", layouts, "", ""};
    keymap_ = xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap_ != nullptr) state_ = xkb_state_new(keymap_);
  }
  ~Keyboard() {
    if (state_ != nullptr) xkb_state_unref(state_);
    if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
  }
  bool ready() const { return state_ != nullptr; }
  // Holds the keys down (modifiers); a lock key is pressed and released (toggles).
  void hold(std::initializer_list<int> keys) {
    for (int key : keys) xkb_state_update_key(state_, key + Xkb, XKB_KEY_DOWN);
  }
  void toggle(int key) {
    xkb_state_update_key(state_, key + Xkb, XKB_KEY_DOWN);
    xkb_state_update_key(state_, key + Xkb, XKB_KEY_UP);
  }
  void useLayout(xkb_layout_index_t layout) { xkb_state_update_mask(state_, 0, 0, 0, 0, 0, layout); }
  KeyMeaning press(int key) { return keyMeaning(state_, key + Xkb, true); }
  KeyMeaning release(int key) { return keyMeaning(state_, key + Xkb, false); }

 private:
  xkb_context* context_;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
};

#define NEED_LAYOUT(keyboard) \
  if (!(keyboard).ready()) GTEST_SKIP() << "the xkb layouts are not installed (xkb-data)"

TEST(WaylandKeys, GermanLayoutKeysAreNamedAsWindowsNamesThem) {
  struct Case {
    int key;
    UINT virtualKey;
    char character;
  };
  const Case cases[] = {
      {KEY_Y, 'Z', 'z'},                      // the German layout swaps Y and Z
      {KEY_Z, 'Y', 'y'},
      {KEY_APOSTROPHE, VK_OEM_7, '\xE4'},     // ä
      {KEY_SEMICOLON, VK_OEM_3, '\xF6'},      // ö
      {KEY_MINUS, VK_OEM_4, '\xDF'},          // ß
      {KEY_SPACE, VK_SPACE, ' '},
      {KEY_ENTER, VK_RETURN, '\r'},
      {KEY_ESC, VK_ESCAPE, '\x1B'},
      {KEY_F5, VK_F5, 0},
  };
  Keyboard keyboard("de");
  NEED_LAYOUT(keyboard);
  for (const Case& c : cases) {
    const KeyMeaning meaning = keyboard.press(c.key);
    EXPECT_EQ(meaning.virtualKey, c.virtualKey) << "key " << c.key;
    EXPECT_EQ(meaning.character, c.character) << "key " << c.key;
    EXPECT_EQ(keyboard.release(c.key).character, 0) << "a release types nothing";
  }
}

TEST(WaylandKeys, ShiftChangesTheCharacterNotTheKey) {
  Keyboard keyboard("de");
  NEED_LAYOUT(keyboard);
  keyboard.hold({KEY_LEFTSHIFT});
  const KeyMeaning a = keyboard.press(KEY_A);
  EXPECT_EQ(a.virtualKey, 'A');
  EXPECT_EQ(a.character, 'A');
  const KeyMeaning seven = keyboard.press(KEY_7);  // "/" on the German layout
  EXPECT_EQ(seven.virtualKey, '7');
  EXPECT_EQ(seven.character, '/');
}

TEST(WaylandKeys, TheKeypadFollowsNumLock) {
  Keyboard keyboard("de");
  NEED_LAYOUT(keyboard);
  EXPECT_EQ(keyboard.press(KEY_KP1).virtualKey, VK_END);
  keyboard.toggle(KEY_NUMLOCK);
  const KeyMeaning one = keyboard.press(KEY_KP1);
  EXPECT_EQ(one.virtualKey, VK_NUMPAD0 + 1);
  EXPECT_EQ(one.character, '1');
}

TEST(WaylandKeys, CyrillicLayoutKeepsLatinKeysAndMnemonics) {
  Keyboard keyboard("us,ru");
  NEED_LAYOUT(keyboard);
  keyboard.useLayout(1);
  const KeyMeaning plain = keyboard.press(KEY_O);
  EXPECT_EQ(plain.virtualKey, 'O');
  EXPECT_EQ(plain.character, 0) << "a Cyrillic letter is not in code page 1252";
  keyboard.hold({KEY_LEFTALT});
  EXPECT_EQ(keyboard.press(KEY_O).character, 'o') << "Alt+O reaches the mnemonic";
}

}  // namespace
