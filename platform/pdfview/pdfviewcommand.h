// The DDE commands the PDF viewer bridge understands, as a viewer's DDE command text
// writes them: one or more "[Name(argument,...)]" in a row, an argument either in double
// quotes (holding anything but a double quote) or plain (holding neither "," nor ")").
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct PdfViewCommand {
  std::string name;
  std::vector<std::string> arguments;
};

// The commands of text (a terminating zero and blanks between commands allowed); false,
// with commands left incomplete, for a text that does not follow the form.
bool parsePdfViewCommands(std::string_view text, std::vector<PdfViewCommand>& commands);
