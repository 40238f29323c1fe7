#include "libwin/cwinstatusbar.h"

#include <iterator>

#include "libwin/cwindowmng.h"
#include "libwin/cwinglobal.h"
#include "libwin/cwinwindowfather.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/message.h"
#include "win32/window.h"

namespace {

// The part index of the bar's simple mode.
constexpr WPARAM SimplePartIndex = SB_SIMPLEID;
constexpr std::uint32_t MaxParts = 5;

}  // namespace

LRESULT CWinStatusBar::send(UINT message, WPARAM wParam, LPARAM lParam) const {
  if (hwnd == nullptr) return 0;
  return SendMessageA(hwnd, message, wParam, lParam);
}

bool CWinStatusBar::create(CWinWindowFather* newFather, std::uint32_t newId) {
  if (newFather == nullptr) return false;
  id = newId;
  style |= WS_CHILD | WS_BORDER | SBARS_TOOLTIPS;
  if (sizeGrip) {
    style |= SBARS_SIZEGRIP;
  } else {
    style &= ~SBARS_SIZEGRIP;
  }
  hwnd = newFather->createControl(STATUSCLASSNAMEA, this, 0.0, true);
  return hwnd != nullptr;
}

bool CWinStatusBar::filterCommand(const CWinMessage& message, LRESULT&) {
  clickedPart = NoPart;
  clickKind = CLICK_NONE;
  if (message.msg != WM_NOTIFY || message.lParam == 0) return false;
  const auto* notice = reinterpret_cast<const NMMOUSE*>(message.lParam);
  switch (notice->hdr.code) {
    case NM_CLICK:
      clickKind = CLICK_SINGLE;
      break;
    case NM_DBLCLK:
      clickKind = CLICK_DOUBLE;
      break;
    case NM_RCLICK:
      clickKind = CLICK_RIGHT;
      break;
    default:
      return false;
  }
  clickedPart = static_cast<std::uint32_t>(notice->dwItemSpec);
  return true;
}

bool CWinStatusBar::drawItem(std::uint32_t part, HDC dc, bool, const CSysRect& rect) {
  const String name = getPartIcon(part);
  if (name.isEmpty()) return false;
  const CWindowMng* manager = getWindowMng();
  const HWND mainWindow = manager != nullptr ? manager->getMainWindow() : nullptr;
  const auto mainInstance = reinterpret_cast<HINSTANCE>(
      mainWindow != nullptr ? GetWindowLongPtrA(mainWindow, GWLP_HINSTANCE) : 0);
  HBITMAP bitmap = LoadBitmapA(mainInstance, name.c_str());
  if (bitmap == nullptr) bitmap = LoadBitmapA(getModuleInstance(), name.c_str());
  if (bitmap == nullptr) return false;
  const HDC memory = CreateCompatibleDC(dc);
  if (memory != nullptr) {
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(dc, rect.left(), rect.top(), rect.width(), rect.height(), memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);
  }
  DeleteObject(bitmap);
  return false;
}

bool CWinStatusBar::isFrameElement() const { return true; }

bool CWinStatusBar::isInFatherTable() const {
  if (father == nullptr) return false;
  for (std::uint32_t entry = 0; entry < CWinWindowFather::MaxElements; ++entry) {
    if (father->getElement(entry) == this) return true;
  }
  return false;
}

bool CWinStatusBar::place(CWinWindowFather* newFather, bool withSizeGrip) {
  sizeGrip = withSizeGrip;
  newLine = false;
  if (newFather != nullptr && newFather == father && isInFatherTable()) return true;
  return placeIn(newFather);
}

bool CWinStatusBar::setParts(const std::int32_t (&widths)[5], std::int32_t unit) {
  if (father == nullptr) return false;
  // The parts end at the last non-zero width; a zero before it is an empty part, so that
  // the parts after it keep their places (a narrow window still shows its mark).
  int edges[MaxParts] = {};
  WPARAM count = 0;
  std::int32_t edge = 0;
  for (WPARAM i = 0; i < std::size(widths); ++i) {
    edge += widths[i];
    edges[i] = edge * unit;
    if (widths[i] != 0) count = i + 1;
  }
  send(SB_SETPARTS, count, reinterpret_cast<LPARAM>(edges));
  return true;
}

bool CWinStatusBar::setPartsInCells(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                                    std::int32_t e) {
  if (father == nullptr) return false;
  return setParts({a, b, c, d, e}, father->getCellWidth());
}

bool CWinStatusBar::setPartsInPixels(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                                     std::int32_t e) {
  return setParts({a, b, c, d, e}, 1);
}

bool CWinStatusBar::setPartIcon(const String& name, std::uint32_t part,
                                const CSysSentence& tooltip) {
  if (part == NoPart) return false;
  while (partIcons.count() <= part) partIcons.append(String());
  partIcons.at(part) = name;
  if (send(SB_SETTEXTA, part | SBT_OWNERDRAW, 0) == FALSE) return false;
  if (!tooltip.isEmpty()) {
    String tip;
    tooltip.formattedText(tip);
    send(SB_SETTIPTEXTA, part, reinterpret_cast<LPARAM>(tip.c_str()));
  }
  return true;
}

bool CWinStatusBar::setPartText(const String& shown, std::uint32_t part,
                                const CSysSentence& tooltip) {
  send(SB_SIMPLE, part == NoPart ? TRUE : FALSE, 0);
  const WPARAM index = part == NoPart ? SimplePartIndex : part;
  if (send(SB_SETTEXTA, index, reinterpret_cast<LPARAM>(shown.c_str())) == FALSE) return false;
  if (!tooltip.isEmpty()) {
    String tip;
    tooltip.formattedText(tip);
    send(SB_SETTIPTEXTA, index, reinterpret_cast<LPARAM>(tip.c_str()));
  }
  return true;
}

void CWinStatusBar::reposition() { send(WM_SIZE, 0, 0); }

void CWinStatusBar::unsubclass() {
  if (!isSubclassed()) return;
  SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldWndProc));
  if (CWindowMng* manager = getWindowMng()) manager->remove(this);
  oldWndProc = nullptr;
}

String CWinStatusBar::getPartIcon(std::uint32_t part) const {
  return part < partIcons.count() ? partIcons.at(part) : String();
}
