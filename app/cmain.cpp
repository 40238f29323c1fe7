#include "app/cmain.h"

#include <algorithm>

#include "app/cgetmachiddlg.h"
#include "libsys/csyssent.h"
#include "libwin/cwinglobal.h"
#include "libwin/cwinwindow.h"
#include "win32/gdi.h"

namespace {

// One axis of the placement: trunc(h - h * (1 / (screen / box))) with h = trunc(screen / 2).
// The detour through the reciprocal rounds differently from (screen - box) / 2 for some
// even sizes; the corner is kept exactly where it always was.
int centredCorner(int screen, double box) {
  const double half = static_cast<int>(screen * 0.5);
  const double factor = 1.0 / (screen / box);
  return std::max(0, static_cast<int>(half - half * factor));
}

}  // namespace

CSysPoint dialogPosition(int screenWidth, int screenHeight) {
  if (screenWidth <= 0 || screenHeight <= 0) return CSysPoint::none();
  return CSysPoint(centredCorner(screenWidth, 480.0), centredCorner(screenHeight, 192.0));
}

bool CMain::Run() {
  setModuleInstance(getInstance());
  CGetMachIdDlg dialog;
  CWinWindow father;
  const CSysSentence title("Maschinenkennung auslesen");
  const CSysPoint position =
      dialogPosition(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  const std::int32_t endCode = dialog.openDlg(&father, title, CSysPoint::none(), position);
  return endCode == 0;
}
