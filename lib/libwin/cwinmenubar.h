// CWinMenuBarWithItems: the menu bar of a framework window, the root of its menu tree.
//
//   CWinMenuBarWithItems bar;
//   CWinMenuItem ok;
//   ok.add(bar, CSysSentence("&OK"));
//   bar.attachTo(&window);  // identifiers: the bar 170, "&OK" 171
#pragma once

#include "libwin/cwinmenupopup.h"

class CWinMenuBarWithItems : public CWinMenuPopUp {
 public:
  CWinMenuBarWithItems() = default;

  // Numbers the tree, builds the Win32 menu bar and sets it on the window. False, with
  // nothing built, when the window has no Win32 window, the bar is attached already, or
  // Win32 refuses the menu.
  bool attachTo(CWinWindowFather* owner);
  // Takes the bar off its window and destroys it (see CWinMenuPopUp::remove).
  bool remove() override;

  bool isAttached() const { return attached; }

 private:
  bool attached = false;
};
