#include "layer/accessible.h"
#include "layer/clipboardstate.h"
#include "layer/headless.h"
#include "layer/input.h"
#include "layer/messagequeue.h"
#include "layer/windowfocus.h"
#include "layer/windowtable.h"
#include "win32/window.h"

HeadlessDisplay* installHeadlessDisplay() {
  static HeadlessDisplay* screen = new HeadlessDisplay;  // outlives static destructors
  installDisplayBackend(screen);
  return headlessDisplay();
}

HeadlessDisplay* headlessDisplay() { return dynamic_cast<HeadlessDisplay*>(&display()); }

void resetWindowSystem() {
  // A window procedure may make windows while others go; the bound keeps this finite.
  for (int round = 0; round < 1000 && !topLevelWindows().empty(); ++round) {
    DestroyWindow(topLevelWindows().back());
  }
  resetMessageQueue();
  resetWindowState();
  resetInputState();
  resetAccessibleInput();
  resetClipboard();
  forgetProgramClasses();
  forcedFailures() = ForcedFailures{};
  if (HeadlessDisplay* headless = headlessDisplay()) headless->reset();
}
