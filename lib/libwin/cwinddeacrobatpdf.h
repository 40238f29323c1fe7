// CWinDdeAcrobatPdf: a PDF viewer driven over DDE.
//
// Four viewer families are known by the beginning of the program's file name: Foxit Reader,
// GSView, SumatraPDF, and Acrobat, which stands for every other program. Each has its DDE
// service and topic names and its command templates, in which "%1" stands for the PDF path
// and "%2" for the destination. A viewer that does not answer is started and waited for.
#pragma once

#include <cstdint>

#include "libsys/csysstr.h"
#include "libwin/cwinddeclient.h"

class CWinDdeAcrobatPdf : public CWinDdeClient {
 public:
  enum : std::uint32_t { KindDetect = 0, KindFoxit = 2, KindGsView = 3, KindSumatra = 4 };

  // Connects to the viewer program (empty: the program registered for PDF files) of kind
  // (KindDetect: by the program's name), starting it when none of its services answers
  // and then trying ten times, 400 ms apart. False, after telling the user when no viewer
  // is registered, when no conversation came about.
  bool connectViewer(std::uint32_t kind, const String& program);

  // The viewer's close, open and go-to commands for pdfPath; each answers whether the
  // viewer acknowledged it. A value that would end a command early is not sent (false).
  bool closeDocument(const String& pdfPath);
  bool openDocument(const String& pdfPath);
  bool gotoDestination(const String& pdfPath, const String& destination);

  // The command of template for pdfPath and destination ("_" in the destination sent as
  // "5F"), each "%1" and "%2" replaced once; false when a value holds a character that
  // would end the command early: '"' or ']', and where the template does not quote the
  // value, also ')' or ','.
  static bool fillTemplate(const String& commandTemplate, const String& pdfPath,
                           const String& destination, String& command);

  const String& programName() const { return program; }
  std::uint32_t viewerKind() const { return kind; }
  bool wasStarted() const { return started; }

 private:
  bool runTemplate(const String& commandTemplate, const String& pdfPath, const String& destination);
  // Starts the registered PDF program with pdfPath; false, telling the user, when there is
  // none.
  bool startRegisteredProgram(const String& pdfPath);

  String program;
  String openTemplate;
  String closeTemplate;
  String gotoTemplate;
  bool started = false;
  std::uint32_t kind = KindDetect;
};

// Shows pdfPath at destination in a PDF viewer: SumatraPDF from the Tools folder of
// extProgDir first (not tried when extProgDir is empty), else the registered viewer. False,
// after telling the user, when no viewer could be reached.
bool showPdf(const String& pdfPath, const String& destination, const String& extProgDir);
