#include "libwin/cwinbaseele.h"

#include "libwin/cwindowmng.h"
#include "libwin/cwinkeys.h"
#include "libwin/cwinproc.h"
#include "libwin/cwinwindowfather.h"
#include "win32/window.h"

CWinBaseEle::~CWinBaseEle() {
  if (father == nullptr) return;
  father->removeElement(this);
  destroyControl();
}

// The control gets its class's own procedure back before it goes, so that its destruction
// messages no longer reach an object that is being destroyed.
void CWinBaseEle::destroyControl() {
  if (isSubclassed()) {
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldWndProc));
    if (CWindowMng* manager = getWindowMng()) manager->remove(this);
  }
  const HWND fatherWindow = father->getHwnd();
  if (fatherWindow == nullptr || id == 0) return;
  const HWND control = GetDlgItem(fatherWindow, static_cast<int>(id));
  if (control != nullptr) DestroyWindow(control);
}

bool CWinBaseEle::filterCommand(const CWinMessage&, LRESULT&) { return true; }
CSysPoint CWinBaseEle::getPixelSize() const { return CSysPoint::none(); }
bool CWinBaseEle::drawItem(std::uint32_t, HDC, bool, const CSysRect&) { return false; }
std::int32_t CWinBaseEle::measureItem(std::uint32_t) const { return 0; }
bool CWinBaseEle::isFrameElement() const { return false; }

void CWinBaseEle::keyDown(std::uint32_t key, bool& handled, const CWinMessage& message) {
  if ((key == KEY_ESCAPE || key == KEY_F5) && father != nullptr) {
    father->keyDown(key, handled, message);
  }
}

LRESULT CWinBaseEle::handleMessage(const CWinMessage& message, bool& handled) {
  if (!isSubclassed()) return 0;
  CWindowBase::handleMessage(message, handled);
  handled = true;
  return CallWindowProcA(oldWndProc, message.hwnd, message.msg, message.wParam, message.lParam);
}

bool CWinBaseEle::subclass() {
  if (hwnd == nullptr || isSubclassed()) return false;
  const LONG_PTR previous =
      SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(getWindowProc()));
  if (previous == 0) return false;
  oldWndProc = reinterpret_cast<WNDPROC>(previous);
  subclassedWindow = hwnd;
  if (CWindowMng* manager = getWindowMng()) manager->enter(this);
  return true;
}

void CWinBaseEle::forgetControl() {
  if (oldWndProc != nullptr) {
    if (CWindowMng* manager = getWindowMng()) manager->remove(this);
  }
  oldWndProc = nullptr;
  subclassedWindow = nullptr;
  hwnd = nullptr;
  id = 0;
}

bool CWinBaseEle::placeIn(CWinWindowFather* newFather) {
  if (newFather == nullptr) return false;
  father = newFather;
  if (newFather->addElement(this)) return true;
  father = nullptr;
  return false;
}
