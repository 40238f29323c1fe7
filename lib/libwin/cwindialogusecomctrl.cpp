#include "libwin/cwindialogusecomctrl.h"

#include "win32/commctrl.h"

namespace {

std::uint32_t users = 0;

}  // namespace

// The class set asked for is the date-and-time picker's; the layer makes every control
// class it has available whatever is asked, so the status bar exists all the same.
CWinDialogUseComCtrl::CWinDialogUseComCtrl() {
  if (users == 0) {
    const INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_DATE_CLASSES};
    InitCommonControlsEx(&init);
  }
  ++users;
}

CWinDialogUseComCtrl::~CWinDialogUseComCtrl() { --users; }

std::uint32_t CWinDialogUseComCtrl::useCount() { return users; }
