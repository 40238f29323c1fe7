// The help chain: what the help item of an OK/Cancel dialog runs. It finds the PDF
// documentation by name and shows it at a named destination in a PDF viewer driven over
// DDE (cwinddeacrobatpdf.h).
#pragma once

#include "libsys/csysstr.h"

class CWinWindow;

// The PDF file of a document name: in the installation's documentation directory of the
// user-interface language when a settings file exists, else in Zentik\ZKDocu below the
// current directory; where that file does not exist, in the German documentation directory.
String helpFilePath(const String& documentName);

// Shows documentName at destination (null or empty: the document's start) and marks the
// dialog's help as shown, so that closing the dialog ends the help. A name with a directory
// ("c:x", a backslash) is taken as the PDF path itself. Without a settings file no viewer is
// started from below the current directory, which someone else may control.
void onHelp(CWinWindow& dialog, const String& documentName, const char* destination);
