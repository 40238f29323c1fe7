#include "libwin/cwintext.h"

#include "libwin/cwinwindowfather.h"
#include "win32/controls.h"
#include "win32/window.h"

bool CWinText::setup(CWinWindowFather* newFather, const CSysSentence& sentence, bool endsLine,
                     const CSysPoint& cells, const CSysPoint& cell) {
  text = sentence.text();
  newLine = endsLine;
  size = cells;
  if (cell.isValid()) position = cell;
  return placeIn(newFather);
}

bool CWinText::setText(const CSysSentence& sentence) {
  text = sentence.text();
  SetWindowTextA(hwnd, text.c_str());
  return true;
}

bool CWinText::setText(const String& shown) {
  SetWindowTextA(hwnd, shown.c_str());
  return true;
}

// A one-line text is centred vertically in its box; this replaces any style set before.
bool CWinText::create(CWinWindowFather* newFather, std::uint32_t newId) {
  if (newFather == nullptr) return false;
  id = newId;
  if (size.x == 0) size.x = static_cast<std::int32_t>(text.length());
  if (size.y == 1) style = SS_CENTERIMAGE;
  hwnd = newFather->createControl("STATIC", this, ElementHeightFactor, true);
  return hwnd != nullptr;
}

LRESULT CWinText::handleMessage(const CWinMessage& message, bool& handled) {
  if (message.msg != WM_CTLCOLORSTATIC || !textColor.isSet()) {
    return CWinBaseEle::handleMessage(message, handled);
  }
  handled = true;
  const auto dc = reinterpret_cast<HDC>(message.wParam);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(textColor.red(), textColor.green(), textColor.blue()));
  return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
}
