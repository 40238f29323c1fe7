#include "win32/error.h"

#include <cstdio>
#include <cstring>

namespace {

struct SystemText {
  DWORD code;
  const char* text;
};

// The reasons the layer's calls give, as a German user reads them in a message.
constexpr SystemText SystemTexts[] = {
    {ERROR_SUCCESS, "Der Vorgang wurde erfolgreich beendet."},
    {ERROR_FILE_NOT_FOUND, "Die Datei gibt es nicht."},
    {ERROR_PATH_NOT_FOUND, "Den Pfad gibt es nicht, oder ein Teil davon ist kein Verzeichnis."},
    {ERROR_TOO_MANY_OPEN_FILES, "Es sind zu viele Dateien ge\xF6" "ffnet."},
    {ERROR_ACCESS_DENIED, "Zugriff verweigert."},
    {ERROR_INVALID_HANDLE, "Das Handle ist ung\xFCltig."},
    {ERROR_NOT_ENOUGH_MEMORY, "Es ist nicht gen\xFCgend Arbeitsspeicher frei."},
    {ERROR_NOT_SAME_DEVICE, "Die Datei kann nicht auf ein anderes Laufwerk verschoben werden."},
    {ERROR_WRITE_FAULT, "Das Ger\xE4t kann nicht schreiben."},
    {ERROR_READ_FAULT, "Das Ger\xE4t kann nicht lesen."},
    {ERROR_GEN_FAILURE, "Das Betriebssystem meldet einen Fehler."},
    {ERROR_LOCK_VIOLATION, "Die Datei ist von einem anderen Programm gesperrt."},
    {ERROR_NOT_SUPPORTED, "Das wird nicht unterst\xFCtzt."},
    {ERROR_FILE_EXISTS, "Die Datei gibt es schon."},
    {ERROR_INVALID_PARAMETER, "Ein Parameter ist falsch."},
    {ERROR_DISK_FULL, "Der Datentr\xE4ger ist voll."},
    {ERROR_INVALID_NAME, "Der Name ist ung\xFCltig."},
    {ERROR_ALREADY_EXISTS, "Die Datei gibt es schon."},
    {ERROR_FILENAME_EXCED_RANGE, "Der Name ist zu lang."},
    {ERROR_BAD_FILE_TYPE, "Das ist keine gew\xF6hnliche Datei."},
    {ERROR_FILE_TOO_LARGE, "Die Datei ist zu gro\xDF."},
    {ERROR_NO_DATA, "Es liegen keine Daten vor."},
    {ERROR_DIRECTORY, "Der Name ist kein Verzeichnis."},
    {ERROR_DIRECTORY_NOT_SUPPORTED, "Das ist ein Verzeichnis."},
    {ERROR_IO_DEVICE, "Ein-/Ausgabefehler des Ger\xE4ts."},
    {ERROR_TIMEOUT, "Die Wartezeit ist abgelaufen."},
    {ERROR_CANT_RESOLVE_FILENAME,
     "Der Name ist eine symbolische Verkn\xFCpfung, die ins Leere oder im Kreis f\xFChrt."},
};

}  // namespace

DWORD FormatMessageA(DWORD flags, LPCVOID /*source*/, DWORD messageId, DWORD /*languageId*/,
                     LPSTR buffer, DWORD size, void* /*arguments*/) {
  if ((flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || buffer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  char general[64];
  const char* text = nullptr;
  for (const SystemText& entry : SystemTexts) {
    if (entry.code == messageId) text = entry.text;
  }
  if (text == nullptr) {
    std::snprintf(general, sizeof general, "Systemfehler %u.", static_cast<unsigned>(messageId));
    text = general;
  }
  const std::size_t length = std::strlen(text);
  if (length + 1 > size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buffer, text, length + 1);
  return static_cast<DWORD>(length);
}
