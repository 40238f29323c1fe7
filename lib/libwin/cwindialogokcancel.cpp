#include "libwin/cwindialogokcancel.h"

#include <algorithm>

#include "libsys/csysmsg.h"
#include "libwin/cwinglobal.h"
#include "libwin/cwinkeys.h"
#include "win32/message.h"
#include "win32/msgbox.h"
#include "win32/window.h"

namespace {

constexpr const char* SaveQuestion = "\xC4nderungen speichern?";
constexpr const char* CancelQuestionTitle = "Abbruch-Frage";

// AskYesNoCancel's answers.
constexpr int AnswerYes = 0;
constexpr int AnswerNo = 1;

}  // namespace

void CWinDialogOkCancel::onStatusClick(bool) {}
void CWinDialogOkCancel::onStorageChanged() {}
bool CWinDialogOkCancel::hasChanges() { return false; }
bool CWinDialogOkCancel::validate() { return true; }

void CWinDialogOkCancel::setStorageMode(std::uint32_t mode) {
  storageMode = mode;
  if (mode == 0) storageText = " ";
}

bool CWinDialogOkCancel::isChildWindow() const { return (style & WS_CHILD) != 0; }

bool CWinDialogOkCancel::closeDlg(std::int32_t endCode) {
  result = endCode;
  const bool closed = CWinDialog::closeDlg(endCode);
  menuBar.remove();
  return closed;
}

bool CWinDialogOkCancel::addBarItems() {
  okItem.add(menuBar, CSysSentence("&OK"), -1);
  if (withDisplayItem) displayItem.add(menuBar, CSysSentence("&Darstellung"), CSysSentence(""), -1);
  if (withShowItem) showItem.add(menuBar, CSysSentence("&Zeige"), CSysSentence(""), -1);
  return true;
}

bool CWinDialogOkCancel::init() {
  if (isChildWindow()) return true;
  if (documentName.length() != 0) helpItem.add(menuBar, CSysSentence("&?"), -1);
  menuBar.attachTo(this);
  return true;
}

// The dialog manager places the box with the system font's units, so its first position
// is only near the one asked for; the window is moved to the exact pixels here.
void CWinDialogOkCancel::createElements() {
  if (resizable && position.isValid() && size.isValid()) move(CSysRect(position, position + size));
  if (resizable) {
    const std::uint32_t openState = state;
    state = WINSTATE_CLOSED;
    prepareElements();
    state = openState;
    CWinDialog::createElements();
    addBarItems();
  } else {
    CWinDialog::createElements();
  }
  if (!resizable && position.isValid()) {
    const CSysRect now = getWindowRect();
    if (now.isValid()) move(CSysRect(position, position + now.size()));
  }
}

bool CWinDialogOkCancel::onSize(const CSysRect&) {
  if (resizable) {
    const CSysRect now = getWindowRect();
    if (now.isValid() && (now.width() < static_cast<std::int32_t>(minWidth) ||
                          now.height() < static_cast<std::int32_t>(minHeight))) {
      const std::int32_t width = std::max(now.width(), static_cast<std::int32_t>(minWidth));
      const std::int32_t height = std::max(now.height(), static_cast<std::int32_t>(minHeight));
      move(CSysRect(now.topLeft, now.topLeft + CSysPoint(width, height)));
    }
  }
  return true;
}

void CWinDialogOkCancel::closeKeepingRect(std::int32_t endCode) {
  rect = getWindowRect();
  closeDlg(endCode);
}

void CWinDialogOkCancel::askBeforeCancel(const CSysSentence& questionTitle) {
  const int answer = AskYesNoCancel(CSysSentence(SaveQuestion), questionTitle);
  if (answer == AnswerNo) {
    closeDlg(0);
  } else if (answer == AnswerYes && validate()) {
    closeDlg(1);
  }
}

bool CWinDialogOkCancel::onCommand(std::uint32_t id) {
  if (id == IDOK || (id != 0 && id == okItem.getId())) {
    if (validate()) closeKeepingRect(1);
    return true;
  }
  if (id == IDCANCEL) {
    if (hasChanges()) {
      askBeforeCancel(CSysSentence(CancelQuestionTitle));
    } else {
      closeKeepingRect(0);
    }
    return true;
  }
  return false;
}

void CWinDialogOkCancel::keyDown(std::uint32_t key, bool& handled, const CWinMessage& message) {
  if (key != KEY_ESCAPE || isChildWindow()) {
    CWinDialog::keyDown(key, handled, message);
    return;
  }
  if (hasChanges()) {
    askBeforeCancel(CSysSentence(""));
  } else {
    setFocus();
    closeDlg(0);
  }
}

LRESULT CWinDialogOkCancel::handleMessage(const CWinMessage& message, bool& handled) {
  if (!isChildWindow()) return CWinDialog::handleMessage(message, handled);
  if (message.msg == WM_CREATE) {
    hwnd = message.hwnd;
    font = childFont.create(getFontSizePlus3());
  }
  return CWinWindowFather::handleMessage(message, handled);
}
