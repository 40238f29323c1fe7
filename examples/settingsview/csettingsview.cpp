#include "csettingsview.h"

#include "csettingsviewdlg.h"
#include "libcfg/ccfgdba.h"
#include "libsys/csysmsg.h"
#include "libsys/csyssent.h"
#include "libwin/csyspoint.h"
#include "libwin/cwinglobal.h"
#include "libwin/cwinwindow.h"

bool CSettingsView::ParseCommandLine(String commandLine) {
  commandLine.trimLeft(" \"");
  commandLine.trimRight(" \"");
  fileName = commandLine;
  return true;
}

bool CSettingsView::Run() {
  setModuleInstance(getInstance());
  if (fileName.isEmpty()) return ShowError(CSysSentence("keine Einstellungsdatei angegeben."));
  CCfgDba store;
  if (!store.load(fileName)) {
    return ShowError(CSysSentence("beim Lesen der Einstellungsdatei %s.", nullptr, fileName));
  }
  // A modal dialog needs a father window; this one has no window of its own, so the
  // dialog is a top-level window of the program.
  CSettingsViewDlg dialog(store);
  CWinWindow father;
  dialog.openDlg(&father, CSysSentence("Einstellungen ansehen"), CSysPoint::none(),
                 CSysPoint::none());
  return true;
}
