// Runs the example program's own application object and dialog on the headless display,
// through start-up as the program's entry does, with a scripted user: wait until the dialog
// is drawn, press "Wert kopieren", press Escape. Prints what the user saw, one fact a line,
// for the package test to check:
//   exit=CODE            start-up's exit code
//   drawn=TEXT           every text drawn into a window, in order of drawing
//   window=TEXT          the dialog's title, while it was open
//   box=TYPE|TEXT        every message box, in order
//   clipboard=TEXT       the clipboard at the end
// Usage: settingsview_headless [FILE]
// The script ends with Escape; should the dialog ignore it, the headless display closes the
// window once the script is used up, so the run always ends.
#include <cstdio>
#include <string>

#include "csettingsview.h"
#include "layer/headless.h"
#include "layer/msgboxrecorder.h"
#include "libwin/cwinstartup.h"
#include "win32/keys.h"
#include "win32/module.h"
#include "win32/window.h"

int main(int argc, char** argv) {
  HeadlessDisplay& screen = *installHeadlessDisplay();
  MessageBoxRecorder boxes;
  CSettingsView application;
  std::string title;
  screen.whenIdle([&title] {
    char text[256] = {};
    GetWindowTextA(GetActiveWindow(), text, sizeof text);
    title = text;
  });
  screen.click(Target::caption("Wert &kopieren"));
  screen.key(VK_ESCAPE);
  const int code = startUpFromArguments(GetModuleHandleA(nullptr), argc, argv);

  std::printf("exit=%d\n", code);
  for (const DrawCall& call : screen.drawing()) {
    if (call.kind == DrawCall::Kind::Text) std::printf("drawn=%s\n", call.what.c_str());
  }
  if (!title.empty()) std::printf("window=%s\n", title.c_str());
  for (const MessageBoxRecord& box : boxes.records()) {
    std::printf("box=0x%X|%s\n", box.type, box.text.c_str());
  }
  std::printf("clipboard=%s\n", screen.clipboardText().c_str());
  return 0;
}
