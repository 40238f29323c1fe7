// CSettingsViewDlg: the dialog of zksettingsview. Two lines of text, the file's name and its
// first entry, and a button that copies that entry's value to the clipboard; the status bar
// names the file's sections. OK, Cancel, the menu bar and the window come from the
// framework's OK/Cancel dialog.
#pragma once

#include <cstdint>

#include "libcfg/ccfgdba.h"
#include "libsys/csysstr.h"
#include "libwin/cwinbutton.h"
#include "libwin/cwindialogokcancel.h"
#include "libwin/cwintext.h"

class CSettingsViewDlg : public CWinDialogOkCancel {
 public:
  // The store must outlive the dialog; the dialog only reads it.
  explicit CSettingsViewDlg(CCfgDba& store);

  // Every command of the dialog arrives here: the copy button's, then the frame's own.
  bool onCommand(std::uint32_t id) override;

 private:
  void copyValue();

  String section;  // the first section with an entry, its first key and that key's value
  String key;
  String value;
  CWinText fileText;
  CWinText entryText;
  CWinButton copyButton;
};
