#include "libwin/cwinfontholder.h"

namespace {

constexpr DWORD ProportionalSwiss = 0x22;  // variable pitch, FF_SWISS
constexpr DWORD FixedModern = 0x51;        // fixed pitch, FF_DECORATIVE

}  // namespace

CWinFontHolder::~CWinFontHolder() {
  if (font != nullptr) DeleteObject(font);
}

HFONT CWinFontHolder::create(std::uint32_t size, HDC dc, bool bold, bool fixedPitch) {
  if (font != nullptr) DeleteObject(font);
  auto height = static_cast<int>(size);
  if (dc != nullptr) height = height * GetDeviceCaps(dc, LOGPIXELSY) / 72;
  font = CreateFontA(-height, 0, 0, 0, bold ? FW_HEAVY : FW_NORMAL, 0, 0, 0, ANSI_CHARSET,
                     OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     fixedPitch ? FixedModern : ProportionalSwiss, "");
  return font;
}
