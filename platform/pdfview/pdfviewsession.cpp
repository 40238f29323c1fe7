/*
 * Runs each parsed command against one held document: DocOpen holds it, DocGoToNameDest shows it
 * at a destination, DocClose cancels it, and flush shows a held one at its start. A different
 * document arriving first flushes the held one.
 */
#include "platform/pdfview/pdfviewsession.h"

#include <algorithm>
#include <cctype>

namespace {

// Names match without regard to case, and only with the exact argument count.
bool named(const PdfViewCommand& command, const char* name, std::size_t arguments) {
  return command.arguments.size() == arguments &&
         command.name.size() == std::string_view(name).size() &&
         std::equal(command.name.begin(), command.name.end(), name, [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

bool PdfViewSession::execute(std::string_view text) {
  std::vector<PdfViewCommand> commands;
  if (!parsePdfViewCommands(text, commands)) return false;
  bool done = true;
  // The operand order runs every command even after one fails.
  for (const PdfViewCommand& command : commands) done = run(command) && done;
  return done;
}

bool PdfViewSession::run(const PdfViewCommand& command) {
  if (named(command, "DocOpen", 1)) {
    if (pending_ && *pending_ != command.arguments[0]) flush();
    pending_ = command.arguments[0];
    return true;
  }
  if (named(command, "DocGoToNameDest", 2)) {
    if (pending_ && *pending_ != command.arguments[0]) flush();
    pending_.reset();
    return show_(command.arguments[0], command.arguments[1]);
  }
  if (named(command, "DocClose", 1)) {
    if (!pending_ || *pending_ != command.arguments[0]) return false;
    pending_.reset();
    return true;
  }
  return false;
}

void PdfViewSession::flush() {
  if (!pending_) return;
  // The document is cleared before show_ is called, so it is shown once whatever show_ answers.
  const std::string document = *pending_;
  pending_.reset();
  show_(document, "");
}
