#include "app/clipboardroutes.h"

#include "win32/console.h"
#include "win32/env.h"
#include "win32/zentik.h"

namespace {

bool isSet(const char* variable) { return GetEnvironmentVariableA(variable, nullptr, 0) > 1; }

class ConsoleRoutes final : public ClipboardRoutes {
 public:
  bool copyToDisplay(const String& text, String& why) override {
    char reason[512] = "";
    if (CopyTextToDisplayClipboardA(text.c_str(), reason, sizeof reason)) return true;
    why = reason;
    return false;
  }
  bool outputIsTerminal() override {
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), nullptr) != FALSE;
  }
  bool insideScreen() override { return isSet("STY") && !isSet("TMUX"); }
};

}  // namespace

ClipboardRoutes& consoleClipboardRoutes() {
  static ConsoleRoutes routes;
  return routes;
}
