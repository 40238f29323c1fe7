#include "libwin/cwinhelp.h"

#include "libcfg/cquodbas.h"
#include "libsys/csysfile.h"
#include "libsys/csyslang.h"
#include "libsys/csyspath.h"
#include "libwin/cwinddeacrobatpdf.h"
#include "libwin/cwinwindow.h"

namespace {

String pdfIn(const String& dir, const String& documentName) {
  String path = makePath(dir, documentName);
  setExtension(path, "pdf");
  return path;
}

}  // namespace

String helpFilePath(const String& documentName) {
  CQuodBas& installation = CQuodBas::instance();
  const String local = installation.configExists()
                           ? pdfIn(installation.getDocuDir(CSysLanguage::ELast), documentName)
                           : pdfIn(makePath(currentDir(), "Zentik", "ZKDocu"), documentName);
  if (fileExists(local)) return local;
  return pdfIn(installation.getDocuDir(CSysLanguage::EGerman), documentName);
}

void onHelp(CWinWindow& dialog, const String& documentName, const char* destination) {
  const String target = destination != nullptr ? destination : "";
  const String pdfPath = hasDirectory(documentName) ? documentName : helpFilePath(documentName);
  CQuodBas& installation = CQuodBas::instance();
  const String extProgDir = installation.configExists() ? installation.getExtProgDir() : String();
  showPdf(pdfPath, target, extProgDir);
  dialog.setHelpShown(true);
}
