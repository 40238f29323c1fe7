// CMain: the application class of ZKGetMachId. Its run places the machine-ID dialog
// (cgetmachiddlg.h) near the middle of the screen and runs it once, modally.
#pragma once

#include "libwin/csyspoint.h"
#include "libwin/cwincmd.h"

class CMain : public CWinCmd {
 public:
  // Runs the dialog; true when it ended with Cancel (end code 0). Start-up ignores it.
  bool Run() override;
};

// The dialog's top-left corner on a screen of this size in pixels: a box of 480 x 192
// pixels centred, computed in double precision with truncation at every conversion, as the
// dialog has always been placed (1920 x 1080 gives (720, 444)). Never negative; a screen
// without a size gives the none point, and the dialog framework's default placement.
CSysPoint dialogPosition(int screenWidth, int screenHeight);
