// CWinStatusBar: the status bar at the bottom of a framework dialog, a Win32 status window
// ("msctls_statusbar32") wrapped as an element.
//
// The bar places itself: whatever cell it is created in, it spans its father's client
// width at the bottom, and follows the father's size when it is told to (reposition). Its
// parts are set by width, in layout cells or pixels; a part shows a text or, owner-drawn
// by the bar element itself, a bitmap resource of the program. Clicks on the bar reach
// the father's onCommand with the bar's identifier; clickedPart and clickKind then say
// where and how the user clicked.
//
// Every operation that talks to the control does nothing (and answers 0 or false) while
// the bar has no window.
#pragma once

#include <cstdint>

#include "libsys/csyssent.h"
#include "libsys/csysstr.h"
#include "libwin/cwinbaseele.h"
#include "libwin/cwindialogusecomctrl.h"

class CWinStatusBar : public CWinBaseEle, private CWinDialogUseComCtrl {
 public:
  // A part index that names no part: no click yet, a click right of the last part, and
  // for setPartText the one part of the bar's simple mode.
  static constexpr std::uint32_t NoPart = 0xFFFFFFFF;

  enum ClickKind : std::uint32_t {
    CLICK_NONE = 0,
    CLICK_SINGLE = 1,
    CLICK_DOUBLE = 2,
    CLICK_RIGHT = 3,
  };

  CWinStatusBar() = default;

  // Makes the status window in father's window, with a size grip when asked for by place
  // and with tooltips; true when a window was made.
  bool create(CWinWindowFather* newFather, std::uint32_t newId) override;
  // Takes the bar's clicks (NM_CLICK, NM_DBLCLK, NM_RCLICK): notes part and kind and
  // passes them on to the father's onCommand. Anything else is kept from onCommand. Every
  // call first forgets the click before.
  bool filterCommand(const CWinMessage& message, LRESULT& result) override;
  // Copies the bitmap resource of an owner-drawn part to the top-left of rect; a bitmap
  // that cannot be loaded leaves the part as it is. False: the control draws nothing more.
  bool drawItem(std::uint32_t part, HDC dc, bool selected, const CSysRect& rect) override;
  // The bar frames the other elements: the father does not fit its size to it.
  bool isFrameElement() const override;

  // Places the bar in newFather, on a line of its own, with or without a size grip. In an
  // open father the window is made at once. Placing it again in the same father, as a
  // dialog does at each open, keeps its one table entry. False when it cannot be placed.
  bool place(CWinWindowFather* newFather, bool withSizeGrip);
  // The parts by their widths in the father's layout cells or in pixels; zero widths are
  // left out, so (16, 40, 30, 5, 0) makes four parts. False without a father.
  bool setPartsInCells(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                       std::int32_t e);
  bool setPartsInPixels(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                        std::int32_t e);
  // Makes part owner-drawn with the bitmap resource name, with tooltip unless it is
  // empty. False for NoPart and when the control refuses the part.
  bool setPartIcon(const String& name, std::uint32_t part, const CSysSentence& tooltip);
  // Shows text in part (NoPart: the one part of the simple mode, which is switched on for
  // it and off for any other part), with tooltip unless it is empty. The text is shown as
  // it is: "&" is no mnemonic. False when the control refuses the part.
  bool setPartText(const String& text, std::uint32_t part, const CSysSentence& tooltip);
  // Lets the bar follow its father's new size.
  void reposition();
  // Gives the control its own window procedure back and takes the bar out of the window
  // manager, so that nothing the control gets after its dialog has closed reaches the
  // framework. Nothing happens when the bar is not subclassed.
  void unsubclass();

  std::uint32_t getClickedPart() const { return clickedPart; }
  std::uint32_t getClickKind() const { return clickKind; }
  bool hasSizeGrip() const { return sizeGrip; }
  // The bitmap resource of a part; empty when the part has none.
  String getPartIcon(std::uint32_t part) const;

 private:
  LRESULT send(UINT message, WPARAM wParam, LPARAM lParam) const;
  bool setParts(const std::int32_t (&widths)[5], std::int32_t unit);
  bool isInFatherTable() const;

  std::uint32_t clickedPart = NoPart;
  std::uint32_t clickKind = CLICK_NONE;
  bool sizeGrip = false;
  StringArray partIcons;
};
