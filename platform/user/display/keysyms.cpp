/*
 * Maps an X keysym to the Windows virtual-key code a Windows program expects for that key.
 * Contiguous ranges (letters, digits, F1 to F12, keypad digits) are computed arithmetically first.
 * After that, the Named table is searched, then Shared. Named maps navigation, modifier and keypad
 * keys, and gives US and German punctuation keysyms the code of the key position they occupy.
 * Shared holds keysyms whose code does not depend on layout.
 */
#include "layer/keysyms.h"

#include "win32/keys.h"

#include <X11/keysym.h>

#include <utility>

namespace {

// Keys outside the letter, digit, function-key and keypad-digit ranges.
constexpr std::pair<std::uint32_t, UINT> Named[] = {
    {XK_BackSpace, VK_BACK},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN},
    {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},
    {XK_KP_Space, VK_SPACE},
    {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},
    {XK_Meta_L, VK_MENU},
    {XK_Meta_R, VK_MENU},
    {XK_Pause, VK_PAUSE},
    {XK_Caps_Lock, VK_CAPITAL},
    {XK_Prior, VK_PRIOR},
    {XK_KP_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},
    {XK_KP_Next, VK_NEXT},
    {XK_End, VK_END},
    {XK_KP_End, VK_END},
    {XK_Home, VK_HOME},
    {XK_KP_Home, VK_HOME},
    {XK_Left, VK_LEFT},
    {XK_KP_Left, VK_LEFT},
    {XK_Up, VK_UP},
    {XK_KP_Up, VK_UP},
    {XK_Right, VK_RIGHT},
    {XK_KP_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},
    {XK_KP_Down, VK_DOWN},
    {XK_Insert, VK_INSERT},
    {XK_KP_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE},
    {XK_KP_Delete, VK_DELETE},
    {XK_KP_Multiply, VK_MULTIPLY},
    {XK_KP_Add, VK_ADD},
    {XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Decimal, VK_DECIMAL},
    {XK_KP_Separator, VK_DECIMAL},
    {XK_KP_Divide, VK_DIVIDE},
    // US layout punctuation.
    {XK_semicolon, VK_OEM_1},
    {XK_slash, VK_OEM_2},
    {XK_grave, VK_OEM_3},
    {XK_bracketleft, VK_OEM_4},
    {XK_backslash, VK_OEM_5},
    {XK_bracketright, VK_OEM_6},
    {XK_apostrophe, VK_OEM_7},
    {XK_equal, VK_OEM_PLUS},
    // German layout: the keys in the places of the US ones above.
    {XK_udiaeresis, VK_OEM_1},
    {XK_numbersign, VK_OEM_2},
    {XK_odiaeresis, VK_OEM_3},
    {XK_ssharp, VK_OEM_4},
    {XK_dead_circumflex, VK_OEM_5},
    {XK_dead_acute, VK_OEM_6},
    {XK_adiaeresis, VK_OEM_7},
    {XK_less, VK_OEM_102},
};

// Keys whose code is the same on every layout that has them.
constexpr std::pair<std::uint32_t, UINT> Shared[] = {
    {XK_plus, VK_OEM_PLUS},     {XK_comma, VK_OEM_COMMA},   {XK_minus, VK_OEM_MINUS},
    {XK_period, VK_OEM_PERIOD}, {XK_asciicircum, VK_OEM_5},
};

}  // namespace

UINT virtualKeyOfKeysym(std::uint32_t keysym) {
  // Lower-case letters give the same key as upper-case ones. For example, XK_c is XK_a + 2, giving
  // 'A' + 2 = 'C'.
  if (keysym >= XK_a && keysym <= XK_z) return static_cast<UINT>('A' + (keysym - XK_a));
  // Upper-case letter and digit keysyms equal their ASCII codes, which are also their Windows key
  // codes, so they pass through unchanged.
  if (keysym >= XK_A && keysym <= XK_Z) return static_cast<UINT>(keysym);
  if (keysym >= XK_0 && keysym <= XK_9) return static_cast<UINT>(keysym);
  // Only F1 to F12 are mapped here. For example, XK_F3 gives VK_F1 + 2.
  if (keysym >= XK_F1 && keysym <= XK_F12) return static_cast<UINT>(VK_F1 + (keysym - XK_F1));
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) {
    return static_cast<UINT>(VK_NUMPAD0 + (keysym - XK_KP_0));
  }
  // The search is linear, and the first matching entry wins.
  for (const auto& [symbol, key] : Named) {
    if (symbol == keysym) return key;
  }
  for (const auto& [symbol, key] : Shared) {
    if (symbol == keysym) return key;
  }
  // 0 is returned for a keysym found in neither the ranges nor the tables.
  return 0;
}
