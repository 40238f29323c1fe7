// What the PDF viewer bridge does with the DDE commands of its clients.
//
// A help request sends DocClose, DocOpen and, with a destination, DocGoToNameDest for the
// same document, then ends the conversation. The desktop's viewers open a document at a
// destination in one step, so an opened document waits for its go-to and is shown when the
// go-to comes, or alone when the conversation ends, another document is opened, or the
// bridge ends without one.
#pragma once

#include "platform/pdfview/pdfviewcommand.h"

#include <functional>
#include <optional>
#include <string>

class PdfViewSession {
 public:
  // Shows a document (a path as the client sent it) at a destination (empty: the start);
  // whether a viewer was started.
  using Show = std::function<bool(const std::string& document, const std::string& destination)>;

  explicit PdfViewSession(Show show) : show_(std::move(show)) {}

  // Carries out one command text; whether every command in it was understood and done.
  // DocClose can only cancel a document not shown yet: for one already shown it answers
  // false, since the desktop's viewer cannot be told to close it.
  bool execute(std::string_view text);
  // Shows the document still waiting for its go-to, if any.
  void flush();

 private:
  bool run(const PdfViewCommand& command);

  Show show_;
  std::optional<std::string> pending_;
};
