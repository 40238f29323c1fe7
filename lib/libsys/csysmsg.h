// The message operations: how the framework and the program tell the user something.
//
// Every operation takes sentences (csyssent.h), resolves them for message output and
// shows them in a task-modal message box titled "Zentik", directly or through the global
// streams (csysostream.h). The reporting operations answer false, so that an operation
// that fails can end with "return ShowError(...);".
#pragma once

#include "libsys/csyssent.h"
#include "libsys/csysstr.h"

// The system's words for the error the last failing platform call left (GetLastError), for
// the end of a message: "Zugriff verweigert.", "Der Datentr\xE4ger ist voll.", ...
String lastErrorText();

// "Fehler: " and the message on the error stream, as one line: the line feeds of the
// message's text become carriage returns, so a message of several lines stays in one box.
bool ShowError(const CSysSentence& message);
// "Hinweis: " and the message in an information box (not through a stream).
bool ShowHint(const CSysSentence& message);
// "Fehler: ", the message, a blank and the detail on the error stream.
bool ShowErrorWithDetail(const CSysSentence& message, const CSysSentence& detail);
// "  Fehler: " and the sentence built from text and the parameters (the seven-parameter
// form of CSysSentence) on the hint stream.
bool ReportError(const String& text, const String& p1 = STR_EMPTY, const String& p2 = STR_EMPTY,
                 const String& p3 = STR_EMPTY, const String& p4 = STR_EMPTY,
                 const String& p5 = STR_EMPTY, const String& p6 = STR_EMPTY,
                 const String& p7 = STR_EMPTY);
// An information box; an empty title shows "Zentik".
bool ShowInfoBox(const CSysSentence& text, const CSysSentence& title = CSysSentence());
// A question box with Yes, No and Cancel; an empty title shows "Zentik". 0 for Yes, 1 for
// No, 2 for Cancel and for a box closed without a choice.
int AskYesNoCancel(const CSysSentence& text, const CSysSentence& title = CSysSentence());
