#include <string>
#include <vector>

#include "layer/menutable.h"
#include "layer/windowmsgbox.h"
#include "libwin/cwindialogokcancel.h"
#include "libwin/cwinglobal.h"
#include "libwin/cwinkeys.h"
#include "win32/keys.h"
#include "win32/menu.h"
#include "win32/msgbox.h"
#include "windowtestsupport.h"

namespace {

class OkCancelDialog : public CWinDialogOkCancel {
 public:
  bool hasChanges() override { return changes; }
  bool validate() override {
    ++validations;
    return valid;
  }
  CWinWindow father;
  bool changes = false;
  bool valid = true;
  int validations = 0;
};

class OkCancelTest : public WindowTest {
 protected:
  HeadlessDisplay& screen() { return *headlessDisplay(); }
  std::int32_t open(OkCancelDialog& dialog, const CSysPoint& position = CSysPoint::none()) {
    return dialog.openDlg(&dialog.father, CSysSentence("Probe"), CSysPoint::none(), position);
  }
};

TEST_F(OkCancelTest, DialogThatIsNotResizableEndsExactlyAtTheGivenPosition) {
  // 401 and 303 are no whole dialog units, so the dialog manager alone lands elsewhere.
  OkCancelDialog dialog;
  CSysRect whileOpen;
  screen().whenIdle([&] { whileOpen = dialog.getWindowRect(); });
  EXPECT_EQ(open(dialog, CSysPoint(401, 303)), 0);
  EXPECT_EQ(whileOpen.topLeft, CSysPoint(401, 303));
  EXPECT_EQ(dialog.getRect().topLeft, CSysPoint(401, 303)) << "kept from the window at Cancel";
  EXPECT_EQ(dialog.getRect().size(), whileOpen.size());
}

TEST_F(OkCancelTest, MenuBarCarriesOkAndTheOptionalItems) {
  OkCancelDialog dialog;
  dialog.setWithDisplayItem(true);
  dialog.setDocument("handbuch.pdf", "kennung");
  std::vector<std::string> captions;
  screen().whenIdle([&] {
    const MenuRecord* bar = findMenu(GetMenu(dialog.getHwnd()));
    if (bar == nullptr) return;
    for (const MenuItem& item : bar->items) captions.push_back(item.caption);
  });
  screen().chooseMenu({"&OK"});
  EXPECT_EQ(open(dialog), 1);
  EXPECT_EQ(captions, (std::vector<std::string>{"&OK", "&Darstellung", "&?"}));
  EXPECT_EQ(dialog.getResult(), 1);
  EXPECT_EQ(dialog.validations, 1);
  EXPECT_EQ(dialog.getMenuBar().getCount(), 0) << "the bar is emptied when the dialog closes";
}

TEST_F(OkCancelTest, OkWaitsForValidInput) {
  OkCancelDialog dialog;
  dialog.valid = false;
  screen().key(VK_RETURN);
  screen().whenIdle([&] { dialog.valid = true; });
  screen().key(VK_RETURN);
  EXPECT_EQ(open(dialog), 1);
  EXPECT_EQ(dialog.validations, 2);
}

TEST_F(OkCancelTest, CancelWithChangesAsksFirst) {
  struct Case {
    const char* name;
    const char* answer;     // the button of the question box
    std::int32_t expected;  // after a later Enter when the dialog stays open
  };
  for (const Case& c : {Case{"No", "&Nein", 0}, Case{"Yes", "&Ja", 1},
                        Case{"Cancel keeps it open", "Abbrechen", 1}}) {
    SCOPED_TRACE(c.name);
    resetWindowSystem();
    WindowMessageBoxes boxes;
    OkCancelDialog dialog;
    dialog.changes = true;
    screen().key(VK_ESCAPE);
    screen().click(Target::caption(c.answer));
    screen().key(VK_RETURN);
    EXPECT_EQ(open(dialog, CSysPoint(10, 20)), c.expected);
    ASSERT_GE(boxes.records().size(), 1u);
    EXPECT_EQ(boxes.records()[0].text, "\xC4nderungen speichern?");
    EXPECT_EQ(boxes.records()[0].caption, "Abbruch-Frage");
    if (c.expected == 0) {
      EXPECT_EQ(dialog.getRect(), CSysRect(CSysPoint(10, 20), CSysPoint(310, 220)))
          << "No does not keep the window rectangle";
    }
  }
}

TEST_F(OkCancelTest, ResizableDialogKeepsItsMinimumSize) {
  OkCancelDialog dialog;
  dialog.setResizable(true);
  dialog.setMinimumSize(400, 300);
  CSysRect whileOpen;
  screen().whenIdle([&] { whileOpen = dialog.getWindowRect(); });
  EXPECT_EQ(
      dialog.openDlg(&dialog.father, CSysSentence("Probe"), CSysPoint(100, 50), CSysPoint(10, 20)),
      0);
  EXPECT_EQ(whileOpen, CSysRect(10, 20, 410, 320));
  EXPECT_EQ(dialog.getMenuBar().getCount(), 0);
}

TEST_F(OkCancelTest, DialogEmbeddedAsChildWindowIsAFatherWithItsOwnLargerFont) {
  RecordingFather parent;
  ASSERT_NE(parent.open(), nullptr);
  setFontSize(20);
  OkCancelDialog dialog;
  dialog.setStyle(WS_CHILD | WS_VISIBLE);
  ASSERT_TRUE(dialog.registerClass(nullptr, nullptr));
  dialog.setCreating(true);
  const HWND window = CreateWindowExA(0, dialog.getClassName().c_str(), "", WS_CHILD | WS_VISIBLE,
                                      0, 0, 200, 100, parent.getHwnd(), nullptr, nullptr, nullptr);
  setFontSize(static_cast<std::int32_t>(DefaultFontSize));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(dialog.getHwnd(), window);
  ASSERT_NE(dialog.getFont(), nullptr);
  // 23 pixels (20 + 3): height 26 plus 1 of external leading.
  EXPECT_EQ(dialog.getCellHeight(), 27);
  EXPECT_EQ(dialog.getMenuBar().getCount(), 0) << "no menu bar for a child window";
}

// Escape reaches keyDown from a subclassed element (the status bar); the dialog manager
// turns Escape on other controls into IDCANCEL itself.
TEST_F(OkCancelTest, EscapeFromAnElementClosesOrAsksWithTheDefaultTitle) {
  for (const bool changes : {false, true}) {
    SCOPED_TRACE(changes ? "with changes" : "without changes");
    resetWindowSystem();
    WindowMessageBoxes boxes;
    OkCancelDialog dialog;
    dialog.changes = changes;
    screen().whenIdle([&] {
      bool handled = false;
      dialog.keyDown(KEY_ESCAPE, handled, CWinMessage());
    });
    if (changes) screen().click(Target::caption("&Nein"));
    EXPECT_EQ(open(dialog), 0);
    ASSERT_EQ(boxes.records().size(), changes ? 1u : 0u);
    if (changes) {
      EXPECT_EQ(boxes.records()[0].caption, "Zentik");
    }
  }
}

TEST_F(OkCancelTest, StorageModeZeroShowsABlank) {
  OkCancelDialog dialog;
  dialog.setStorageText("C:\\ZK");
  dialog.setStorageMode(0);
  EXPECT_EQ(dialog.getStorageText(), " ");
  EXPECT_EQ(dialog.getStorageMode(), 0u);
}

}  // namespace
