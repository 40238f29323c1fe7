// CWinDialogOkCancel: the frame of every framework dialog. A menu bar whose first item is
// "&OK" (with "&Darstellung", "&Zeige" and the help item "&?" when asked for), the OK and
// Cancel handling with the question "Änderungen speichern?" when there are unsaved
// changes, and a minimum size for resizable dialogs.
//
// OK (the menu item, Enter, IDOK) ends the dialog with 1 once validate() accepts the
// input; Cancel (IDCANCEL, Escape, the close box) ends it with 0, asking first when
// hasChanges() says so. A dialog embedded as a child window is a plain father window: no
// bar, no dialog keys, and its own font, the global font size plus 3.
#pragma once

#include <cstdint>

#include "libsys/csysstr.h"
#include "libwin/cwindialog.h"
#include "libwin/cwinfontholder.h"
#include "libwin/cwinmenubar.h"
#include "libwin/cwinmenuitem.h"
#include "libwin/cwinstatusbar.h"

class CWinDialogOkCancel : public CWinDialog {
 public:
  CWinDialogOkCancel() = default;

  // A double click (false) or right click (true) on the status bar's part
  // statusBar.getClickedPart().
  virtual void onStatusClick(bool rightClick);
  // After the storage location was changed from the status bar.
  virtual void onStorageChanged();
  // Whether there are unsaved changes; Cancel and Escape then ask.
  virtual bool hasChanges();
  // Whether the input is acceptable for OK.
  virtual bool validate();

  bool onCommand(std::uint32_t id) override;
  bool onSize(const CSysRect& clientRect) override;
  // Fits the window to the elements with room for the status bar below them; extraHeight
  // is replaced by the bar's height.
  bool fitToElements(std::int32_t extraHeight) override;
  void createElements() override;
  bool addBarItems() override;
  bool closeDlg(std::int32_t endCode) override;
  void keyDown(std::uint32_t key, bool& handled, const CWinMessage& message) override;
  LRESULT handleMessage(const CWinMessage& message, bool& handled) override;
  bool init() override;

  CWinMenuBarWithItems& getMenuBar() { return menuBar; }
  const CWinMenuItem& getOkItem() const { return okItem; }
  const CWinMenuItem& getHelpItem() const { return helpItem; }
  const CWinMenuItem& getDisplayItem() const { return displayItem; }
  const CWinMenuItem& getShowItem() const { return showItem; }
  const String& getStatusText() const { return statusText; }
  void setStatusText(const String& text) { statusText = text; }
  const String& getStorageText() const { return storageText; }
  void setStorageText(const String& text) { storageText = text; }
  void setDocument(const String& name, const String& topic) {
    documentName = name;
    documentTopic = topic;
  }
  void setMinimumSize(std::uint32_t width, std::uint32_t height) {
    minWidth = width;
    minHeight = height;
  }
  void setWithDisplayItem(bool on) { withDisplayItem = on; }
  void setWithShowItem(bool on) { withShowItem = on; }
  bool isDisplayMode() const { return displayMode; }
  void setDisplayMode(bool on) { displayMode = on; }
  // The code given to the last closeDlg.
  std::int32_t getResult() const { return result; }
  std::uint32_t getStorageMode() const { return storageMode; }
  // Mode 0 shows no storage: the storage text becomes a single blank.
  void setStorageMode(std::uint32_t mode);
  // The storage text becomes sentence's text or, for an empty sentence, the text of the
  // storage mode; the status bar shows it.
  void updateStorageText(const CSysSentence& sentence);
  const CWinStatusBar& getStatusBar() const { return statusBar; }

  // Whether display settings are stored for good; true at start.
  static bool isPermanentDisplay();
  static void setPermanentDisplay(bool on);

 protected:
  CWinMenuBarWithItems menuBar;
  CWinMenuItem okItem;
  CWinMenuItem helpItem;
  CWinMenuItem displayItem;
  CWinMenuItem showItem;
  String statusText;
  String storageText;
  CWinStatusBar statusBar;
  String documentName;
  String documentTopic;
  std::uint32_t minWidth = 0;
  std::uint32_t minHeight = 0;
  bool withDisplayItem = false;
  bool displayMode = false;
  bool withShowItem = false;
  std::int32_t result = 0;
  CWinFontHolder childFont;
  std::uint32_t storageMode = 1;

 private:
  bool isChildWindow() const;
  // Cancel with unsaved changes: the question, then 0 (No), 1 (Yes and valid input) or
  // nothing (Cancel, or Yes with input that is not valid).
  void askBeforeCancel(const CSysSentence& questionTitle);
  void closeKeepingRect(std::int32_t endCode);
  void setUpStatusBar();
  // The parts for the window's width: as wide as the window allows, the last one (the
  // maker's mark) 100 pixels.
  void layOutStatusParts();
  void showDisplayStorageIcon();
  void onStorageClick(bool rightClick);
  void showProgramInfo();
};
