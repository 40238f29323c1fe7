// JSON string literals of arbitrary bytes (the adapter names an explanation shows): the
// literal is printable ASCII in quotes with only JSON's escapes, and reading it back as JSON
// gives the input's characters: the input itself when it is valid UTF-8, else the input with
// U+FFFD in place of bytes that belong to no valid sequence (so at most as many characters).
#include "app/jsontext.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

unsigned readHex4(const std::string& text, std::size_t at) {
  if (at + 4 > text.size()) std::abort();
  unsigned value = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    const int digit = hexValue(text[i]);
    if (digit < 0) std::abort();
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return value;
}

// The characters of a literal, as UTF-8, as a strict JSON reader takes them; aborts on
// anything such a reader would refuse or on anything outside printable ASCII. replaced
// counts the U+FFFD characters.
std::string readLiteral(const std::string& text, std::size_t& replaced) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') std::abort();
  std::string out;
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    const char c = text[i];
    if (c < 0x20 || c > 0x7E || c == '"') std::abort();
    if (c != '\\') {
      out += c;
      continue;
    }
    const char e = text[++i];
    if (e == 'u') {
      char32_t unit = readHex4(text, i + 1);
      i += 4;
      if (unit >= 0xDC00 && unit <= 0xDFFF) std::abort();
      if (unit >= 0xD800 && unit <= 0xDBFF) {
        if (text.compare(i + 1, 2, "\\u") != 0) std::abort();
        const char32_t low = readHex4(text, i + 3);
        if (low < 0xDC00 || low > 0xDFFF) std::abort();
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        i += 6;
      }
      if (unit == 0xFFFD) ++replaced;
      appendUtf8(out, unit);
    } else {
      const std::string plain = "\"\\/bfnrt";
      const std::string meant = "\"\\/\b\f\n\r\t";
      const std::size_t at = plain.find(e);
      if (at == std::string::npos) std::abort();
      out += meant[at];
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const String literal = jsonStringFromUtf8(input.data(), static_cast<std::uint32_t>(size));
  std::size_t replaced = 0;
  const std::string read = readLiteral(std::string(literal.c_str(), literal.length()), replaced);
  std::size_t inputReplacements = 0;
  for (std::size_t at = input.find("\xEF\xBF\xBD"); at != std::string::npos;
       at = input.find("\xEF\xBF\xBD", at + 3)) {
    ++inputReplacements;
  }
  // Without a byte that was replaced, the characters are exactly the input's.
  if (replaced == inputReplacements && read != input) std::abort();
  if (replaced < inputReplacements) std::abort();
  return 0;
}
