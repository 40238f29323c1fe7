#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "layer/clock.h"
#include "layer/hostpath.h"
#include "layer/menutable.h"
#include "layer/resources.h"
#include "layer/windowdump.h"
#include "layer/windowmsgbox.h"
#include "libcfg/cquodbas.h"
#include "libsys/csyspath.h"
#include "libsys/csysprogpath.h"
#include "libwin/cwindialogokcancel.h"
#include "libwin/cwinglobal.h"
#include "libwin/cwinkeys.h"
#include "libwin/cwinproc.h"
#include "scopedenv.h"
#include "win32/commctrl.h"
#include "win32/keys.h"
#include "win32/menu.h"
#include "win32/msgbox.h"
#include "windowtestsupport.h"

namespace {

// Storage mode 0, as the machine-ID dialog: the other modes read the installation record
// at every open.
class OkCancelDialog : public CWinDialogOkCancel {
 public:
  OkCancelDialog() { setStorageMode(0); }
  bool hasChanges() override { return changes; }
  void onStorageChanged() override { ++storageChanges; }
  bool validate() override {
    ++validations;
    return valid;
  }
  CWinWindow father;
  bool changes = false;
  bool valid = true;
  int validations = 0;
  int storageChanges = 0;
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

namespace {

// The dialog font of the headless model at 8 pt: cells 13 high; the status bar is 24 high.
constexpr int DialogCellHeight = 13;
constexpr int StatusBarHeight = 24;
constexpr int FixedFrame = 3;

const char* const StatusInfo = "Zeigt den aktuellen Status der Funktion an:\nZ&K";

// A dialog with one element, so that fitting the window to it has something to measure.
class DialogWithText : public OkCancelDialog {
 public:
  bool prepareElements() override {
    if (text.getFather() == nullptr) text.place(this);
    return true;
  }
  TestElement text{"Text", RECT{8, 13, 300, 35}};
};

// A fresh installation record whose settings directory is C:\Z, the program file
// information of a file of 1234 bytes changed 05.03.2024 14:07:09 (UTC), the status-bar
// bitmaps in the program, and the display flag as at start.
class StatusBarDialogTest : public OkCancelTest {
 protected:
  StatusBarDialogTest()
      : scratch(std::filesystem::temp_directory_path() /
                ("zk-statusbar-" + std::to_string(getpid()))),
        settings("ZENTIK", (scratch / "zentik.cfg").c_str()) {
    std::filesystem::create_directories(scratch);
    std::ofstream(scratch / "zentik.cfg", std::ios::binary) << "[KUNDE]\r\nRootDir=C:\\Z\r\n";
    std::ofstream(scratch / "zkprobe.exe", std::ios::binary) << std::string(1234, 'x');
    const timespec times[2] = {{1709647629, 0}, {1709647629, 0}};
    utimensat(AT_FDCWD, (scratch / "zkprobe.exe").c_str(), times, 0);
    setTimeZoneOverride(0);
    setProgramPath(windowsPath((scratch / "zkprobe.exe").string()).c_str());
    CQuodBas::resetInstance();
    addBitmapResource("DIALOGSTATUSZK", 95, 17, 32);
    addBitmapResource("DIALOGSTATUSPERMON", 17, 17, 24);
    addBitmapResource("DIALOGSTATUSPERMOFF", 17, 17, 24);
    setModuleInstance(reinterpret_cast<HINSTANCE>(static_cast<UINT_PTR>(0x5A)));
    CWinDialogOkCancel::setPermanentDisplay(true);
  }
  ~StatusBarDialogTest() override {
    CWinDialogOkCancel::setPermanentDisplay(true);
    setModuleInstance(nullptr);
    CQuodBas::resetInstance();
    setProgramPath("");
    setTimeZoneOverride(std::nullopt);
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
  }

  static std::vector<int> partEdges(const CWinDialogOkCancel& dialog) {
    int edges[8] = {};
    const auto count = SendMessageA(dialog.getStatusBar().getHwnd(), SB_GETPARTS, 8,
                                    reinterpret_cast<LPARAM>(edges));
    return std::vector<int>(edges, edges + count);
  }

  // Gives the dialog this window width, keeping its top-left, and room for the bar below
  // the menu bar (a dialog without elements is fitted to hardly more than the bar).
  static void setWidth(CWinDialogOkCancel& dialog, int width) {
    const CSysRect now = dialog.getWindowRect();
    dialog.move(CSysRect(now.topLeft, now.topLeft + CSysPoint(width, 150)));
  }

  // The part lines of the bar's dump.
  static std::string partDump(const CWinDialogOkCancel& dialog) {
    const std::string dump = dumpWindow(dialog.getStatusBar().getHwnd());
    return dump.substr(dump.find('\n') + 1);
  }

  std::string programInfo() const {
    return "Info \xFC"
           "ber Zentik:\nDatei:\tzkprobe.exe (" +
           scratch.string() +
           ")\nVers.:\t\nDatum:\t05.03.2024 14:07:09\nGr\xF6\xDF"
           "e:\t1.234 Bytes\n";
  }

  std::filesystem::path scratch;
  ScopedEnv settings;
  ScopedEnv noDir{"ZENTIKDIR", nullptr};
  ScopedEnv noQuodran{"QUODRAN", nullptr};
};

// r = width - 131 (- 20 with a size grip), or the width when that is negative; with the
// display part r loses 22 once it is above 18 cells (144 pixels).
TEST_F(StatusBarDialogTest, PartsFollowTheWindowWidth) {
  struct Case {
    bool resizable;
    bool displayMode;
    int width;
    std::vector<int> edges;
  };
  const Case cases[] = {
      {false, false, 200, {19, 53, 87, 187}},      {false, false, 100, {19, 69, 119, 219}},
      {true, false, 200, {19, 43, 67, 167}},       {false, true, 275, {19, 91, 163, 182, 282}},
      {false, true, 276, {19, 80, 141, 160, 260}}, {true, true, 400, {19, 132, 245, 264, 364}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + (c.resizable ? " resizable" : "") +
                 (c.displayMode ? " displayMode" : ""));
    resetWindowSystem();
    OkCancelDialog dialog;
    dialog.setResizable(c.resizable);
    dialog.setDisplayMode(c.displayMode);
    std::vector<int> edges;
    RECT bar{};
    POINT barCorner{};
    RECT client{};
    DWORD style = 0;
    screen().whenIdle([&] {
      setWidth(dialog, c.width);
      const HWND window = dialog.getStatusBar().getHwnd();
      edges = partEdges(dialog);
      GetWindowRect(window, &bar);
      barCorner = POINT{bar.left, bar.bottom};
      ScreenToClient(dialog.getHwnd(), &barCorner);
      GetClientRect(dialog.getHwnd(), &client);
      style = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
    });
    open(dialog);
    EXPECT_EQ(edges, c.edges);
    EXPECT_EQ(bar.right - bar.left, client.right) << "the bar spans the client width";
    EXPECT_EQ(barCorner.x, 0);
    EXPECT_EQ(barCorner.y, client.bottom) << "at the bottom";
    EXPECT_EQ((style & SBARS_SIZEGRIP) != 0, c.resizable);
  }
}

// The window is fitted with room for the bar below the lowest element, one cell less the
// bottom frame; the parts are laid out for the fitted width at once.
TEST_F(StatusBarDialogTest, FittedWindowMakesRoomForTheBar) {
  DialogWithText dialog;
  RECT text{};
  RECT bar{};
  int width = 0;
  std::vector<int> edges;
  screen().whenIdle([&] {
    GetWindowRect(dialog.text.getHwnd(), &text);
    GetWindowRect(dialog.getStatusBar().getHwnd(), &bar);
    width = dialog.getWindowRect().width();
    edges = partEdges(dialog);
  });
  open(dialog);
  EXPECT_EQ(bar.top, text.bottom + DialogCellHeight - FixedFrame);
  EXPECT_EQ(bar.bottom - bar.top, StatusBarHeight);
  ASSERT_EQ(edges.size(), 4u);
  EXPECT_EQ(edges[3], width - 12 - (width - 131) % 2);
}

TEST_F(StatusBarDialogTest, MachineIdDialogShowsStatusBlankAndMark) {
  OkCancelDialog dialog;
  dialog.setStorageMode(0);
  std::string parts;
  std::vector<DrawCall> drawing;
  screen().whenIdle([&] {
    setWidth(dialog, 200);
    screen().clearDrawing();
    InvalidateRect(dialog.getStatusBar().getHwnd(), nullptr, TRUE);
    UpdateWindow(dialog.getStatusBar().getHwnd());
    parts = partDump(dialog);
    drawing = screen().drawing();
  });
  open(dialog);
  EXPECT_EQ(dialog.getStatusText(), "Z&K");
  EXPECT_EQ(parts,
            "  part 0 0..19 \"\"\n"
            "  part 1 21..53 \"Z&K\"\n"
            "  part 2 55..87 \" \"\n"
            "  part 3 89..187 ownerdraw\n");
  std::vector<std::string> shown;
  for (const DrawCall& call : drawing) {
    if (call.kind == DrawCall::Kind::Text) shown.push_back(call.what);
    if (call.kind == DrawCall::Kind::Blit) {
      shown.push_back(call.what);
      // Part 3 from x 89 and y 2, less 1 pixel for the owner drawing; 95 x 17.
      EXPECT_EQ(call.rect.left, 90);
      EXPECT_EQ(call.rect.top, 3);
      EXPECT_EQ(call.rect.right, 185);
      EXPECT_EQ(call.rect.bottom, 20);
    }
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"", "Z&K", " ", "DIALOGSTATUSZK"}));
}

TEST_F(StatusBarDialogTest, StorageTextComesFromTheSentenceOrTheStorageMode) {
  struct Case {
    std::uint32_t mode;
    const char* text;
  };
  const Case cases[] = {
      {0, " "},
      {1, "CFG-Ordner:  C:\\Z"},
      {2, "DB-Karte:    "},
      {3, "CFG-Karte:   C:\\Z"},
      {4, "Speicherung in DB"},
      {5, "CFG-Datei:   ZKSTRU.CFG (C:\\Z)"},
      {6, "TBC"},
  };
  OkCancelDialog dialog;
  for (const Case& c : cases) {
    dialog.setStorageMode(c.mode);
    dialog.updateStorageText(CSysSentence());
    EXPECT_EQ(std::string(dialog.getStorageText().c_str()), c.text) << c.mode;
  }
  dialog.updateStorageText(CSysSentence("Ablage %s", nullptr, "D:\\x"));
  EXPECT_EQ(dialog.getStorageText(), "Ablage D:\\x");

  // A storage text given before the open is shown as it is, "%" and all.
  dialog.setStorageText("100% C:\\Z");
  std::string parts;
  screen().whenIdle([&] { parts = partDump(dialog); });
  open(dialog);
  EXPECT_EQ(dialog.getStorageText(), "100% C:\\Z");
  EXPECT_NE(parts.find("\"100% C:\\\\Z\""), std::string::npos) << parts;
}

enum class Act { Click, DoubleClick, RightClick };

void act(HeadlessDisplay& screen, Act action, int part) {
  switch (action) {
    case Act::Click:
      screen.click(Target::statusPart(part));
      break;
    case Act::DoubleClick:
      screen.doubleClick(Target::statusPart(part));
      break;
    case Act::RightClick:
      screen.click(Target::statusPart(part), Mouse::Right);
      break;
  }
}

// The machine-ID dialog's bar: storage mode 0, no display part.
TEST_F(StatusBarDialogTest, ClicksOnTheMachineIdBar) {
  struct Case {
    int part;
    Act action;
    bool info;  // the status info box, else the program information or nothing
    bool box;
  };
  const Case cases[] = {
      {0, Act::DoubleClick, true, true},  {0, Act::RightClick, true, true},
      {1, Act::DoubleClick, true, true},  {1, Act::RightClick, true, true},
      {1, Act::Click, true, false},       {2, Act::DoubleClick, false, false},
      {2, Act::RightClick, false, false}, {3, Act::DoubleClick, false, true},
      {3, Act::RightClick, false, true},  {3, Act::Click, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("part " + std::to_string(c.part) + " action " +
                 std::to_string(static_cast<int>(c.action)));
    resetWindowSystem();
    WindowMessageBoxes boxes;
    OkCancelDialog dialog;
    dialog.setStorageMode(0);
    screen().whenIdle([&] { setWidth(dialog, 400); });
    act(screen(), c.action, c.part);
    if (c.box) screen().key(VK_RETURN);
    open(dialog);
    ASSERT_EQ(boxes.records().size(), c.box ? 1u : 0u);
    if (!c.box) continue;
    EXPECT_EQ(boxes.records()[0].text, c.info ? StatusInfo : programInfo());
    EXPECT_EQ(boxes.records()[0].caption, "Zentik");
    EXPECT_EQ(boxes.records()[0].type, 0x2040u);
  }
}

TEST_F(StatusBarDialogTest, ClicksRightOfTheLastPartDoNothing) {
  WindowMessageBoxes boxes;
  OkCancelDialog dialog;
  dialog.setStorageMode(0);
  screen().whenIdle([&] {
    setWidth(dialog, 400);  // the last part ends at 387 of the bar's 392 pixels
    const HWND bar = dialog.getStatusBar().getHwnd();
    for (const UINT message : {WM_RBUTTONUP, WM_LBUTTONDBLCLK}) {
      SendMessageA(bar, message, 0, MAKELPARAM(390, 10));
      EXPECT_EQ(dialog.getStatusBar().getClickedPart(), CWinStatusBar::NoPart);
    }
  });
  open(dialog);
  EXPECT_TRUE(boxes.records().empty());
}

TEST_F(StatusBarDialogTest, DisplayPartTogglesAndExplainsItself) {
  WindowMessageBoxes boxes;
  OkCancelDialog dialog;
  dialog.setDisplayMode(true);
  std::vector<std::string> states;
  auto note = [&] {
    const std::string parts = partDump(dialog);
    const std::size_t line = parts.find("  part 3");
    states.push_back(dialog.getStatusBar().getPartIcon(3).c_str() +
                     parts.substr(line + 8, parts.find('\n', line) - line - 8));
  };
  screen().whenIdle([&] {
    setWidth(dialog, 400);
    note();
  });
  screen().doubleClick(Target::statusPart(3));
  screen().whenIdle(note);
  screen().doubleClick(Target::statusPart(3));
  screen().whenIdle(note);
  screen().click(Target::statusPart(3), Mouse::Right);
  screen().key(VK_RETURN);
  screen().click(Target::statusPart(4), Mouse::Right);
  screen().key(VK_RETURN);
  open(dialog);

  const std::string tail =
      "   (Speicherung der Darstellungseinstellungen, mit Doppelklick umschalten)\"";
  const std::string on =
      "DIALOGSTATUSPERMON 267..284 ownerdraw tip \"permanente Darstellung" + tail;
  const std::string off =
      "DIALOGSTATUSPERMOFF 267..284 ownerdraw tip \"tempor\xE4re Darstellung" + tail;
  EXPECT_EQ(states, (std::vector<std::string>{on, off, on}));
  EXPECT_TRUE(CWinDialogOkCancel::isPermanentDisplay());
  ASSERT_EQ(boxes.records().size(), 2u);
  EXPECT_EQ(boxes.records()[0].text,
            "Permanente Speicherung der Einstellungen, mit Doppelklick umschalten");
  EXPECT_EQ(boxes.records()[1].text, programInfo());
}

TEST_F(StatusBarDialogTest, StoragePartExplainsOrChangesTheSettingsDirectory) {
  const std::string changedTo = std::string("CFG-Ordner:  ") + currentDir().c_str();
  struct Case {
    std::uint32_t mode;
    Act action;
    const char* box;  // null: no box
    std::string storageAfter;
    int changes;
  };
  const Case cases[] = {
      {1, Act::RightClick,
       "Zeigt Speicherort der Einstellungsdaten:\nCFG-Ordner:  C:\\Z\n (Hinweis: mit "
       "Doppelklick \xE4ndern)",
       "CFG-Ordner:  C:\\Z", 0},
      {1, Act::DoubleClick, nullptr, changedTo, 1},
      {4, Act::DoubleClick, "Zeigt Speicherort der Einstellungsdaten:\nSpeicherung in DB",
       "Speicherung in DB", 0},
      {1, Act::Click, nullptr, "CFG-Ordner:  C:\\Z", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " action " + std::to_string(static_cast<int>(c.action)));
    resetWindowSystem();
    CQuodBas::resetInstance();
    WindowMessageBoxes boxes;
    OkCancelDialog dialog;
    dialog.setStorageMode(c.mode);
    dialog.setStorageText("");  // made from the mode at the open
    screen().whenIdle([&] { setWidth(dialog, 400); });
    act(screen(), c.action, 2);
    if (c.box != nullptr) screen().key(VK_RETURN);
    std::string parts;
    screen().whenIdle([&] { parts = partDump(dialog); });
    open(dialog);
    ASSERT_EQ(boxes.records().size(), c.box != nullptr ? 1u : 0u);
    if (c.box != nullptr) {
      EXPECT_EQ(boxes.records()[0].text, c.box);
    }
    EXPECT_EQ(std::string(dialog.getStorageText().c_str()), c.storageAfter);
    EXPECT_NE(parts.find(quotedForDump(c.storageAfter)), std::string::npos) << parts;
    EXPECT_EQ(dialog.storageChanges, c.changes);
  }
}

// Between the end of a modal dialog and the end of its loop the bar's control still
// exists; it must be back with its own procedure. At the next open there is again exactly
// one bar, subclassed anew.
TEST_F(StatusBarDialogTest, ClosingGivesTheBarItsProcedureBackAndReopeningMakesOneBar) {
  WindowMessageBoxes boxes;
  OkCancelDialog dialog;
  const auto framework = reinterpret_cast<LONG_PTR>(getWindowProc());
  LONG_PTR whileOpen = 0;
  LONG_PTR afterClose = 0;
  bool barAlive = false;
  screen().whenIdle([&] {
    const HWND bar = dialog.getStatusBar().getHwnd();
    whileOpen = GetWindowLongPtrA(bar, GWLP_WNDPROC);
    dialog.onCommand(IDOK);
    barAlive = IsWindow(bar) != FALSE;
    afterClose = GetWindowLongPtrA(bar, GWLP_WNDPROC);
  });
  EXPECT_EQ(open(dialog), 1);
  EXPECT_EQ(whileOpen, framework);
  EXPECT_TRUE(barAlive);
  EXPECT_NE(afterClose, framework);
  EXPECT_NE(afterClose, 0);
  EXPECT_EQ(dialog.getStatusBar().getHwnd(), nullptr);

  std::size_t bars = 0;
  LONG_PTR reopened = 0;
  screen().whenIdle([&] {
    setWidth(dialog, 400);
    const std::string dump = dumpWindow(dialog.getHwnd());
    for (std::size_t at = dump.find("msctls_statusbar32"); at != std::string::npos;
         at = dump.find("msctls_statusbar32", at + 1)) {
      ++bars;
    }
    reopened = GetWindowLongPtrA(dialog.getStatusBar().getHwnd(), GWLP_WNDPROC);
  });
  screen().click(Target::statusPart(1), Mouse::Right);
  screen().key(VK_RETURN);
  EXPECT_EQ(open(dialog), 0);
  EXPECT_EQ(bars, 1u);
  EXPECT_EQ(reopened, framework);
  ASSERT_EQ(boxes.records().size(), 1u);
  EXPECT_EQ(boxes.records()[0].text, StatusInfo);
}

}  // namespace
