#include "app/pdfviewdesktop.h"

#include "app/pdfviewviewer.h"
#include "layer/codepage.h"
#include "layer/cp1252.h"
#include "layer/ddedesktop.h"
#include "layer/hostpath.h"

#include <optional>
#include <vector>

namespace {

// The bridge itself may be registered for PDF files on the desktop too; it must not hand
// the document back to itself.
const char* const BridgeProgram = "zkpdfview";

// file: a Linux path; destination: UTF-8.
bool showFile(const std::string& file, const std::string& destination) {
  const std::vector<std::string> viewer = desktopPdfViewer(BridgeProgram);
  if (viewer.empty()) return startDetached({"xdg-open", file});
  return startDetached(pdfViewerWords(viewer, file, destination));
}

}  // namespace

bool showOnDesktop(const std::string& document, const std::string& destination) {
  const std::optional<std::string> file = hostPath(document);
  return file && showFile(*file, utf8FromCp1252(destination));
}

bool showArgumentOnDesktop(const std::string& argument) {
  if (!argument.empty() && argument[0] == '/') return showFile(argument, "");
  return showOnDesktop(cp1252FromUtf8(argument), "");
}
