// CGetMachIdDlg: the one dialog of ZKGetMachId. Two lines of explanation and a button
// that puts the machine ID on the clipboard; OK, Cancel, the status bar and the window
// come from the OK/Cancel dialog.
//
// A press computes the ID afresh, puts "ID\n" on the clipboard and tells the user so.
// Whatever goes wrong is told in one error box, and the clipboard is then left as it was:
// no ID, no text; no clipboard memory (the device's own box); the clipboard refusing the
// text.
#pragma once

#include "libwin/cwinbutton.h"
#include "libwin/cwindialogokcancel.h"
#include "libwin/cwintext.h"

class CGetMachIdDlg : public CWinDialogOkCancel {
 public:
  CGetMachIdDlg();
  ~CGetMachIdDlg() override;

  bool onCommand(std::uint32_t id) override;

 private:
  void copyMachineId();

  CWinText firstText;
  CWinText secondText;
  CWinButton copyButton;
};
