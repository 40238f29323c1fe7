#include "libsys/csysmsg.h"

#include "libsys/csysostream.h"
#include "win32/error.h"
#include "win32/msgbox.h"

namespace {

constexpr const char* BoxTitle = "Zentik";

String resolved(const CSysSentence& sentence) {
  String text;
  sentence.resolveForMessage(text);
  return text;
}

// A task-modal box with the resolved text and title; an empty title shows the default.
int showBox(const CSysSentence& text, const CSysSentence& title, UINT flags) {
  const String caption = title.isEmpty() ? String(BoxTitle) : resolved(title);
  return MessageBoxA(nullptr, resolved(text).c_str(), caption.c_str(), MB_TASKMODAL | flags);
}

}  // namespace

bool ShowError(const CSysSentence& message) {
  CSysSentence oneBox(message);
  oneBox.replaceChar('\n', '\r');
  errStream << CSysSentence("Fehler") << ": " << oneBox << endMsg;
  return false;
}

String lastErrorText() {
  char text[512];
  if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     GetLastError(), 0, text, sizeof text, nullptr) == 0) {
    return String();
  }
  return String(text);
}

bool ShowHint(const CSysSentence& message) {
  const String text = String("Hinweis") + ": " + resolved(message);
  MessageBoxA(nullptr, text.c_str(), resolved(CSysSentence(BoxTitle)).c_str(),
              MB_TASKMODAL | MB_ICONINFORMATION);
  return false;
}

bool ShowErrorWithDetail(const CSysSentence& message, const CSysSentence& detail) {
  errStream << CSysSentence("Fehler") << ": " << message << " " << detail << endMsg;
  return false;
}

bool ReportError(const String& text, const String& p1, const String& p2, const String& p3,
                 const String& p4, const String& p5, const String& p6, const String& p7) {
  const CSysSentence sentence(text, nullptr, p1, p2, p3, p4, p5, p6, p7);
  hintStream << "  " << CSysSentence("Fehler: ") << sentence << endMsg;
  return false;
}

bool ShowInfoBox(const CSysSentence& text, const CSysSentence& title) {
  showBox(text, title, MB_ICONINFORMATION);
  return false;
}

int AskYesNoCancel(const CSysSentence& text, const CSysSentence& title) {
  switch (showBox(text, title, MB_ICONQUESTION | MB_YESNOCANCEL)) {
    case IDYES:
      return 0;
    case IDNO:
      return 1;
    default:
      return 2;
  }
}
