// CWinFontHolder: owns one font made by size, weight and pitch, and deletes it when it
// makes another or goes.
#pragma once

#include <cstdint>

#include "win32/gdi.h"

class CWinFontHolder {
 public:
  CWinFontHolder() = default;
  CWinFontHolder(const CWinFontHolder&) = delete;
  CWinFontHolder& operator=(const CWinFontHolder&) = delete;
  ~CWinFontHolder();

  // Deletes the font held and makes a new one: size in points when a device context is
  // given (size x LOGPIXELSY / 72 pixels, truncated), else in pixels; weight 400 or, bold,
  // 900; proportional or fixed pitch; the face left to the platform. The font; null when
  // none could be made.
  HFONT create(std::uint32_t size, HDC dc = nullptr, bool bold = false, bool fixedPitch = false);
  HFONT get() const { return font; }

 private:
  HFONT font = nullptr;
};
