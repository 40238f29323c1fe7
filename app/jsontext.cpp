#include "app/jsontext.h"

#include "win32/widechar.h"

#include <string>

namespace {

constexpr char32_t Replacement = 0xFFFD;

String hex4(unsigned value) {
  static const char Digits[] = "0123456789abcdef";
  String text("\\u");
  for (int shift = 12; shift >= 0; shift -= 4) text += Digits[(value >> shift) & 0xF];
  return text;
}

void appendCharacter(String& out, char32_t c) {
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default:
      break;
  }
  if (c >= 0x20 && c < 0x7F) {
    out += static_cast<char>(c);
  } else if (c < 0x10000) {
    out += hex4(static_cast<unsigned>(c));
  } else {
    const auto above = static_cast<unsigned>(c - 0x10000);
    out += hex4(0xD800 + (above >> 10));
    out += hex4(0xDC00 + (above & 0x3FF));
  }
}

bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The character of the UTF-8 sequence at bytes[at], and its length in used; Replacement with
// used 1 when no valid sequence starts there (overlong forms, surrogates and values past
// U+10FFFF are not valid).
char32_t decodeAt(const unsigned char* bytes, std::uint32_t length, std::uint32_t at,
                  std::uint32_t& used) {
  used = 1;
  const unsigned char lead = bytes[at];
  if (lead < 0x80) return lead;
  std::uint32_t count = 0;
  char32_t value = 0;
  char32_t lowest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    count = 2, value = lead & 0x1F, lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    count = 3, value = lead & 0x0F, lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    count = 4, value = lead & 0x07, lowest = 0x10000;
  } else {
    return Replacement;
  }
  if (length - at < count) return Replacement;
  for (std::uint32_t i = 1; i < count; ++i) {
    if (!continuation(bytes[at + i])) return Replacement;
    value = (value << 6) | (bytes[at + i] & 0x3F);
  }
  if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return Replacement;
  }
  used = count;
  return value;
}

}  // namespace

String jsonStringFromUtf8(const char* bytes, std::uint32_t length) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes);
  String out("\"");
  std::uint32_t used = 1;
  for (std::uint32_t at = 0; at < length; at += used) {
    appendCharacter(out, decodeAt(data, length, at, used));
  }
  out += '"';
  return out;
}

String jsonStringFromAnsi(const String& text) {
  String out("\"");
  if (!text.isEmpty()) {
    const int length = static_cast<int>(text.length());
    std::u16string wide(static_cast<std::size_t>(length), u'\0');
    const int got = MultiByteToWideChar(CP_1252, 0, text.c_str(), length, wide.data(), length);
    for (int i = 0; i < got; ++i) appendCharacter(out, wide[static_cast<std::size_t>(i)]);
  }
  out += '"';
  return out;
}

String jsonNumber(std::int64_t value) { return String(std::to_string(value).c_str()); }

String jsonBool(bool value) { return String(value ? "true" : "false"); }

String jsonNull() { return String("null"); }

JsonObject& JsonObject::add(const char* key, const String& value) {
  if (!fields_.isEmpty()) fields_ += ',';
  fields_ += jsonStringFromAnsi(String(key)) + ":" + value;
  return *this;
}

JsonArray& JsonArray::add(const String& value) {
  if (!items_.isEmpty()) items_ += ',';
  items_ += value;
  return *this;
}
