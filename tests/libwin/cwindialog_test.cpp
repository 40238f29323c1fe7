#include <cstdint>
#include <string>
#include <vector>

#include "layer/forcedfailures.h"
#include "libsys/csysostream.h"
#include "libwin/cwindeferred.h"
#include "libwin/cwindialog.h"
#include "libwin/cwinglobal.h"
#include "libwin/cwintext.h"
#include "win32/dialog.h"
#include "win32/globalmem.h"
#include "win32/keys.h"
#include "win32/msgbox.h"
#include "windowtestsupport.h"

namespace {

// The bytes a template must have: head, menu 0, class 0, UTF-16 title, point size, face.
class ExpectedTemplate {
 public:
  ExpectedTemplate(DWORD style, std::int16_t x, std::int16_t y, std::int16_t cx, std::int16_t cy,
                   const std::u16string& title, std::uint16_t points, const std::u16string& face) {
    dword(style);
    dword(0);
    word(0);
    for (std::int16_t value : {x, y, cx, cy}) word(static_cast<std::uint16_t>(value));
    word(0);
    word(0);
    text(title);
    word(points);
    text(face);
  }
  std::vector<BYTE> bytes;

 private:
  void word(std::uint16_t value) {
    bytes.push_back(static_cast<BYTE>(value & 0xFF));
    bytes.push_back(static_cast<BYTE>(value >> 8));
  }
  void dword(DWORD value) {
    word(static_cast<std::uint16_t>(value & 0xFFFF));
    word(static_cast<std::uint16_t>(value >> 16));
  }
  void text(const std::u16string& value) {
    for (char16_t c : value) word(static_cast<std::uint16_t>(c));
    word(0);
  }
};

// The template's bytes up to the end of the face name; the rest of the block must be 0.
std::vector<BYTE> takeTemplate(HGLOBAL block, std::size_t used) {
  std::vector<BYTE> bytes;
  if (block == nullptr) return bytes;
  const auto* memory = static_cast<const BYTE*>(GlobalLock(block));
  const SIZE_T total = GlobalSize(block);
  bytes.assign(memory, memory + std::min<SIZE_T>(used, total));
  for (SIZE_T i = used; i < total; ++i) EXPECT_EQ(memory[i], 0) << "byte " << i;
  GlobalUnlock(block);
  GlobalFree(block);
  return bytes;
}

// A modal dialog without owner: WS_SYSMENU, WS_MINIMIZEBOX, DS_SETFONT, DS_ABSALIGN.
constexpr DWORD OwnerlessModalStyle = 0x000A0041;

class DialogTest : public WindowTest {
 protected:
  ~DialogTest() override { setFontSize(static_cast<std::int32_t>(DefaultFontSize)); }
  HeadlessDisplay& screen() { return *headlessDisplay(); }
};

TEST_F(DialogTest, TemplateCarriesStylePositionSizeTitleAndFont) {
  // The system font's base units are 8 x 16 on the headless display, so pixels become
  // dialog units as x / 2 and y / 2.
  struct Case {
    const char* name;
    bool modal;
    CSysPoint size;
    CSysPoint position;
    ExpectedTemplate expected;
  };
  const std::vector<Case> cases = {
      {"defaults: 300 x 200 at (100, 404) pixels", true, CSysPoint::none(), CSysPoint::none(),
       ExpectedTemplate(OwnerlessModalStyle, 50, 202, 300, 216, u"ZK-Dialog", 8, u"Arial")},
      {"given size and position", true, CSysPoint(240, 96), CSysPoint(401, 303),
       ExpectedTemplate(OwnerlessModalStyle, 200, 151, 240, 112, u"ZK-Dialog", 8, u"Arial")},
      {"modeless", false, CSysPoint(240, 96), CSysPoint(0, 0),
       ExpectedTemplate(0x80CA0041, 0, 0, 240, 112, u"ZK-Dialog", 8, u"Arial")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CWinDialog dialog;
    dialog.setModal(c.modal);
    const std::vector<BYTE> bytes =
        takeTemplate(dialog.buildTemplate(c.size, c.position), c.expected.bytes.size());
    EXPECT_EQ(bytes, c.expected.bytes);
  }
}

TEST_F(DialogTest, TitleAndFaceAreCutTo100CharactersAndConvertedFromCodePage1252) {
  CWinDialog dialog;
  std::string title(148, 'x');
  title += "\xC4\x80";  // beyond 100: cut off
  std::string face = "F\xFCr \x80";
  dialog.setTitle(CSysSentence(title.c_str()));
  dialog.setFontName(face.c_str());
  dialog.setFontSize(11);

  const ExpectedTemplate expected(OwnerlessModalStyle, 50, 202, 300, 216, std::u16string(100, u'x'),
                                  11, u"F\u00FCr \u20AC");
  const HGLOBAL block = dialog.buildTemplate(CSysPoint::none(), CSysPoint::none());
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 68u + 2u * (100u + 5u));
  EXPECT_EQ(takeTemplate(block, expected.bytes.size()), expected.bytes);
}

TEST_F(DialogTest, PointSizeFollowsTheGlobalFontSizeUnlessTheDialogHasOne) {
  struct Case {
    std::int32_t global;
    std::uint32_t own;
    std::uint16_t expected;
  };
  for (const Case& c : {Case{12, 0, 12}, Case{0, 0, 8}, Case{73, 0, 8}, Case{12, 9, 9}}) {
    SCOPED_TRACE(testing::Message() << "global " << c.global << ", own " << c.own);
    setFontSize(static_cast<std::int32_t>(DefaultFontSize));
    setFontSize(c.global);
    CWinDialog dialog;
    dialog.setFontSize(c.own);
    const ExpectedTemplate expected(OwnerlessModalStyle, 50, 202, 300, 216, u"ZK-Dialog",
                                    c.expected, u"Arial");
    EXPECT_EQ(takeTemplate(dialog.buildTemplate(CSysPoint::none(), CSysPoint::none()),
                           expected.bytes.size()),
              expected.bytes);
  }
}

// A dialog with one text that records its hooks and what the dialog looked like while open.
class RecordingDialog : public CWinDialog {
 public:
  RecordingDialog() {
    label.setup(this, CSysSentence("Hallo"), true, CSysPoint(0, 1), CSysPoint::none());
  }
  bool addBarItems() override {
    ++barItemCalls;
    return barAnswer;
  }
  bool init() override {
    ++inits;
    depthWhileOpen = modalDialogDepth();
    labelWhileOpen = label.getHwnd();
    if (reopenInInit) secondOpen = openDlg(&father, CSysSentence(""), size, position);
    return CWinDialog::init();
  }
  void onDialogEnd(std::int32_t result) override { ends.push_back(result); }
  bool onCommand(std::uint32_t id) override {
    commands.push_back(id);
    return false;
  }
  CWinWindow father;
  CWinText label;
  bool barAnswer = true;
  bool reopenInInit = false;
  int barItemCalls = 0;
  int inits = 0;
  std::int32_t depthWhileOpen = 0;
  std::int32_t secondOpen = 0;
  HWND labelWhileOpen = nullptr;
  std::vector<std::int32_t> ends;
  std::vector<std::uint32_t> commands;
};

TEST_F(DialogTest, ModalDialogEndsWithTheCodeOfHowTheUserLeftIt) {
  struct Case {
    const char* name;
    UINT key;  // 0: no input, the display asks the dialog to close
    std::int32_t expected;
    std::uint32_t command;
  };
  for (const Case& c : {Case{"Enter", VK_RETURN, 1, IDOK}, Case{"Escape", VK_ESCAPE, 0, IDCANCEL},
                        Case{"close request", 0, 0, IDCANCEL}}) {
    SCOPED_TRACE(c.name);
    resetWindowSystem();
    RecordingDialog dialog;
    if (c.key != 0) screen().key(c.key);

    EXPECT_EQ(dialog.openDlg(&dialog.father, CSysSentence("Probe"), CSysPoint::none(),
                             CSysPoint(200, 100)),
              c.expected);
    EXPECT_EQ(dialog.ends, std::vector<std::int32_t>{c.expected});
    EXPECT_EQ(dialog.commands, std::vector<std::uint32_t>{c.command});
    EXPECT_EQ(dialog.inits, 1);
    EXPECT_EQ(dialog.depthWhileOpen, 1);
    EXPECT_NE(dialog.labelWhileOpen, nullptr);
    EXPECT_EQ(modalDialogDepth(), 0);
    EXPECT_EQ(dialog.getState(), WINSTATE_CLOSED);
    EXPECT_EQ(dialog.getHwnd(), nullptr);
    EXPECT_EQ(dialog.label.getHwnd(), nullptr) << "the closed box's controls are forgotten";
    EXPECT_EQ(manager.getMainWindow(), nullptr);
    EXPECT_EQ(dialog.getTitle(), CSysSentence("Probe"));
  }
}

TEST_F(DialogTest, DialogOfAFatherWithAWindowIsOwnedByItAndPlacedRelativeToIt) {
  RecordingFather owner;
  ASSERT_NE(owner.open(), nullptr);
  RecordingDialog dialog;
  std::vector<BYTE> bytes;
  const ExpectedTemplate expected(0x00080040, 15, 15, 300, 216, u"Probe", 8, u"Arial");
  screen().whenIdle([&] {
    bytes = takeTemplate(dialog.buildTemplate(CSysPoint::none(), CSysPoint::none()),
                         expected.bytes.size());
  });
  EXPECT_EQ(dialog.openDlg(&owner, CSysSentence("Probe"), CSysPoint::none(), CSysPoint::none()), 0);
  EXPECT_EQ(dialog.getOwnerWindow(), owner.getHwnd());
  EXPECT_EQ(bytes, expected.bytes) << "no DS_ABSALIGN, no minimise box, 30 pixels into the owner";
}

TEST_F(DialogTest, OwnColoursGiveTheBackgroundBrushOrWhiteByElement) {
  struct Answers {
    LRESULT dialog = -1;
    LRESULT label = -1;
  };
  for (const bool own : {true, false}) {
    SCOPED_TRACE(own ? "own colours" : "system colours");
    resetWindowSystem();
    RecordingDialog dialog;
    const HBRUSH background = CreateSolidBrush(0x00FF00);
    dialog.setBackground(background);
    dialog.setOwnColors(own, 0x00FF00);
    Answers withBackground;
    Answers white;
    screen().whenIdle([&] {
      const HWND window = dialog.getHwnd();
      const HDC dc = GetDC(window);
      const auto ask = [&](UINT msg, HWND control) {
        return SendMessageA(window, msg, reinterpret_cast<WPARAM>(dc),
                            reinterpret_cast<LPARAM>(control));
      };
      withBackground = {ask(WM_CTLCOLORDLG, window),
                        ask(WM_CTLCOLORSTATIC, dialog.label.getHwnd())};
      dialog.label.setDialogBackground(false);
      white.label = ask(WM_CTLCOLORSTATIC, dialog.label.getHwnd());
      ReleaseDC(window, dc);
    });
    dialog.openDlg(&dialog.father, CSysSentence("Farben"), CSysPoint::none(), CSysPoint::none());
    const auto brush = reinterpret_cast<LRESULT>(background);
    if (own) {
      EXPECT_EQ(withBackground.dialog, brush);
      EXPECT_EQ(withBackground.label, brush);
      EXPECT_NE(white.label, brush);
      EXPECT_NE(white.label, 0);
    } else {
      // Left to the dialog manager's default colours.
      EXPECT_NE(withBackground.dialog, brush);
      EXPECT_NE(white.label, brush);
    }
  }
}

TEST_F(DialogTest, ModalDialogCanBeOpenedAgainAndMakesItsControlsAnew) {
  RecordingDialog dialog;
  screen().key(VK_RETURN);
  ASSERT_EQ(
      dialog.openDlg(&dialog.father, CSysSentence("Probe"), CSysPoint::none(), CSysPoint::none()),
      1);
  const HWND firstLabel = dialog.labelWhileOpen;
  screen().key(VK_ESCAPE);
  EXPECT_EQ(dialog.openDlg(&dialog.father, CSysSentence(""), CSysPoint::none(), CSysPoint::none()),
            0);
  EXPECT_EQ(dialog.inits, 2);
  EXPECT_NE(dialog.labelWhileOpen, nullptr);
  EXPECT_NE(dialog.labelWhileOpen, firstLabel);
  EXPECT_EQ(dialog.getTitle(), CSysSentence("Probe")) << "an empty title keeps the old one";
}

TEST_F(DialogTest, AnOpenDialogRefusesASecondOpenWithoutChangingAnything) {
  RecordingDialog dialog;
  dialog.reopenInInit = true;
  EXPECT_EQ(
      dialog.openDlg(&dialog.father, CSysSentence("Probe"), CSysPoint::none(), CSysPoint(10, 20)),
      0);
  EXPECT_EQ(dialog.secondOpen, DialogNotOpened);
  EXPECT_EQ(dialog.barItemCalls, 1) << "no second set of bar items";
  EXPECT_EQ(dialog.inits, 1);
}

TEST_F(DialogTest, RefusedBarItemsLeaveTheDialogClosed) {
  RecordingDialog dialog;
  dialog.barAnswer = false;
  EXPECT_EQ(
      dialog.openDlg(&dialog.father, CSysSentence("Probe"), CSysPoint::none(), CSysPoint::none()),
      DialogNotOpened);
  EXPECT_EQ(dialog.getState(), WINSTATE_CLOSED);
  EXPECT_EQ(dialog.inits, 0);
  EXPECT_TRUE(dialog.ends.empty());
}

// Takes what the error stream gets while it lives.
class ErrorCapture : public CSysOStream {
 public:
  ErrorCapture() { errStream.setTarget(this); }
  ~ErrorCapture() override { errStream.setTarget(nullptr); }
  bool put(char c) override {
    text += c;
    return true;
  }
  std::string text;
};

TEST_F(DialogTest, ClosingADialogThatIsNotOpenIsRefused) {
  ErrorCapture errors;
  CWinDialog dialog;
  dialog.setTitle(CSysSentence("Probe"));
  EXPECT_FALSE(dialog.closeDlg(1));
  EXPECT_EQ(dialog.getState(), WINSTATE_CLOSED);
  EXPECT_EQ(errors.text, " can't close dialog: Probe\n");
}

TEST_F(DialogTest, DialogBoxThatCannotBeMadeAnswersNotOpenedAndCanBeOpenedLater) {
  ErrorCapture errors;
  RecordingDialog dialog;
  forcedFailures().globalAlloc = true;
  EXPECT_EQ(
      dialog.openDlg(&dialog.father, CSysSentence("Probe"), CSysPoint::none(), CSysPoint::none()),
      DialogNotOpened);
  forcedFailures().globalAlloc = false;
  EXPECT_EQ(errors.text, "can`t create dialog\n");
  EXPECT_EQ(dialog.ends, std::vector<std::int32_t>{DialogNotOpened});
  EXPECT_EQ(dialog.getState(), WINSTATE_CLOSED);
  EXPECT_EQ(modalDialogDepth(), 0);

  screen().key(VK_RETURN);
  EXPECT_EQ(
      dialog.openDlg(&dialog.father, CSysSentence("Probe"), CSysPoint::none(), CSysPoint::none()),
      1);
}

TEST_F(DialogTest, ModelessDialogsHoldTableEntriesUntilTheyCloseAndAreDeletedLater) {
  CWinWindow father;
  auto* first = new RecordingDialog;
  first->setModal(false);
  ASSERT_EQ(first->openDlg(&father, CSysSentence("Eins"), CSysPoint::none(), CSysPoint(0, 0)), 1);
  const HWND firstWindow = first->getHwnd();
  EXPECT_TRUE(IsWindowVisible(firstWindow));
  EXPECT_EQ(first->getModelessEntry(), 0);
  EXPECT_EQ(modelessDialogCount(), 1u);
  EXPECT_EQ(modelessDialog(0), first);

  EXPECT_TRUE(first->closeDlg(0));
  EXPECT_FALSE(IsWindow(firstWindow));
  EXPECT_EQ(modelessDialogCount(), 0u);
  EXPECT_EQ(modelessDialog(0), nullptr);
  ASSERT_EQ(waitingWindows().size(), 1u);

  auto* second = new RecordingDialog;
  second->setModal(false);
  ASSERT_EQ(second->openDlg(&father, CSysSentence("Zwei"), CSysPoint::none(), CSysPoint(0, 0)), 1);
  EXPECT_EQ(waitingWindows().size(), 0u) << "the first dialog was deleted";
  EXPECT_EQ(second->getModelessEntry(), 0);
  delete second;
  EXPECT_EQ(modelessDialogCount(), 0u);
}

}  // namespace
