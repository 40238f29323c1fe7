#include "app/cmdconsole.h"

#include "win32/console.h"
#include "win32/crtargs.h"

#include <vector>

bool writeTo(DWORD stdHandle, const String& text) {
  if (text.isEmpty()) return true;
  DWORD written = 0;
  return WriteConsoleA(GetStdHandle(stdHandle), text.c_str(), text.length(), &written, nullptr) &&
         written == text.length();
}

String ansiArgument(const char* argument) {
  std::vector<char> buffer(CrtArgumentToAnsi(argument, nullptr, 0) + 1);
  CrtArgumentToAnsi(argument, buffer.data(), static_cast<DWORD>(buffer.size()));
  return String(buffer.data());
}

String printableArgument(const String& argument) {
  String text(argument);
  for (std::uint32_t i = 0; i < text.length(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) text[i] = '?';
  }
  return text;
}
