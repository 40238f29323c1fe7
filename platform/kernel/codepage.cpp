#include "layer/codepage.h"

#include "layer/cp1252.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

void appendUtf8(std::string& to, char32_t c) {
  if (c < 0x80) {
    to += static_cast<char>(c);
  } else if (c < 0x800) {
    to += static_cast<char>(0xC0 | (c >> 6));
    to += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    to += static_cast<char>(0xE0 | (c >> 12));
    to += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    to += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The locale name that the C library would use for LC_CTYPE.
const char* ctypeLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

// Whether a locale name's code set part ("de_DE.UTF-8@euro") is UTF-8.
bool nameSaysUtf8(const char* name) {
  const char* dot = std::strchr(name, '.');
  if (dot == nullptr) return false;
  std::string codeset;
  for (const char* p = dot + 1; *p != '\0' && *p != '@'; ++p) {
    if (*p != '-' && *p != '_')
      codeset += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  }
  return codeset == "utf8";
}

// The C library's answer for the locale the environment names now.
bool builtLocaleIsUtf8() {
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return false;  // not installed, no code set named
  bool utf8 = std::strcmp(nl_langinfo_l(CODESET, locale), "UTF-8") == 0;
  freelocale(locale);
  return utf8;
}

}  // namespace

std::string utf8FromCp1252(std::string_view text) {
  std::string result;
  result.reserve(text.size() * 2);
  for (char byte : text) {
    auto c = static_cast<unsigned char>(byte);
    appendUtf8(result, codePointOfCp1252(c));
  }
  return result;
}

bool localeIsUtf8() {
  const char* name = ctypeLocaleName();
  // A name that states its code set ("de_DE.UTF-8") says what an installed locale of that
  // name was made with, and the C locale is ASCII: neither needs the locale built.
  if (std::strchr(name, '.') != nullptr) return nameSaysUtf8(name);
  if (std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0) return false;
  // Any other name ("de_DE", an alias): building the locale reads the alias file and maps
  // the character set's tables, and one start asks several times (each argument, the
  // console), so the answer is kept with the name it was given for.
  static std::mutex guard;
  static std::string answeredName;
  static bool answered = false;
  static bool utf8 = false;
  const std::lock_guard<std::mutex> lock(guard);
  if (!answered || answeredName != name) {
    utf8 = builtLocaleIsUtf8();
    answeredName = name;
    answered = true;
  }
  return utf8;
}
