// CWinButton: a push button element. Its width follows its caption (0.8 cell per
// character, rounded up) whatever width it was given, it is one line high and a tab stop.
// Pressing it sends its identifier as a command to the father, which passes it on to its
// onCommand.
#pragma once

#include "libsys/csyssent.h"
#include "libwin/cwinbaseele.h"

class CWinButton : public CWinBaseEle {
 public:
  CWinButton() = default;

  // Places the button in father once: the sentence formatted as its caption, the line end
  // flag and the cell position when it is valid (otherwise the father's cursor). False, and
  // nothing changes, when it is placed already or cannot be placed (no father, the
  // father's table is full).
  bool setup(CWinWindowFather* newFather, const CSysSentence& sentence, bool endsLine,
             const CSysPoint& cell);

  bool create(CWinWindowFather* newFather, std::uint32_t newId) override;
  // True only for a message carrying the button's own identifier; the button is then
  // pressed (ELESTATE_PRESSED).
  bool filterCommand(const CWinMessage& message, LRESULT& result) override;

  // When not 0, the button's identifier whatever table entry it gets (IDOK, for example).
  std::uint32_t getFixedId() const { return fixedId; }
  void setFixedId(std::uint32_t fixed) { fixedId = fixed; }

 private:
  std::uint32_t fixedId = 0;
};
