#include "layer/dialogtemplate.h"

#include "layer/cp1252.h"
#include "layer/gdiobjects.h"

#include <limits>

namespace {

class TemplateReader {
 public:
  TemplateReader(const BYTE* bytes, std::size_t limit)
      : bytes_(bytes), limit_(limit != 0 ? limit : std::numeric_limits<std::size_t>::max()) {}

  bool ok() const { return ok_; }
  std::size_t position() const { return position_; }

  WORD word() {
    if (!take(2)) return 0;
    return static_cast<WORD>(bytes_[position_ - 2] | (bytes_[position_ - 1] << 8));
  }
  DWORD dword() {
    const DWORD low = word();
    return low | (static_cast<DWORD>(word()) << 16);
  }
  short signedWord() { return static_cast<short>(word()); }

  // A UTF-16 string up to its terminator, as code page 1252.
  std::string text() {
    std::string utf16;
    for (WORD unit = word(); ok_ && unit != 0; unit = word()) {
      utf16 += static_cast<char>(unit & 0xFF);
      utf16 += static_cast<char>(unit >> 8);
    }
    return cp1252FromUtf16le(utf16);
  }

  void alignToDword() {
    while (ok_ && position_ % 4 != 0) take(1);
  }
  void skip(std::size_t count) { take(count); }
  void fail() { ok_ = false; }

 private:
  bool take(std::size_t count) {
    if (!ok_ || limit_ - position_ < count) {
      ok_ = false;
      return false;
    }
    position_ += count;
    return true;
  }

  const BYTE* bytes_;
  std::size_t limit_;
  std::size_t position_ = 0;
  bool ok_ = true;
};

const char* classOfOrdinal(WORD ordinal) {
  switch (ordinal) {
    case 0x80:
      return "BUTTON";
    case 0x81:
      return "EDIT";
    case 0x82:
      return "STATIC";
    case 0x83:
      return "LISTBOX";
    case 0x84:
      return "SCROLLBAR";
    case 0x85:
      return "COMBOBOX";
    default:
      return nullptr;
  }
}

// A field that must be a lone 0 word (no menu, the dialog manager's own class).
bool emptyField(TemplateReader& reader) { return reader.word() == 0 && reader.ok(); }

bool readItem(TemplateReader& reader, DialogItem& item) {
  reader.alignToDword();
  item.style = reader.dword();
  item.exStyle = reader.dword();
  const short x = reader.signedWord();
  const short y = reader.signedWord();
  const short cx = reader.signedWord();
  const short cy = reader.signedWord();
  item.units = RECT{x, y, x + cx, y + cy};
  item.id = reader.word();
  const WORD classMark = reader.word();
  if (classMark == 0xFFFF) {
    const char* name = classOfOrdinal(reader.word());
    if (name == nullptr) return false;
    item.className = name;
  } else {
    if (classMark == 0) return false;
    item.className = cp1252FromUtf16le(std::string{static_cast<char>(classMark & 0xFF),
                                                   static_cast<char>(classMark >> 8)}) +
                     reader.text();
  }
  const WORD textMark = reader.word();
  if (textMark == 0xFFFF) return false;
  if (textMark != 0) {
    item.text = cp1252FromUtf16le(std::string{static_cast<char>(textMark & 0xFF),
                                              static_cast<char>(textMark >> 8)}) +
                reader.text();
  }
  reader.skip(reader.word());
  return reader.ok();
}

}  // namespace

bool readDialogTemplate(const BYTE* bytes, std::size_t limit, DialogTemplate& out) {
  if (bytes == nullptr) return false;
  TemplateReader reader(bytes, limit);
  DialogTemplate read;
  read.style = reader.dword();
  if ((read.style >> 16) == 0xFFFF && (read.style & 0xFFFF) == 1) return false;  // extended
  read.exStyle = reader.dword();
  const WORD count = reader.word();
  read.x = reader.signedWord();
  read.y = reader.signedWord();
  read.cx = reader.signedWord();
  read.cy = reader.signedWord();
  if (!emptyField(reader) || !emptyField(reader)) return false;
  read.title = reader.text();
  if ((read.style & DS_SETFONT) != 0) {
    read.hasFont = true;
    read.pointSize = reader.word();
    read.face = reader.text();
  }
  for (WORD i = 0; i < count && reader.ok(); ++i) {
    DialogItem item;
    if (!readItem(reader, item)) return false;
    read.items.push_back(std::move(item));
  }
  if (!reader.ok()) return false;
  out = std::move(read);
  return true;
}

SIZE dialogBaseUnits(HFONT font) {
  const HFONT measured = font != nullptr ? font : systemFont();
  const int letters = textWidth(measured, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  return SIZE{(letters / 26 + 1) / 2, fontMetrics(measured).tmHeight};
}

// Rounded to the nearest pixel, halves away from zero.
int horizontalPixels(int units, SIZE base) {
  const long long scaled = static_cast<long long>(units) * base.cx;
  return static_cast<int>(scaled >= 0 ? (scaled + 2) / 4 : -((-scaled + 2) / 4));
}

int verticalPixels(int units, SIZE base) {
  const long long scaled = static_cast<long long>(units) * base.cy;
  return static_cast<int>(scaled >= 0 ? (scaled + 4) / 8 : -((-scaled + 4) / 8));
}
