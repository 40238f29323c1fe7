#include "libwin/cwinbutton.h"

#include <cmath>

#include "libwin/cwinwindowfather.h"
#include "win32/window.h"

namespace {

// A caption character takes this part of a cell, so a button is a little narrower than a
// text with the same characters.
constexpr double CellsPerCaptionCharacter = 0.8;

}  // namespace

bool CWinButton::setup(CWinWindowFather* newFather, const CSysSentence& sentence, bool endsLine,
                       const CSysPoint& cell) {
  if (state != ELESTATE_NEW || newFather == nullptr) return false;
  const String previousText = text;
  const CSysPoint previousPosition = position;
  const bool previousNewLine = newLine;
  text = sentence.text();
  newLine = endsLine;
  if (cell.isValid()) position = cell;
  if (!placeIn(newFather)) {
    text = previousText;
    position = previousPosition;
    newLine = previousNewLine;
    return false;
  }
  state = ELESTATE_PLACED;
  return true;
}

bool CWinButton::create(CWinWindowFather* newFather, std::uint32_t newId) {
  if (newFather == nullptr) return false;
  id = fixedId != 0 ? fixedId : newId;
  const double cells = std::ceil(text.length() * CellsPerCaptionCharacter);
  size = CSysPoint(static_cast<std::int32_t>(cells), 1);
  style |= WS_TABSTOP;
  hwnd = newFather->createControl("BUTTON", this, ElementHeightFactor, true);
  if (hwnd == nullptr) return false;
  SetDlgItemTextA(newFather->getHwnd(), static_cast<int>(id), text.c_str());
  return true;
}

bool CWinButton::filterCommand(const CWinMessage& message, LRESULT&) {
  if (message.commandId() != id) return false;
  state = ELESTATE_PRESSED;
  return true;
}
