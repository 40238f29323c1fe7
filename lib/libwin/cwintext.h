// CWinText: a static text element. A text one cell high is drawn on one line, centred
// vertically in its box (the box is 0.7 cell higher than the line); a text given width 0
// gets as many cells as it has characters.
#pragma once

#include "libsys/csyscolor.h"
#include "libsys/csyssent.h"
#include "libwin/cwinbaseele.h"

class CWinText : public CWinBaseEle {
 public:
  CWinText() = default;

  // Places the text in father: the sentence formatted as its text, the line end flag, the
  // size in cells (width 0: one cell per character) taken whole, and the cell position when
  // it is valid (otherwise the father's cursor). False when it cannot be placed (no father,
  // the father's table is full).
  virtual bool setup(CWinWindowFather* newFather, const CSysSentence& sentence, bool endsLine,
                     const CSysPoint& cells, const CSysPoint& cell);
  // Stores the sentence formatted as the text and shows it; true.
  virtual bool setText(const CSysSentence& sentence);
  // Shows the string without storing it as the element's text; true.
  virtual bool setText(const String& shown);

  bool create(CWinWindowFather* newFather, std::uint32_t newId) override;
  // WM_CTLCOLORSTATIC: a text with a colour of its own is drawn in it on the background
  // below it (transparent, no brush).
  LRESULT handleMessage(const CWinMessage& message, bool& handled) override;

  const CSysColor& getTextColor() const { return textColor; }
  void setTextColor(const CSysColor& color) { textColor = color; }

 private:
  CSysColor textColor;
};
