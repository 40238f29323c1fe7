#include "libwin/cwinwindow.h"

#include <cstdlib>

#include "libwin/cwindeferred.h"
#include "libwin/cwindowmng.h"
#include "libwin/cwinproc.h"
#include "win32/msgbox.h"
#include "win32/window.h"

namespace {

// The text whose width, divided by 40, makes a cell when the font has no usable average.
constexpr char cellAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int cellAlphabetLength = 52;
constexpr int cellAlphabetDivisor = 40;

// onHScroll's and onVScroll's code for a scroll request; -1 for requests left alone.
int horizontalScrollCode(WORD request) {
  switch (request) {
    case SB_LINELEFT:
      return SCROLL_LINELEFT;
    case SB_LINERIGHT:
      return SCROLL_LINERIGHT;
    case SB_PAGELEFT:
      return SCROLL_PAGELEFT;
    case SB_PAGERIGHT:
      return SCROLL_PAGERIGHT;
    case SB_THUMBTRACK:
      return SCROLL_THUMBTRACK;
    case SB_ENDSCROLL:
      return SCROLL_END;
    default:
      return -1;
  }
}

int verticalScrollCode(WORD request) {
  switch (request) {
    case SB_LINEUP:
      return SCROLL_LINEUP;
    case SB_LINEDOWN:
      return SCROLL_LINEDOWN;
    case SB_PAGEUP:
      return SCROLL_PAGEUP;
    case SB_PAGEDOWN:
      return SCROLL_PAGEDOWN;
    case SB_THUMBTRACK:
      return SCROLL_THUMBTRACK;
    case SB_ENDSCROLL:
      return SCROLL_END;
    default:
      return -1;
  }
}

bool isActivation(WPARAM wParam) {
  const WORD how = LOWORD(wParam);
  return how == WA_ACTIVE || how == WA_CLICKACTIVE;
}

std::int32_t cellWidthOf(HDC dc, const TEXTMETRICA& metrics) {
  if (metrics.tmAveCharWidth + 1 == metrics.tmMaxCharWidth) return metrics.tmAveCharWidth;
  SIZE extent;
  if (GetTextExtentPoint32A(dc, cellAlphabet, cellAlphabetLength, &extent)) {
    return extent.cx / cellAlphabetDivisor;
  }
  return (metrics.tmAveCharWidth + metrics.tmMaxCharWidth) / 2;
}

}  // namespace

CWinWindow::CWinWindow() {
  if (CWindowMng* manager = getWindowMng()) manager->enter(this);
}

CWinWindow::~CWinWindow() {
  if (hwnd != nullptr) DestroyWindow(hwnd);
  if (background != nullptr) DeleteObject(background);
  if (CWindowMng* manager = getWindowMng()) manager->remove(this);
  forgetWindow(this);
}

void CWinWindow::setTitle(const CSysSentence& newTitle) {
  title = newTitle;
  if (hwnd == nullptr) return;
  String text;
  title.formattedText(text);
  SetWindowTextA(hwnd, text.c_str());
}

CSysSentence CWinWindow::getTitle() const { return title; }

bool CWinWindow::isOpen() const { return hwnd != nullptr && state == WINSTATE_OPEN; }

// Without a window there is nothing to close; a request posted to a null window would
// become a message of the thread.
bool CWinWindow::close() {
  if (hwnd != nullptr) PostMessageA(hwnd, WM_CLOSE, 0, FrameworkCloseRequest);
  state = WINSTATE_CLOSING;
  return true;
}

bool CWinWindow::canClose(const CWinMessage&, bool&) { return true; }

void CWinWindow::show(bool visible) { CWindowBase::show(visible); }

void CWinWindow::setFocus() { CWindowBase::setFocus(); }

void CWinWindow::move(const CSysRect& newRect) { CWindowBase::move(newRect); }

bool CWinWindow::setParent(CSysWindow* parent) {
  auto* parentWindow = dynamic_cast<CWinWindow*>(parent);
  if (parentWindow == nullptr) return false;
  return ::SetParent(hwnd, parentWindow->hwnd) != nullptr;
}

bool CWinWindow::setOwner(CSysWindowOwner* newOwner) {
  owner = newOwner;
  return true;
}

CSysWindowOwner* CWinWindow::getOwner() const { return owner; }

bool CWinWindow::registerClass(HINSTANCE instance, const char* iconName) {
  const String name = getClassName();
  WNDCLASSA windowClass{};
  if (GetClassInfoA(instance, name.c_str(), &windowClass)) return true;
  const bool ownIcon = iconName != nullptr && iconName[0] != '\0';
  windowClass.style = doubleClicks ? CS_DBLCLKS : 0;
  windowClass.lpfnWndProc = getWindowProc();
  windowClass.hInstance = instance;
  windowClass.hIcon = ownIcon ? LoadIconA(instance, iconName) : LoadIconA(nullptr, IDI_APPLICATION);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = name.c_str();
  if (RegisterClassA(&windowClass) == 0) return false;
  if (CWindowMng* manager = getWindowMng()) manager->addClassName(name);
  return true;
}

bool CWinWindow::onCommand(std::uint32_t) { return false; }
void CWinWindow::onEnterIdle(const CWinMessage&, bool&) {}
bool CWinWindow::onSize(const CSysRect&) { return false; }
void CWinWindow::onActivate(const CWinMessage&, bool&) {}
void CWinWindow::onVScroll(std::uint32_t, std::uint32_t, const CSysPoint&) {}
void CWinWindow::onHScroll(std::uint32_t, std::uint32_t) {}
String CWinWindow::getClassName() const { return String("CWinWindow"); }
void CWinWindow::invalidate(bool erase) { InvalidateRect(hwnd, nullptr, erase ? TRUE : FALSE); }

void CWinWindow::setBackground(HBRUSH brush) {
  if (background != nullptr && background != brush) DeleteObject(background);
  background = brush;
}

LRESULT CWinWindow::handleMessage(const CWinMessage& message, bool& handled) {
  switch (message.msg) {
    case WM_COMMAND:
      handled = true;
      onCommand(LOWORD(message.wParam));
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
      handled = true;
      onScrollMessage(message.msg, message.wParam);
      return 0;
    case WM_MOUSEWHEEL:
      handled = true;
      onWheel(message.wParam, message.point());
      return 0;
    case WM_ENTERIDLE:
      return onEnterIdleMessage(message, handled);
    case WM_ERASEBKGND:
      return onEraseBackground(reinterpret_cast<HDC>(message.wParam), handled);
    case WM_DESTROY:
      return onDestroyMessage();
    case WM_SIZE:
      return onSizeMessage(message.lParam, handled);
    case WM_ACTIVATE:
      if (!isActivation(message.wParam)) break;
      handled = true;
      onActivate(message, handled);
      return 0;
    case WM_PAINT:
      handled = true;
      if (!paint(message, handled)) handled = false;
      return 0;
    case WM_CLOSE:
      return onCloseMessage(message, handled);
    case WM_QUIT:
      handled = onCommand(IDCANCEL);
      return 0;
    default:
      break;
  }
  return CWindowBase::handleMessage(message, handled);
}

void CWinWindow::onScrollMessage(UINT msg, WPARAM wParam) {
  const WORD request = LOWORD(wParam);
  const WORD position = HIWORD(wParam);
  if (msg == WM_HSCROLL) {
    const int code = horizontalScrollCode(request);
    if (code >= 0) onHScroll(static_cast<std::uint32_t>(code), position);
  } else {
    const int code = verticalScrollCode(request);
    if (code >= 0) onVScroll(static_cast<std::uint32_t>(code), position, CSysPoint(0, 0, false));
  }
}

// Whole notches only: a smooth-scrolling wheel's partial deltas give a count of 0.
void CWinWindow::onWheel(WPARAM wParam, const CSysPoint& point) {
  const int notches = static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA;
  onVScroll(notches < 0 ? SCROLL_LINEDOWN : SCROLL_LINEUP,
            static_cast<std::uint32_t>(std::abs(notches)), point);
}

LRESULT CWinWindow::onEnterIdleMessage(const CWinMessage& message, bool& handled) {
  if (!idleNotify) return CWindowBase::handleMessage(message, handled);
  handled = true;
  onEnterIdle(message, handled);
  const HWND idleWindow = reinterpret_cast<HWND>(message.lParam);
  if (message.wParam == MSGF_DIALOGBOX && IsWindow(idleWindow)) {
    PostMessageA(idleWindow, WM_ENTERIDLE, 1, message.lParam);
  }
  return 0;
}

// Without a brush of its own the window leaves erasing to default processing, which
// paints the class background.
LRESULT CWinWindow::onEraseBackground(HDC dc, bool& handled) {
  if (background == nullptr) return 1;
  RECT client{};
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, background);
  handled = true;
  return 1;
}

LRESULT CWinWindow::onDestroyMessage() {
  rect = getWindowRect();
  if ((style & WS_CHILD) == 0 && modal) PostQuitMessage(0);
  if (!modal) windowDestroyed(this);
  hwnd = nullptr;
  return 0;
}

LRESULT CWinWindow::onSizeMessage(LPARAM lParam, bool& handled) {
  clientSize = CSysPoint(LOWORD(lParam), HIWORD(lParam));
  RECT client{};
  if (!GetClientRect(hwnd, &client)) client = RECT{0, 0, 0, 0};
  handled = onSize(CSysRect(client.left, client.top, client.right, client.bottom));
  return 0;
}

LRESULT CWinWindow::onCloseMessage(const CWinMessage& message, bool& handled) {
  handled = true;
  if (message.lParam == FrameworkCloseRequest) {
    if (owner != nullptr) owner->removeView(this);
    handled = false;
    return 0;
  }
  if (!canClose(message, handled)) {
    handled = true;
    return 0;
  }
  handled = onCommand(IDCANCEL);
  return 0;
}

void CWinWindow::computeCharCell() {
  cellWidth = 0;
  cellHeight = 0;
  const HDC dc = GetDC(hwnd);
  if (dc == nullptr) return;
  const HGDIOBJ previous = font != nullptr ? SelectObject(dc, font) : nullptr;
  TEXTMETRICA metrics{};
  if (GetTextMetricsA(dc, &metrics)) {
    cellWidth = cellWidthOf(dc, metrics);
    cellHeight = metrics.tmHeight + metrics.tmExternalLeading;
  }
  if (previous != nullptr) SelectObject(dc, previous);
  ReleaseDC(hwnd, dc);
}
