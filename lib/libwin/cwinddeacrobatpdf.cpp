#include "libwin/cwinddeacrobatpdf.h"

#include "libsys/csysmsg.h"
#include "libsys/csyspath.h"
#include "libsys/csysproc.h"
#include "win32/sync.h"

#include <initializer_list>

namespace {

constexpr int StartPasses = 10;
constexpr DWORD PassPause = 400;  // milliseconds between passes after a start

const char* const NoRuntime = "keine PDF runtime gefunden";
const char* const NoConnection =
    "kann Acrobat-DDE-Verbindung nicht \xF6"
    "ffnen";

struct ViewerRow {
  std::uint32_t kind;
  const char* namePrefix;  // beginning of the program's file name, any case
  std::initializer_list<const char*> services;
  const char* topic;
  const char* openTemplate;
  const char* closeTemplate;
  const char* gotoTemplate;
  const char* startArguments;
};

// Acrobat's row also holds the values every connection starts from.
const ViewerRow Acrobat{CWinDdeAcrobatPdf::KindDetect,
                        "",
                        {"acroviewR11", "acroviewA11", "acroviewR10", "acroviewA10", "acroview"},
                        "control",
                        "[DocOpen(%1)]",
                        "[DocClose(%1)]",
                        "[DocGoToNameDest(%1,%2)]",
                        ""};

// In the order in which they are tried.
const ViewerRow Viewers[] = {
    {CWinDdeAcrobatPdf::KindFoxit,
     "FOXIT",
     {"Foxit Reader"},
     "System",
     "[open(\"%1\",,true)]",
     "[close(\"%1\")]",
     "",
     ""},
    {CWinDdeAcrobatPdf::KindGsView,
     "gsview",
     {"GSView"},
     "GSView",
     "[FileOpen(\"%1\")]",
     "[DocClose(%1)]",
     "",
     ""},
    {CWinDdeAcrobatPdf::KindSumatra,
     "Sumatra",
     {"Sumatra"},
     "control",
     "[Open(\"%1\",0,1,0)]",
     "",
     "[GotoNamedDest(\"%1\",\"%2\")]",
     "-reuse-instance"},
};

const ViewerRow& viewerFor(std::uint32_t kind, const String& program) {
  const String name = fileNamePart(program);
  for (const ViewerRow& row : Viewers) {
    if (kind == row.kind || name.startsWith(row.namePrefix, true)) return row;
  }
  return Acrobat;
}

// Whether value may stand in a command where a template token sits: quoted in the template
// it must not close the quotes or the command; unquoted it must not end the argument list
// either.
bool fitsCommand(const String& value, bool quoted) {
  const char* const forbidden = quoted ? "\"]" : "\"]),";
  for (std::uint32_t i = 0; i < value.length(); ++i) {
    for (const char* c = forbidden; *c != '\0'; ++c) {
      if (value[i] == *c) return false;
    }
  }
  return true;
}

// Tries the row's services in order; the first that answers keeps the conversation.
bool connectAny(CWinDdeAcrobatPdf& viewer, const ViewerRow& row) {
  for (const char* service : row.services) {
    if (viewer.connect(service, row.topic)) return true;
  }
  return false;
}

String quoted(const String& text) { return STR_QUOTE + text + STR_QUOTE; }

}  // namespace

bool CWinDdeAcrobatPdf::fillTemplate(const String& commandTemplate, const String& pdfPath,
                                     const String& destination, String& command) {
  String encodedDestination = destination;
  encodedDestination.replaceAll("_", "5F");
  command.clear();
  const char* text = commandTemplate.c_str();
  for (std::uint32_t i = 0; i < commandTemplate.length(); ++i) {
    const bool token = text[i] == '%' && (text[i + 1] == '1' || text[i + 1] == '2');
    if (!token) {
      command += text[i];
      continue;
    }
    const String& value = text[i + 1] == '1' ? pdfPath : encodedDestination;
    if (!fitsCommand(value, i > 0 && text[i - 1] == '"')) return false;
    command += value;
    ++i;
  }
  return true;
}

bool CWinDdeAcrobatPdf::connectViewer(std::uint32_t viewerKind, const String& viewerProgram) {
  kind = viewerKind;
  program = viewerProgram;
  if (program.isEmpty()) program = findProgramForType("pdf");
  started = false;
  if (program.isEmpty()) return ShowError(CSysSentence(NoRuntime));
  const ViewerRow& row = viewerFor(kind, program);
  if (&row != &Acrobat) kind = row.kind;
  openTemplate = row.openTemplate;
  closeTemplate = row.closeTemplate;
  gotoTemplate = row.gotoTemplate;
  if (connectAny(*this, row)) return true;
  if (!runProgram(program, row.startArguments, tempDir(), false)) return false;
  for (int pass = 0; pass < StartPasses; ++pass) {
    if (connectAny(*this, row)) {
      started = true;
      return true;
    }
    Sleep(PassPause);
  }
  // The viewer was started but never answered: nothing can be shown.
  started = true;
  return false;
}

bool CWinDdeAcrobatPdf::runTemplate(const String& commandTemplate, const String& pdfPath,
                                    const String& destination) {
  if (commandTemplate.isEmpty()) return false;
  String command;
  if (!fillTemplate(commandTemplate, pdfPath, destination, command)) return false;
  return execute(command);
}

bool CWinDdeAcrobatPdf::startRegisteredProgram(const String& pdfPath) {
  const String registered = findProgramForType("pdf");
  if (registered.isEmpty()) return ShowError(CSysSentence(NoRuntime));
  return runProgram(registered, quoted(pdfPath), tempDir(), false);
}

bool CWinDdeAcrobatPdf::closeDocument(const String& pdfPath) {
  if (pdfPath.isEmpty() || instance() == 0) return false;
  return runTemplate(closeTemplate, pdfPath, STR_EMPTY);
}

bool CWinDdeAcrobatPdf::openDocument(const String& pdfPath) {
  if (pdfPath.isEmpty()) return false;
  if (kind == KindFoxit || instance() != 0) return runTemplate(openTemplate, pdfPath, STR_EMPTY);
  return startRegisteredProgram(pdfPath);
}

bool CWinDdeAcrobatPdf::gotoDestination(const String& pdfPath, const String& destination) {
  if (destination.isEmpty()) return false;
  if (kind == KindFoxit && instance() == 0) return startRegisteredProgram(pdfPath);
  return runTemplate(gotoTemplate, pdfPath, destination);
}

bool showPdf(const String& pdfPath, const String& destination, const String& extProgDir) {
  CWinDdeAcrobatPdf viewer;
  const bool connected = (!extProgDir.isEmpty() &&
                          viewer.connectViewer(CWinDdeAcrobatPdf::KindSumatra,
                                               makePath(extProgDir, "Tools", "sumatrapdf.exe"))) ||
                         viewer.connectViewer(CWinDdeAcrobatPdf::KindDetect, STR_EMPTY);
  if (!connected) return ShowError(CSysSentence(NoConnection));
  viewer.closeDocument(pdfPath);
  viewer.openDocument(pdfPath);
  const String target = destination.startsWith("_") ? "ZK" + destination : destination;
  viewer.gotoDestination(pdfPath, target);
  return true;
}
