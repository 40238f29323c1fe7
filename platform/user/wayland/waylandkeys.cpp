#include "waylandkeys.h"

#include "layer/cp1252.h"
#include "layer/keysyms.h"

#include <xkbcommon/xkbcommon.h>

#include <string>

namespace {

bool isKeypad(xkb_keysym_t keysym) { return keysym >= XKB_KEY_KP_Space && keysym <= XKB_KEY_KP_Equal; }

// The key's symbol at the first level of a layout; XKB_KEY_NoSymbol when it has none.
xkb_keysym_t baseSymbol(xkb_keymap* keymap, xkb_keycode_t code, xkb_layout_index_t layout) {
  const xkb_keysym_t* symbols = nullptr;
  const int count = xkb_keymap_key_get_syms_by_level(keymap, code, layout, 0, &symbols);
  return count > 0 ? symbols[0] : XKB_KEY_NoSymbol;
}

// What the key types in code page 1252; 0 for nothing or what the code page lacks.
char typedCharacter(xkb_state* state, xkb_keycode_t code) {
  char utf8[8] = {};
  xkb_state_key_get_utf8(state, code, utf8, sizeof utf8);
  std::string cp1252;
  if (utf8[0] == 0 || !cp1252FromUtf8Exact(utf8, cp1252) || cp1252.size() != 1) return 0;
  return cp1252[0];
}

}  // namespace

KeyMeaning keyMeaning(xkb_state* state, std::uint32_t keycode, bool down) {
  xkb_keymap* keymap = xkb_state_get_keymap(state);
  const xkb_keysym_t chosen = xkb_state_key_get_one_sym(state, keycode);
  const xkb_layout_index_t layout = xkb_state_key_get_layout(state, keycode);
  xkb_keysym_t symbol = isKeypad(chosen) ? chosen : baseSymbol(keymap, keycode, layout);
  if (symbol == XKB_KEY_NoSymbol) symbol = chosen;
  const xkb_keysym_t latin = baseSymbol(keymap, keycode, 0);
  KeyMeaning meaning;
  if (down) meaning.character = typedCharacter(state, keycode);
  const bool latinLetter =
      (latin >= XKB_KEY_a && latin <= XKB_KEY_z) || (latin >= XKB_KEY_0 && latin <= XKB_KEY_9);
  const bool alt =
      xkb_state_mod_name_is_active(state, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0;
  if (down && alt && latinLetter && (meaning.character == 0 || (meaning.character & 0x80) != 0)) {
    meaning.character = static_cast<char>(latin);
  }
  meaning.virtualKey = virtualKeyOfKeysym(symbol);
  if (meaning.virtualKey == 0) meaning.virtualKey = virtualKeyOfKeysym(latin);
  return meaning;
}
