#include "platform/pdfview/pdfviewdesktop.h"

#include "platform/pdfview/bridgelayer.h"
#include "platform/pdfview/pdfviewviewer.h"

#include <optional>
#include <vector>

namespace {

// The bridge itself may be registered for PDF files on the desktop too; it must not hand
// the document back to itself.
const char* const BridgeProgram = "zkpdfview";

bool fail(std::string* why, const std::string& reason) {
  if (why != nullptr) *why = reason;
  return false;
}

// file: a Linux path; destination: UTF-8.
bool showFile(const std::string& file, const std::string& destination, std::string* why) {
  const std::vector<std::string> viewer = desktopPdfViewer(BridgeProgram);
  const std::vector<std::string> words = viewer.empty() ? std::vector<std::string>{"xdg-open", file}
                                                        : pdfViewerWords(viewer, file, destination);
  if (startDetached(words)) return true;
  return fail(
      why, "Der PDF-Betrachter \"" + cp1252FromUtf8(words[0]) + "\" l\xE4sst sich nicht starten.");
}

}  // namespace

bool showOnDesktop(const std::string& document, const std::string& destination, std::string* why) {
  if (document.empty()) return fail(why, "Kein Dokument angegeben: der Pfad ist leer.");
  const std::optional<std::string> file = hostPath(document);
  if (!file) return fail(why, "\"" + document + "\" ist kein Pfad auf diesem Rechner.");
  return showFile(*file, utf8FromCp1252(destination), why);
}

bool showArgumentOnDesktop(const std::string& argument, std::string* why) {
  if (!argument.empty() && argument[0] == '/') return showFile(argument, "", why);
  return showOnDesktop(cp1252FromUtf8(argument), "", why);
}
