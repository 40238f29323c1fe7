// The PDF viewer bridge reads DDE command texts from any program of the user: whatever the
// bytes, reading must not crash, and what it reads must hold only what the form allows.
#include "platform/pdfview/pdfviewcommand.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<PdfViewCommand> commands;
  if (!parsePdfViewCommands(text, commands)) return 0;
  if (commands.empty()) __builtin_trap();
  for (const PdfViewCommand& command : commands) {
    if (command.name.empty() || command.name.find_first_of("(]") != std::string::npos) {
      __builtin_trap();
    }
    for (const std::string& argument : command.arguments) {
      if (argument.size() > size) __builtin_trap();
    }
  }
  return 0;
}
