#include <cstdlib>
#include <string>

#include "layer/cp1252.h"
#include "layer/x11copy.h"
#include "x11clipowner.h"
#include "x11clippersist.h"

namespace {

// The display name as the user wrote it, safe to print in a message.
std::string printableName(const char* name) {
  std::string printable = cp1252FromUtf8(name);
  for (char& c : printable) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return printable;
}

}  // namespace

bool copyTextToX11Clipboard(const std::string& textCp1252, std::string& why) {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || name[0] == '\0') {
    why = "Kein Bildschirm gefunden (DISPLAY ist nicht gesetzt).";
    return false;
  }
  Display* display = XOpenDisplay(name);
  if (display == nullptr) {
    why = "Der Bildschirm \"" + printableName(name) +
          "\" l\xE4sst sich nicht \xF6"
          "ffnen.";
    return false;
  }
  bool kept = false;
  {
    ClipboardOwner owner(display);
    if (!owner.take(textCp1252)) {
      why =
          "Die Zwischenablage l\xE4sst sich nicht \xFC"
          "bernehmen.";
    } else if (!persistClipboard(owner)) {
      why = "Die Zwischenablage bleibt nach dem Programmende nicht erhalten.";
    } else {
      kept = true;
    }
  }
  XCloseDisplay(display);
  return kept;
}
