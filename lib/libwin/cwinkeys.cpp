#include "libwin/cwinkeys.h"

#include "win32/keys.h"

namespace {

struct KeyEntry {
  UINT virtualKey;
  std::uint32_t code;
};

// The keys that are not in a run of consecutive virtual key codes.
constexpr KeyEntry singleKeys[] = {
    {VK_BACK, KEY_BACK},
    {VK_END, KEY_END},
    {VK_HOME, KEY_HOME},
    {VK_UP, KEY_UP},
    {VK_DOWN, KEY_DOWN},
    {VK_LEFT, KEY_LEFT},
    {VK_RIGHT, KEY_RIGHT},
    {VK_PRIOR, KEY_PAGEUP},
    {VK_NEXT, KEY_PAGEDOWN},
    {VK_ADD, KEY_ADD},
    {VK_SUBTRACT, KEY_SUBTRACT},
    {VK_RETURN, KEY_RETURN},
    {VK_INSERT, KEY_INSERT},
    {VK_DELETE, KEY_DELETE},
    {VK_CONTROL, KEY_CONTROL},
    {VK_SHIFT, KEY_SHIFT},
    {VK_ESCAPE, KEY_ESCAPE},
    {VK_SPACE, KEY_SPACE},
    {VK_TAB, KEY_TAB},
    {VK_MENU, KEY_ALT},
    {VK_OEM_5, 33},
    {VK_OEM_PLUS, 34},
    {VK_OEM_COMMA, 35},
    {VK_OEM_PERIOD, 36},
    {VK_OEM_MINUS, 37},
    {VK_OEM_2, 38},
    {VK_OEM_102, 39},
    {VK_OEM_6, 40},
    {VK_OEM_7, 77},
    {VK_OEM_3, 78},
    {VK_OEM_1, 79},
    {VK_OEM_4, 80},
};

}  // namespace

std::uint32_t winKeyCode(UINT virtualKey) {
  if (virtualKey >= VK_F1 && virtualKey <= VK_F12) return KEY_F1 + (virtualKey - VK_F1);
  if (virtualKey >= '0' && virtualKey <= '9') return KEY_DIGIT_0 + (virtualKey - '0');
  if (virtualKey >= 'A' && virtualKey <= 'Z') return KEY_LETTER_A + (virtualKey - 'A');
  for (const KeyEntry& entry : singleKeys) {
    if (entry.virtualKey == virtualKey) return entry.code;
  }
  return KEY_NONE;
}
