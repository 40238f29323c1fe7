// Formula texts come from outside (texts the system prints): whatever their bytes, the
// conversion must end, stay inside its Strings, and leave a text without formula commands
// as it is.
#include "libsys/csysbreak.h"
#include "libsys/csysformula.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

bool holds(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A String ends at its first NUL byte, so the text does too.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string input(bytes.c_str());
  const String text(input.c_str());

  StringArray lines;
  lines.append("vorher");
  if (!convertFormula(text, lines)) __builtin_trap();
  if (breakPending()) __builtin_trap();
  if (lines.count() < 2 || !lines.at(0).equals("vorher")) __builtin_trap();
  if (!text.equals(input.c_str())) __builtin_trap();

  // Only matrices make more than one line, and every command begins with a backslash.
  if (!holds(input, "\\")) {
    if (lines.count() != 2) __builtin_trap();
    // Without a command the text comes back unchanged.
    if (!holds(input, "^{") && !holds(input, "_{") && !lines.at(1).equals(text)) {
      __builtin_trap();
    }
  }
  return 0;
}
