#include "app/cgetmachiddlg.h"

#include "app/getmachid.h"
#include "libsys/csysmsg.h"
#include "libsys/csyssent.h"
#include "libwin/cwinclipboard.h"

namespace {

// Layout cells of a text: as wide as the text has characters, one line high.
const CSysPoint TextCells(0, 1);

}  // namespace

CGetMachIdDlg::CGetMachIdDlg() {
  firstText.setup(this, CSysSentence("Kopiert Ihre Maschinenkennung in die Zwischenablage."),
                  true, TextCells, CSysPoint::none());
  secondText.setup(
      this, CSysSentence("F\xFCgen Sie diese bitte in das Anforderungsformular (Testversion) ein."),
      true, TextCells, CSysPoint::none());
  copyButton.setup(this, CSysSentence("Maschinenkennung auslesen"), true, CSysPoint::none());
  setStorageMode(0);
}

CGetMachIdDlg::~CGetMachIdDlg() = default;

bool CGetMachIdDlg::onCommand(std::uint32_t id) {
  if (copyButton.getId() != 0 && copyButton.getId() == id) copyMachineId();
  return CWinDialogOkCancel::onCommand(id);
}

// Each step that fails has told the user already, so the press ends there: one box per
// failure, and the user's clipboard keeps what it had.
void CGetMachIdDlg::copyMachineId() {
  const String id = GetMachineId();
  if (id.length() == 0) {
    ShowError(CSysSentence("beim Auslesen der Maschinenkennung."));
    return;
  }
  CWinClipBoard clipboard;
  if (!clipboard.open(getHwnd())) return;
  if (!clipboard.write(id) || !clipboard.commit()) {
    clipboard.discard();
    ShowError(CSysSentence("beim Kopieren der Maschinenkennung %s in die Zwischenablage.",
                           nullptr, id));
    return;
  }
  ShowHint(CSysSentence("Die Maschinenkennung %s wurde erfolgreich in die Zwischenablage kopiert.",
                        nullptr, id));
}
