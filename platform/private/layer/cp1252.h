// Text from outside the system (UTF-8 from the kernel and the environment, UTF-16LE from
// registry exports) as code page 1252, and the case folding of code page 1252.
// The way back to UTF-8 is utf8FromCp1252 in layer/codepage.h. Not for lib/ or app/.
#pragma once

#include <string>
#include <string_view>

// The Unicode code point of a code page 1252 byte; the five undefined bytes (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) stand for the control characters of the same number.
char32_t codePointOfCp1252(unsigned char byte);

// A character that code page 1252 cannot show, and every malformed byte, becomes "?".
std::string cp1252FromUtf8(std::string_view text);

// Like cp1252FromUtf8, but false instead of a "?" when the text is not exactly the
// UTF-8 form of some code page 1252 text; out is then unspecified.
bool cp1252FromUtf8Exact(std::string_view text, std::string& out);

// Little-endian UTF-16 code units; an odd last byte is dropped, a character outside code
// page 1252 (surrogate pairs included) becomes "?".
std::string cp1252FromUtf16le(std::string_view bytes);

// The upper-case letter of a code page 1252 letter (a-z, the accented letters, s caron,
// oe, z caron, y diaeresis); every other byte unchanged. German sharp s has no single
// upper-case byte and stays.
char cp1252Upper(char c);
std::string cp1252UpperCase(std::string_view text);
