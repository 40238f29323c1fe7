#include "libwin/cwindlgtemplate.h"

#include <cstring>

#include "win32/gdi.h"
#include "win32/globalmem.h"
#include "win32/widechar.h"

namespace {

// The fixed part of the block: the head with menu and class (22 bytes), the point size,
// both terminators, and room to spare.
constexpr std::size_t FixedTemplateBytes = 68;

struct WideText {
  WCHAR text[MaxTemplateText + 1] = {};
  std::uint32_t length = 0;  // without the terminator
};

WideText toWide(const String& text) {
  WideText wide;
  const String cut = text.left(MaxTemplateText);
  const int written = MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, cut.c_str(), -1, wide.text,
                                          static_cast<int>(MaxTemplateText + 1));
  wide.length = written > 0 ? static_cast<std::uint32_t>(written - 1) : 0;
  return wide;
}

class TemplateWriter {
 public:
  explicit TemplateWriter(BYTE* block) : at(block) {}
  void word(std::uint16_t value) {
    *at++ = static_cast<BYTE>(value & 0xFF);
    *at++ = static_cast<BYTE>(value >> 8);
  }
  void dword(std::uint32_t value) {
    word(static_cast<std::uint16_t>(value & 0xFFFF));
    word(static_cast<std::uint16_t>(value >> 16));
  }
  void text(const WideText& wide) {
    for (std::uint32_t i = 0; i < wide.length; ++i) word(static_cast<std::uint16_t>(wide.text[i]));
    word(0);
  }

 private:
  BYTE* at;
};

std::int32_t toDialogUnits(std::int32_t pixels, std::int32_t perBase, std::int32_t base) {
  return base == 0 ? 0 : pixels * perBase / base;
}

}  // namespace

HGLOBAL buildDialogTemplate(DWORD style, std::uint16_t itemCount, const CSysPoint& position,
                            const CSysPoint& size, const String& title, std::uint32_t pointSize,
                            const String& faceName) {
  const auto baseUnits = static_cast<DWORD>(GetDialogBaseUnits());
  const std::int32_t x =
      toDialogUnits(position.x, 4, static_cast<std::int32_t>(baseUnits & 0xFFFF));
  const std::int32_t y = toDialogUnits(position.y, 8, static_cast<std::int32_t>(baseUnits >> 16));
  const WideText wideTitle = toWide(title);
  const WideText wideFace = toWide(faceName.length() == 0 ? String(DefaultDialogFace) : faceName);

  const std::size_t bytes = FixedTemplateBytes + 2 * (wideTitle.length + wideFace.length);
  const HGLOBAL block = GlobalAlloc(GMEM_FIXED, bytes);
  if (block == nullptr) return nullptr;
  auto* memory = static_cast<BYTE*>(GlobalLock(block));
  if (memory == nullptr) {
    GlobalFree(block);
    return nullptr;
  }
  std::memset(memory, 0, bytes);
  TemplateWriter writer(memory);
  writer.dword(style);
  writer.dword(0);
  writer.word(itemCount);
  writer.word(static_cast<std::uint16_t>(x));
  writer.word(static_cast<std::uint16_t>(y));
  writer.word(static_cast<std::uint16_t>(size.x));
  writer.word(static_cast<std::uint16_t>(size.y + 16));
  writer.word(0);
  writer.word(0);
  writer.text(wideTitle);
  writer.word(static_cast<std::uint16_t>(pointSize));
  writer.text(wideFace);
  GlobalUnlock(block);
  return block;
}
