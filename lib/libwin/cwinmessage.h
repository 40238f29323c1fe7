// A Win32 message as the framework's handlers receive it.
#pragma once

#include <cstdint>

#include "libwin/csyspoint.h"
#include "win32/message.h"

class CWinMessage {
 public:
  CWinMessage() = default;
  CWinMessage(HWND window, UINT message, WPARAM w, LPARAM l)
      : hwnd(window), msg(message), wParam(w), lParam(l) {}

  // The command identifier the message carries: the low word of wParam, except for
  // WM_NOTIFY, whose wParam is no identifier: 0 there.
  std::uint32_t commandId() const { return msg == WM_NOTIFY ? 0 : LOWORD(wParam); }
  // The point of a mouse message: the low and high words of lParam, sign-extended, so a
  // point left of or above the window stays negative.
  CSysPoint point() const { return CSysPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); }

  HWND hwnd = nullptr;
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};
