// The framework's key codes, which keyDown and keyUp receive instead of the Win32 virtual
// key codes. Every key without a code here is 0.
#pragma once

#include <cstdint>

#include "win32/types.h"

enum WinKey : std::uint32_t {
  KEY_NONE = 0,
  KEY_F1 = 1,  // F1 to F12 are 1 to 12
  KEY_F5 = 5,
  KEY_F12 = 12,
  KEY_BACK = 13,
  KEY_END = 14,
  KEY_HOME = 15,
  KEY_UP = 16,
  KEY_DOWN = 17,
  KEY_LEFT = 18,
  KEY_RIGHT = 19,
  KEY_PAGEUP = 20,
  KEY_PAGEDOWN = 21,
  KEY_ADD = 22,
  KEY_SUBTRACT = 23,
  KEY_RETURN = 24,
  KEY_INSERT = 25,
  KEY_DELETE = 26,
  KEY_CONTROL = 27,
  KEY_SHIFT = 28,
  KEY_ESCAPE = 29,
  KEY_SPACE = 30,
  KEY_TAB = 31,
  KEY_ALT = 32,
  KEY_OEM_5 = 33,     // then OEM_PLUS, OEM_COMMA, OEM_PERIOD, OEM_MINUS, OEM_2, OEM_102, OEM_6
  KEY_DIGIT_0 = 41,   // digits 0 to 9 are 41 to 50
  KEY_LETTER_A = 51,  // letters A to Z are 51 to 76
  KEY_OEM_7 = 77,     // then OEM_3, OEM_1, OEM_4
};

// The framework key code of a Win32 virtual key code.
std::uint32_t winKeyCode(UINT virtualKey);
