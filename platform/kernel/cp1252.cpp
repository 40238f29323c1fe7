#include "layer/cp1252.h"

namespace {

// Code points of the bytes 0x80 to 0x9F; the rest of code page 1252 is Latin-1. The five
// undefined bytes stand for the control characters of the same number.
constexpr char32_t High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

constexpr int NoByte = -1;

int byteOf(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (int i = 0; i < 32; ++i) {
    if (High[i] == c) return 0x80 + i;
  }
  return NoByte;
}

// Decodes one UTF-8 sequence at text[pos] and advances pos over it; a malformed sequence
// gives Malformed, and pos then passes over its first byte only.
constexpr char32_t Malformed = 0xFFFFFFFF;

char32_t decodeUtf8(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;
  int extra;
  char32_t c;
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, c = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, c = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, c = lead & 0x07, minimum = 0x10000;
  } else {
    return Malformed;
  }
  if (pos + extra > text.size()) return Malformed;
  for (int i = 0; i < extra; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return Malformed;
    c = (c << 6) | (next & 0x3F);
  }
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return Malformed;
  pos += extra;
  return c;
}

}  // namespace

char32_t codePointOfCp1252(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? High[byte - 0x80] : byte;
}

std::string cp1252FromUtf8(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = decodeUtf8(text, pos);
    const int byte = c == Malformed ? NoByte : byteOf(c);
    result += byte == NoByte ? '?' : static_cast<char>(byte);
  }
  return result;
}

bool cp1252FromUtf8Exact(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = decodeUtf8(text, pos);
    const int byte = c == Malformed ? NoByte : byteOf(c);
    if (byte == NoByte) return false;
    out += static_cast<char>(byte);
  }
  return true;
}

std::string cp1252FromUtf16le(std::string_view bytes) {
  std::string result;
  result.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char32_t unit = static_cast<unsigned char>(bytes[i]) |
                          (static_cast<char32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8);
    const bool highSurrogate = unit >= 0xD800 && unit <= 0xDBFF;
    if (highSurrogate && i + 3 < bytes.size()) {
      const auto next = static_cast<unsigned char>(bytes[i + 3]);
      if (next >= 0xDC && next <= 0xDF) i += 2;  // the pair is one character
    }
    const int byte = byteOf(unit);
    result += byte == NoByte ? '?' : static_cast<char>(byte);
  }
  return result;
}

char cp1252Upper(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 'a' && byte <= 'z') return static_cast<char>(byte - 0x20);
  if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7) return static_cast<char>(byte - 0x20);
  switch (byte) {
    case 0x9A:  // s caron
    case 0x9C:  // oe
    case 0x9E:  // z caron
      return static_cast<char>(byte - 0x10);
    case 0xFF:  // y diaeresis
      return static_cast<char>(0x9F);
    default:
      return c;
  }
}

std::string cp1252UpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = cp1252Upper(c);
  return result;
}
