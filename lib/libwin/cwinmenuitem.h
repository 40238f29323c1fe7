// CWinMenuItem: a plain item of a framework menu. Items are filled first and turned into
// Win32 menu items when the menu bar they belong to is attached to its window
// (CWinMenuBarWithItems::attachTo); an item added to a menu that is already built is
// appended to the live menu at once.
//
// Choosing an item sends its window a WM_COMMAND with the item's identifier, which reaches
// the window's onCommand like a button press. Identifiers come from the window
// (CWinWindowFather::newMenuId, 170 upward) when the item is attached, so items attached
// together are numbered in the order of the menu tree, a pop-up before its items.
//
// An empty caption makes a separator. The caption "&?" (the help menu) is placed at the
// right end of the menu bar.
#pragma once

#include <cstdint>

#include "libsys/csyssent.h"
#include "libsys/csysstr.h"
#include "libwin/cwincontrol.h"
#include "win32/menu.h"

class CWinMenuPopUp;
class CWinWindowFather;

class CWinMenuItem : public CWinControl {
 public:
  CWinMenuItem() = default;
  // Leaves the pop-up it was added to.
  ~CWinMenuItem() override;

  // Shows the item enabled again (and redraws the window's menu bar when it is built).
  void enable() override;
  // Shows the item greyed; it can no longer be chosen.
  void disable() override;
  // Deletes the item from the built menu; it then has no identifier. True when the live
  // menu had it.
  virtual bool remove();
  // Makes owner the item's window and takes a new identifier from it.
  virtual void attach(CWinWindowFather* owner);
  virtual bool isPopup() const;

  // Adds the item to popup with the caption sentence formatted for display. In a menu that
  // is built already the item is attached and appended at once (a pop-up item at position
  // when position is not negative). False, and the item is not added, when popup holds its
  // 100 items already or the live menu refuses the item.
  bool add(CWinMenuPopUp& popup, const CSysSentence& sentence, std::int32_t position = -1);
  // The same, with a second text for the item (shown by windows that have a status line).
  bool add(CWinMenuPopUp& popup, const CSysSentence& sentence, const CSysSentence& status,
           std::int32_t position = -1);

  CWinWindowFather* getWindow() const { return window; }
  std::uint32_t getId() const { return id; }
  const String& getCaption() const { return caption; }
  const String& getStatusText() const { return statusText; }
  bool isDisabled() const { return disabled; }
  CWinMenuPopUp* getParent() const { return parent; }
  // The item's own Win32 menu: a pop-up's once it is built; null for a plain item.
  HMENU getMenu() const { return menu; }
  // The Win32 menu of the topmost pop-up above the item (the menu bar); null while the
  // menu is not built.
  HMENU rootMenu() const;

 protected:
  friend class CWinMenuPopUp;

  // The help menu "&?" goes to the right end of the bar.
  bool isHelpItem() const;
  // Appends the plain item to target: its caption under its identifier, or a separator;
  // greyed when it is disabled.
  bool appendTo(HMENU target) const;
  // Greys (or enables) the item in the built menu and redraws the window's menu bar.
  void showEnabled(bool enabled);

  CWinWindowFather* window = nullptr;
  std::uint32_t id = 0;
  String caption;
  String statusText;
  bool disabled = false;
  CWinMenuPopUp* parent = nullptr;
  HMENU menu = nullptr;
};
