#include "libwin/cwindialogokcancel.h"

#include <algorithm>

#include "libcfg/cquodbas.h"
#include "libsys/csysmsg.h"
#include "libsys/csysprogpath.h"
#include "libwin/cwinglobal.h"
#include "libwin/cwinhelp.h"
#include "libwin/cwininfobox.h"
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

// The status bar's parts.
constexpr std::uint32_t StatusPart = 1;
constexpr std::uint32_t StoragePart = 2;
constexpr std::uint32_t DisplayStoragePart = 3;
constexpr const char* MarkBitmap = "DIALOGSTATUSZK";
constexpr const char* DefaultStatusText = "Z&K";
// Widths in pixels of the parts that do not grow with the window, and what the window
// keeps for them and for a size grip.
constexpr std::int32_t IconPartWidth = 19;
constexpr std::int32_t MarkPartWidth = 100;
constexpr std::int32_t FixedPartsRoom = 131;
constexpr std::int32_t SizeGripRoom = 20;
constexpr std::int32_t DisplayPartRoom = 22;
constexpr std::int32_t DisplayPartMinCells = 18;

// Storage modes that the user can change with a double click on the storage part.
bool storageChangeable(std::uint32_t mode) { return mode == 1 || mode == 5; }

// The name of the database map in use; this program keeps its settings in no database.
String databaseMapName() { return String(); }

String storageTextOfMode(std::uint32_t mode) {
  switch (mode) {
    case 0:
      return " ";
    case 1:
      return "CFG-Ordner:  " + CQuodBas::instance().getCfgDir(true);
    case 2:
      return "DB-Karte:    " + databaseMapName();
    case 3:
      return "CFG-Karte:   " + CQuodBas::instance().getCfgDir(true);
    case 4:
      return "Speicherung in DB";
    case 5:
      return "CFG-Datei:   ZKSTRU.CFG (" + CQuodBas::instance().getCfgDir(true) + ")";
    default:
      return "TBC";
  }
}

bool permanentDisplay = true;

}  // namespace

bool CWinDialogOkCancel::isPermanentDisplay() { return permanentDisplay; }
void CWinDialogOkCancel::setPermanentDisplay(bool on) { permanentDisplay = on; }

// Texts that come from outside (status and storage texts) are parameters of the
// sentences shown, so that a "%" in them stays as it is.
void CWinDialogOkCancel::onStatusClick(bool rightClick) {
  const std::uint32_t part = statusBar.getClickedPart();
  const std::uint32_t infoPart = displayMode ? DisplayStoragePart + 1 : DisplayStoragePart;
  if (displayMode && part == DisplayStoragePart) {
    if (rightClick) {
      ShowInfoBox(
          CSysSentence("Permanente Speicherung der Einstellungen, mit Doppelklick umschalten"));
    } else {
      permanentDisplay = !permanentDisplay;
      showDisplayStorageIcon();
    }
  } else if (part == infoPart) {
    showProgramInfo();
  } else if (part == StoragePart) {
    onStorageClick(rightClick);
  } else if (part == 0 || part == StatusPart) {
    ShowInfoBox(
        statusText.isEmpty()
            ? CSysSentence("Zeigt den aktuellen Status der Funktion an")
            : CSysSentence("Zeigt den aktuellen Status der Funktion an:\n%s", nullptr, statusText));
  }
}

void CWinDialogOkCancel::onStorageClick(bool rightClick) {
  if (storageMode == 0) return;
  const bool changeable = storageChangeable(storageMode);
  if (!rightClick && changeable) {
    CQuodBas::instance().chooseCfgDir();
    updateStorageText(CSysSentence());
    onStorageChanged();
    return;
  }
  String text = "Zeigt Speicherort der Einstellungsdaten";
  if (!storageText.isEmpty()) text += ":\n%s";
  if (changeable) text += "\n (Hinweis: mit Doppelklick \xE4ndern)";
  ShowInfoBox(CSysSentence(text, nullptr, storageText));
}

// The program's version is not known to this framework; the line stays empty.
void CWinDialogOkCancel::showProgramInfo() {
  const String& path = getProgramPath();
  if (path.isEmpty()) return;
  showFileInfoBox(path, String(),
                  "Info \xFC"
                  "ber Zentik:",
                  StringPairArray());
}

void CWinDialogOkCancel::onStorageChanged() {}
bool CWinDialogOkCancel::hasChanges() { return false; }
bool CWinDialogOkCancel::validate() { return true; }

void CWinDialogOkCancel::setStorageMode(std::uint32_t mode) {
  storageMode = mode;
  if (mode == 0) storageText = " ";
}

void CWinDialogOkCancel::updateStorageText(const CSysSentence& sentence) {
  if (sentence.isEmpty()) {
    storageText = storageTextOfMode(storageMode);
  } else {
    sentence.formattedText(storageText);
  }
  statusBar.setPartText(storageText, StoragePart, CSysSentence());
}

void CWinDialogOkCancel::showDisplayStorageIcon() {
  const char* bitmap = permanentDisplay ? "DIALOGSTATUSPERMON" : "DIALOGSTATUSPERMOFF";
  const String kind = permanentDisplay ? "permanente Darstellung" : "tempor\xE4re Darstellung";
  statusBar.setPartIcon(
      bitmap, DisplayStoragePart,
      CSysSentence(kind +
                   "   (Speicherung der Darstellungseinstellungen, mit Doppelklick umschalten)"));
}

void CWinDialogOkCancel::setUpStatusBar() {
  statusBar.place(this, resizable);
  if (displayMode) {
    statusBar.setPartsInCells(16, 30, 30, 16, 5);
    showDisplayStorageIcon();
    statusBar.setPartIcon(MarkBitmap, DisplayStoragePart + 1, CSysSentence());
  } else {
    statusBar.setPartsInCells(16, 40, 30, 5, 0);
    statusBar.setPartIcon(MarkBitmap, DisplayStoragePart, CSysSentence());
  }
  if (statusText.isEmpty()) statusText = DefaultStatusText;
  statusBar.setPartText(statusText, StatusPart, CSysSentence());
  updateStorageText(storageText.isEmpty() ? CSysSentence()
                                          : CSysSentence("%s", nullptr, storageText));
  statusBar.subclass();
}

void CWinDialogOkCancel::layOutStatusParts() {
  statusBar.reposition();
  const CSysRect frame = getWindowRect();
  if (!frame.isValid()) return;  // minimised: the next WM_SIZE lays them out
  const std::int32_t width = frame.width();
  std::int32_t room = width - (resizable ? SizeGripRoom : 0) - FixedPartsRoom;
  if (room < 0) room = width;
  if (displayMode) {
    if (room > DisplayPartMinCells * cellWidth) room -= DisplayPartRoom;
    statusBar.setPartsInPixels(IconPartWidth, room / 2, room / 2, IconPartWidth, MarkPartWidth);
  } else {
    statusBar.setPartsInPixels(IconPartWidth, room / 2, room / 2, MarkPartWidth, 0);
  }
}

bool CWinDialogOkCancel::isChildWindow() const { return (style & WS_CHILD) != 0; }

// The bar's control outlives the closing of a modal dialog until the dialog loop ends; it
// gets its own window procedure back before the elements forget their controls.
bool CWinDialogOkCancel::closeDlg(std::int32_t endCode) {
  result = endCode;
  if (state == WINSTATE_OPEN) statusBar.unsubclass();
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
  setUpStatusBar();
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
  layOutStatusParts();
  return true;
}

bool CWinDialogOkCancel::fitToElements(std::int32_t) {
  RECT bar{};
  const HWND barWindow = statusBar.getHwnd();
  const std::int32_t barHeight =
      barWindow != nullptr && GetWindowRect(barWindow, &bar) ? bar.bottom - bar.top : 0;
  const bool fitted = CWinDialog::fitToElements(barHeight);
  layOutStatusParts();
  return fitted;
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
  if (id != 0 && id == helpItem.getId()) {
    onHelp(*this, documentName, documentTopic.c_str());
    return true;
  }
  if (id != 0 && id == statusBar.getId()) {
    if (statusBar.getClickKind() == CWinStatusBar::CLICK_DOUBLE) onStatusClick(false);
    if (statusBar.getClickKind() == CWinStatusBar::CLICK_RIGHT) onStatusClick(true);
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
