#include "libwin/cwindialog.h"

#include "libsys/csysbreak.h"
#include "libsys/csysmsg.h"
#include "libsys/csysostream.h"
#include "libwin/cwinbaseele.h"
#include "libwin/cwindeferred.h"
#include "libwin/cwindlgtemplate.h"
#include "libwin/cwindowmng.h"
#include "libwin/cwinglobal.h"
#include "libwin/cwinproc.h"
#include "win32/dialog.h"
#include "win32/globalmem.h"
#include "win32/message.h"
#include "win32/msgbox.h"
#include "win32/showwindow.h"
#include "win32/window.h"
#include "win32/winhelp.h"

namespace {

std::int32_t modalDepth = 0;

struct ModelessTable {
  CWinDialog* entries[MaxModelessDialogs] = {};
  std::uint32_t count = 0;
};

ModelessTable& modelessTable() {
  static ModelessTable table;
  return table;
}

String formatted(const CSysSentence& sentence) {
  String text;
  sentence.formattedText(text);
  return text;
}

}  // namespace

std::int32_t modalDialogDepth() { return modalDepth; }
std::uint32_t modelessDialogCount() { return modelessTable().count; }
CWinDialog* modelessDialog(std::uint32_t entry) {
  return entry < MaxModelessDialogs ? modelessTable().entries[entry] : nullptr;
}

CWinDialog::CWinDialog() : whiteBrush(CreateSolidBrush(0xFFFFFF)) {}

CWinDialog::~CWinDialog() {
  if (!modal && hwnd != nullptr && IsWindow(hwnd)) closeDlg(0);
  leaveModeless();
  if (whiteBrush != nullptr) DeleteObject(whiteBrush);
}

bool CWinDialog::onUserMessage(std::uint32_t) { return false; }
bool CWinDialog::prepareElements() { return true; }
bool CWinDialog::addBarItems() { return true; }
void CWinDialog::onDialogEnd(std::int32_t) {}
String CWinDialog::getClassName() const { return "DIALOG"; }

// The state is checked before anything is changed, so that asking an open dialog to open
// again leaves it, its menu bar and its elements untouched.
std::int32_t CWinDialog::openDlg(CSysWindow* father, const CSysSentence& newTitle,
                                 const CSysPoint& newSize, const CSysPoint& newPosition) {
  auto* fatherWindow = dynamic_cast<CWinWindow*>(father);
  if (fatherWindow == nullptr) {
    ShowError(CSysSentence("CWinDialog::openDlg no father available"));
    return DialogNotOpened;
  }
  if (state != WINSTATE_CLOSED) return DialogNotOpened;

  const CWindowMng* manager = getWindowMng();
  ownerWindow = fatherWindow->getHwnd();
  if (ownerWindow == nullptr && manager != nullptr) ownerWindow = manager->getMainWindow();
  const HINSTANCE instance = getWindowInstance(ownerWindow);
  position = newPosition;
  if (resizable) {
    size = newSize;
  } else {
    prepareElements();
    if (!addBarItems()) return DialogNotOpened;
  }
  resetLayout();
  loadIcon(instance);

  state = WINSTATE_OPEN;
  computeCharCell();
  const CSysPoint templateSize =
      newSize.isValid() ? newSize : CSysPoint(DefaultDialogWidth, DefaultDialogHeight);
  rect = CSysRect(newPosition, newPosition + templateSize);
  if (fontSize == 0) fontSize = ::getFontSize();
  if (newTitle.length() != 0) setTitle(newTitle);

  const HGLOBAL dialogTemplate = buildTemplate(newSize, newPosition);
  return modal ? runModal(instance, dialogTemplate) : runModeless(instance, dialogTemplate);
}

DWORD CWinDialog::templateStyle(const CSysPoint& newPosition) const {
  DWORD bits = modal ? WS_SYSMENU : (WS_POPUP | WS_CAPTION | WS_SYSMENU);
  if (ownerWindow == nullptr) bits |= WS_MINIMIZEBOX;
  if (resizable) bits |= WS_THICKFRAME | WS_MAXIMIZEBOX;
  bits |= DS_SETFONT;
  if (newPosition.isValid() || ownerWindow == nullptr) bits |= DS_ABSALIGN;
  return bits;
}

HGLOBAL CWinDialog::buildTemplate(const CSysPoint& newSize, const CSysPoint& newPosition) const {
  const CSysPoint templateSize =
      newSize.isValid() ? newSize : CSysPoint(DefaultDialogWidth, DefaultDialogHeight);
  CSysPoint templatePosition = newPosition;
  if (!newPosition.isValid()) {
    templatePosition = ownerWindow != nullptr
                           ? CSysPoint(OwnedDialogOffset, OwnedDialogOffset)
                           : CSysPoint(templateSize.x / 3, 2 * templateSize.y + 4);
  }
  const std::uint32_t points = fontSize != 0 ? fontSize : ::getFontSize();
  return buildDialogTemplate(templateStyle(newPosition), 0, templatePosition, templateSize,
                             formatted(title), points, fontName);
}

void CWinDialog::loadIcon(HINSTANCE ownerInstance) {
  if (iconName.length() == 0) return;
  icon = LoadIconA(ownerInstance, iconName.c_str());
  if (icon == nullptr) icon = LoadIconA(getModuleInstance(), iconName.c_str());
}

std::int32_t CWinDialog::runModal(HINSTANCE instance, HGLOBAL dialogTemplate) {
  creating = true;
  ++modalDepth;
  const INT_PTR result =
      dialogTemplate == nullptr
          ? -1
          : DialogBoxIndirectParamA(instance, static_cast<LPCDLGTEMPLATEA>(dialogTemplate),
                                    ownerWindow, getWindowProc(), 0);
  if (dialogTemplate != nullptr) GlobalFree(dialogTemplate);
  --modalDepth;
  creating = false;
  if (result == -1) {
    // The box is gone or never existed: the dialog is closed again and can be opened later.
    markClosed();
    errStream << "can`t create dialog" << endMsg;
    onDialogEnd(DialogNotOpened);
    return DialogNotOpened;
  }
  // The framework itself ends only with 0 or 1, and the dialog manager never ends a dialog
  // on its own: an end code of 2 means the program's state cannot be trusted any more.
  if (result == DialogNotOpened) fatalStop("DLGERR");
  onDialogEnd(static_cast<std::int32_t>(result));
  return static_cast<std::int32_t>(result);
}

std::int32_t CWinDialog::runModeless(HINSTANCE instance, HGLOBAL dialogTemplate) {
  creating = true;
  const HWND window =
      dialogTemplate == nullptr
          ? nullptr
          : CreateDialogIndirectParamA(instance, static_cast<LPCDLGTEMPLATEA>(dialogTemplate),
                                       ownerWindow, getWindowProc(), 0);
  if (dialogTemplate != nullptr) GlobalFree(dialogTemplate);
  creating = false;
  if (window == nullptr) {
    markClosed();
    return DialogNotOpened;
  }
  enterModeless();
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  deleteWaitingWindows();
  addOpenWindow(this);
  return 1;
}

// Each dialog remembers its entry, so that only a dialog that was entered is taken out and
// the count always equals the entries in use.
void CWinDialog::enterModeless() {
  ModelessTable& table = modelessTable();
  if (modelessEntry >= 0 || table.count >= MaxModelessDialogs) return;
  for (std::uint32_t entry = 0; entry < MaxModelessDialogs; ++entry) {
    if (table.entries[entry] == nullptr) {
      table.entries[entry] = this;
      modelessEntry = static_cast<std::int32_t>(entry);
      ++table.count;
      return;
    }
  }
}

void CWinDialog::leaveModeless() {
  if (modelessEntry < 0) return;
  ModelessTable& table = modelessTable();
  table.entries[modelessEntry] = nullptr;
  --table.count;
  modelessEntry = -1;
}

bool CWinDialog::closeDlg(std::int32_t result) {
  if (state != WINSTATE_OPEN) {
    errStream << " can't close dialog: " << formatted(title) << endMsg;
    return false;
  }
  if (helpShown) WinHelpA(hwnd, nullptr, HELP_QUIT, 0);
  if (modal) {
    EndDialog(hwnd, result);
  } else {
    DestroyWindow(hwnd);
    leaveModeless();
  }
  markClosed();
  return true;
}

void CWinDialog::markClosed() {
  state = WINSTATE_CLOSED;
  CWindowMng* manager = getWindowMng();
  if (manager != nullptr && hwnd != nullptr && manager->getMainWindow() == hwnd) {
    manager->setMainWindow(nullptr);
  }
  hwnd = nullptr;
  for (std::uint32_t entry = 0; entry < MaxElements; ++entry) {
    if (elements[entry] != nullptr) elements[entry]->forgetControl();
  }
}

LRESULT CWinDialog::handleMessage(const CWinMessage& message, bool& handled) {
  handled = true;
  switch (message.msg) {
    case WM_INITDIALOG:
      return onInitDialog(message.hwnd);
    case WM_COMMAND:
      return onDialogCommand(message);
    case WM_CLOSE:
    case WM_QUIT: {
      const bool taken = onCommand(IDCANCEL);
      if (!taken) closeDlg(0);
      return taken ? 1 : 0;
    }
    case WM_DESTROY:
      if (!modal) windowDestroyed(this);
      return 0;
    case WM_PAINT:
      return onPaintMessage(message, handled);
    case WM_ERASEBKGND:
      return onEraseMessage(message);
    case WM_QUERYDRAGICON:
      return reinterpret_cast<LRESULT>(icon);
    case WM_HSCROLL:
      onHScrollMessage(message);
      return 0;
    case WM_VSCROLL:
      return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      return onControlColor(message, handled);
    case WM_USER:
      return onUserMessage(LOWORD(message.wParam)) ? 0 : 1;
    default:
      break;
  }
  const LRESULT result = CWinWindowFather::handleMessage(message, handled);
  handled = true;
  return result;
}

// The handle is stored (and creating cleared) before anything else, so that the elements
// made here find their father's window. WM_SETFONT has come before and set the font the
// character cell and every control use.
LRESULT CWinDialog::onInitDialog(HWND window) {
  hwnd = window;
  creating = false;
  createElements();
  CWindowMng* manager = getWindowMng();
  if (manager != nullptr && manager->getMainWindow() == nullptr) manager->setMainWindow(hwnd);
  const bool result = init();
  if (!size.isValid()) fitToElements(0);
  if (icon != nullptr) {
    SendMessageA(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    SendMessageA(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  }
  return result ? TRUE : FALSE;
}

// A command an element keeps for itself answers 1; every other command is offered to
// onCommand, and IDOK and IDCANCEL that nobody takes end the dialog.
LRESULT CWinDialog::onDialogCommand(const CWinMessage& message) {
  const std::uint32_t id = LOWORD(message.wParam);
  CWinBaseEle* element = findElement(id);
  LRESULT filtered = 0;
  const bool keptByElement = element != nullptr && !element->filterCommand(message, filtered);
  if (!keptByElement && onCommand(id)) return 0;
  if (id == IDCANCEL) {
    closeDlg(0);
  } else if (id == IDOK) {
    closeDlg(1);
  } else if (keptByElement) {
    return 1;
  }
  return 0;
}

LRESULT CWinDialog::onControlColor(const CWinMessage& message, bool& handled) {
  const auto control = reinterpret_cast<HWND>(message.lParam);
  CWinBaseEle* element = findElementByHandle(control);
  if (!ownColors) {
    if (message.msg != WM_CTLCOLORSTATIC || element == nullptr) return 0;
    handled = false;
    return element->handleMessage(message, handled);
  }
  if (control != hwnd && element == nullptr) return 0;
  if (control == hwnd || element->hasDialogBackground()) {
    SetBkColor(reinterpret_cast<HDC>(message.wParam), backColor);
    return reinterpret_cast<LRESULT>(background);
  }
  return reinterpret_cast<LRESULT>(whiteBrush);
}

bool CWinDialog::isMinimisedWithIcon() const {
  return icon != nullptr && hwnd != nullptr && IsIconic(hwnd);
}

LRESULT CWinDialog::onPaintMessage(const CWinMessage& message, bool& handled) {
  if (isMinimisedWithIcon()) {
    PAINTSTRUCT paintInfo{};
    const HDC dc = BeginPaint(hwnd, &paintInfo);
    RECT client{};
    GetClientRect(hwnd, &client);
    DrawIcon(dc, (client.right - client.left - GetSystemMetrics(SM_CXICON)) / 2,
             (client.bottom - client.top - GetSystemMetrics(SM_CYICON)) / 2, icon);
    EndPaint(hwnd, &paintInfo);
  }
  paint(message, handled);
  handled = true;
  return 0;
}

LRESULT CWinDialog::onEraseMessage(const CWinMessage& message) {
  if (!isMinimisedWithIcon()) return 0;
  SendMessageA(hwnd, WM_ICONERASEBKGND, message.wParam, 0);
  return 1;
}

void CWinDialog::onHScrollMessage(const CWinMessage& message) {
  CWinBaseEle* element = findElementByHandle(reinterpret_cast<HWND>(message.lParam));
  if (element == nullptr) return;
  LRESULT ignored = 0;
  if (element->filterCommand(message, ignored)) onCommand(element->getId());
}
