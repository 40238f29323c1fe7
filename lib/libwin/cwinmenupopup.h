// CWinMenuPopUp: a pop-up menu holding up to 100 items (plain items or further pop-ups) in
// the order they were added. The items are not owned.
#pragma once

#include <cstdint>

#include "libwin/cwinmenuitem.h"

class CWinMenuPopUp : public CWinMenuItem {
 public:
  static constexpr std::int32_t MaxItems = 100;

  CWinMenuPopUp() = default;
  // The items forget the pop-up.
  ~CWinMenuPopUp() override;

  // A pop-up is never greyed: these do nothing.
  void enable() override;
  void disable() override;
  // Deletes the pop-up from the menu bar and destroys its Win32 menu; its item list is
  // emptied and it has no identifier any more. True when a live menu was deleted.
  bool remove() override;
  // Attaches the pop-up, then every item in order.
  void attach(CWinWindowFather* owner) override;
  bool isPopup() const override;

  // Builds the Win32 menu of the pop-up and its items. With a parent menu it is a pop-up
  // appended to the parent (inserted at position when that is not negative); without one
  // it is a menu bar. False when Win32 refuses a menu or an item.
  bool buildMenu(HMENU parentMenu, std::int32_t position);

  std::int32_t getCount() const { return count; }
  // The item at index (in the order added); null outside 0..count - 1.
  CWinMenuItem* getItem(std::int32_t index) const;

 private:
  friend class CWinMenuItem;

  // Appends item to the list; false when the list is full.
  bool append(CWinMenuItem* item);
  // Takes item out of the list.
  void forget(const CWinMenuItem* item);
  // Appends or inserts the built pop-up into parentMenu.
  bool placeInto(HMENU parentMenu, std::int32_t position) const;
  void forgetItems();

  CWinMenuItem* items[MaxItems] = {};
  std::int32_t count = 0;
};
