// The father's cell grid: where an element's control window goes and how the cursor moves
// on behind it.
#include "libwin/cwinwindowfather.h"

#include "libwin/cwinbaseele.h"
#include "libwin/cwinglobal.h"
#include "win32/message.h"
#include "win32/window.h"

namespace {

// Every element's control is a visible child that does not draw over its siblings.
constexpr DWORD ElementStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;

}  // namespace

HWND CWinWindowFather::createControl(const char* className, CWinBaseEle* element,
                                     double heightFactor, bool advance) {
  if (element == nullptr) return nullptr;
  const HINSTANCE instance = getWindowInstance(hwnd);
  const DWORD controlStyle = element->getStyle() | ElementStyle;

  CSysPoint cell = element->getPosition();
  if (cell.x == -1) {
    cell = cursor;
  } else {
    cursor = CSysPoint(cell.x, cell.y);
    leftColumn = cell.x;
  }

  const CSysPoint cells = element->getSize();
  CSysPoint pixels = element->getPixelSize();
  if (!pixels.isValid()) {
    const auto extra = static_cast<std::int32_t>(cellHeight * heightFactor);
    pixels = CSysPoint(cellWidth * cells.x, cellHeight * cells.y + extra);
  }

  const HWND control = CreateWindowExA(
      0, className, element->getText().c_str(), controlStyle, cellWidth * cell.x,
      cellHeight * cell.y, pixels.x, pixels.y, hwnd,
      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(element->getId())), instance, nullptr);
  if (control == nullptr) return nullptr;

  if (font != nullptr) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  if (advance) {
    cursor = element->isNewLine() ? CSysPoint(leftColumn, cell.y + cells.y + 1)
                                  : CSysPoint(cell.x + cells.x + 1, cell.y);
  }
  return control;
}
