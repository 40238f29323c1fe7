// Code page 1252 at the edges of the layer. Not for lib/ or app/.
#pragma once

#include <string>
#include <string_view>

// The UTF-8 form of code page 1252 text. The five bytes that code page 1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same
// number, so that no byte is lost.
std::string utf8FromCp1252(std::string_view text);

// Whether the character set of the user's locale (LC_ALL, LC_CTYPE, LANG, as the C
// library resolves them now) is UTF-8. Callable from any thread; the answer follows a change
// of those variables.
bool localeIsUtf8();
