#include <string>
#include <vector>

#include "controltestsupport.h"
#include "layer/forcedfailures.h"
#include "libwin/cwinbutton.h"
#include "libwin/cwinkeys.h"
#include "libwin/cwintext.h"
#include "libwin/cwintooltip.h"
#include "win32/controls.h"
#include "win32/keys.h"
#include "win32/msgbox.h"

namespace {

constexpr char FirstText[] = "Kopiert Ihre Maschinenkennung in die Zwischenablage.";
constexpr char SecondText[] =
    "F\xFCgen Sie diese bitte in das Anforderungsformular (Testversion) ein.";
constexpr char ButtonCaption[] = "Maschinenkennung auslesen";
const CSysPoint OneLine(0, 1);

TEST_F(ControlTest, MachineIdDialogLayout) {
  CWinText first;
  CWinText second;
  CWinButton copy;
  ASSERT_TRUE(first.setup(&father, CSysSentence(FirstText), true, OneLine, CSysPoint::none()));
  ASSERT_TRUE(second.setup(&father, CSysSentence(SecondText), true, OneLine, CSysPoint::none()));
  ASSERT_TRUE(copy.setup(&father, CSysSentence(ButtonCaption), true, CSysPoint::none()));
  const HWND window = openFather();

  // Cells (1,1), (1,3), (1,5); 52, 68 and 20 cells wide; one line + 0.7 cell (13 + 9) high.
  EXPECT_EQ(contentDump(window),
            "  STATIC \"Kopiert Ihre Maschinenkennung in die Zwischenablage.\" id=10 "
            "style=0x54000200 at=8,13 size=416x22\n"
            "  STATIC \"F\xFCgen Sie diese bitte in das Anforderungsformular (Testversion) ein.\" "
            "id=11 style=0x54000200 at=8,39 size=544x22\n"
            "  BUTTON \"Maschinenkennung auslesen\" id=12 style=0x54010000 at=8,65 size=160x22\n");
  EXPECT_EQ(first.getSize(), CSysPoint(52, 1));
  EXPECT_EQ(second.getSize(), CSysPoint(68, 1));
  EXPECT_EQ(copy.getSize(), CSysPoint(20, 1));
  EXPECT_EQ(father.getCursor(), CSysPoint(1, 7));
}

TEST_F(ControlTest, AnExplicitPositionMovesTheCursorAndTheLeftColumn) {
  CWinText before;
  CWinText placed;
  CWinText right;
  CWinText below;
  before.setup(&father, CSysSentence("vorher"), true, OneLine, CSysPoint::none());
  placed.setup(&father, CSysSentence("abc"), false, OneLine, CSysPoint(5, 4));
  right.setup(&father, CSysSentence("rechts"), true, OneLine, CSysPoint::none());
  below.setup(&father, CSysSentence("unten"), true, OneLine, CSysPoint::none());
  openFather();

  // "abc" at (5,4) moves the cursor to (9,4); after "rechts" a line starts at column 5.
  EXPECT_EQ(contentDump(father.getHwnd()),
            "  STATIC \"vorher\" id=10 style=0x54000200 at=8,13 size=48x22\n"
            "  STATIC \"abc\" id=11 style=0x54000200 at=40,52 size=24x22\n"
            "  STATIC \"rechts\" id=12 style=0x54000200 at=72,52 size=48x22\n"
            "  STATIC \"unten\" id=13 style=0x54000200 at=40,78 size=40x22\n");
  EXPECT_EQ(father.getLeftColumn(), 5);
}

TEST_F(ControlTest, TextStyleAndSizeRules) {
  struct Case {
    const char* text;
    CSysPoint cells;
    DWORD styleBefore;
    const char* expected;  // the control's dump line
  };
  const Case cases[] = {
      // One line: SS_CENTERIMAGE replaces whatever style was set.
      {"eins", CSysPoint(0, 1), SS_CENTER | SS_NOTIFY,
       "STATIC \"eins\" id=10 style=0x54000200 at=8,13 size=32x22"},
      // More lines keep the style; 2 cells + 0.7 cell high.
      {"zwei", CSysPoint(10, 2), SS_CENTER,
       "STATIC \"zwei\" id=10 style=0x54000001 at=8,13 size=80x35"},
      // Width 0 and no text: no width at all.
      {"", CSysPoint(0, 1), 0, "STATIC \"\" id=10 style=0x54000200 at=8,13 size=0x22"},
  };
  for (const Case& c : cases) {
    RecordingFather owner;
    owner.setFont(font.handle());
    CWinText text;
    text.setStyle(c.styleBefore);
    ASSERT_TRUE(text.setup(&owner, CSysSentence(c.text), true, c.cells, CSysPoint::none()));
    ASSERT_NE(owner.open(), nullptr);
    EXPECT_EQ(contentDump(owner.getHwnd()), std::string("  ") + c.expected + "\n");
  }
}

TEST_F(ControlTest, ButtonWidthFollowsItsCaptionAndAFixedIdStays) {
  CWinText filler;
  CWinButton ok;
  filler.setup(&father, CSysSentence("x"), true, OneLine, CSysPoint::none());
  ok.setFixedId(IDOK);
  ok.setSize(CSysPoint(50, 3));
  ASSERT_TRUE(ok.setup(&father, CSysSentence("&OK"), false, CSysPoint::none()));
  EXPECT_FALSE(ok.setup(&father, CSysSentence("nochmal"), true, CSysPoint(9, 9)))
      << "a button is placed once";
  openFather();

  // ceil(3 * 0.8) = 3 cells, one line; identifier 1 although the button is in entry 1.
  EXPECT_EQ(contentDump(father.getHwnd()),
            "  STATIC \"x\" id=10 style=0x54000200 at=8,13 size=8x22\n"
            "  BUTTON \"&OK\" id=1 style=0x54010000 at=8,39 size=24x22\n");
  EXPECT_EQ(father.findElement(IDOK), &ok);
  EXPECT_EQ(father.getElement(1), &ok);
}

TEST_F(ControlTest, APressedButtonReachesTheFathersOnCommand) {
  CWinButton copy;
  CWinText text;
  copy.setup(&father, CSysSentence(ButtonCaption), true, CSysPoint::none());
  text.setup(&father, CSysSentence("Text"), true, OneLine, CSysPoint::none());
  const HWND window = openFather();
  ShowWindow(window, SW_SHOW);
  EXPECT_EQ(copy.getState(), ELESTATE_PLACED);

  headlessDisplay()->click(Target::control(static_cast<int>(copy.getId())));
  runScript();
  EXPECT_EQ(father.commands, std::vector<std::uint32_t>{copy.getId()});
  EXPECT_EQ(copy.getState(), ELESTATE_PRESSED);

  // Another element's identifier is none of the button's business.
  LRESULT result = 0;
  EXPECT_FALSE(copy.filterCommand(CWinMessage(window, WM_COMMAND, text.getId(), 0), result));
}

TEST_F(ControlTest, AnElementAddedToAnOpenWindowIsCreatedAtOnce) {
  openFather();
  CWinText late;
  ASSERT_TRUE(late.setup(&father, CSysSentence("sp\xE4t"), true, OneLine, CSysPoint(2, 2)));
  ASSERT_NE(late.getHwnd(), nullptr);
  EXPECT_EQ(contentDump(father.getHwnd()),
            "  STATIC \"sp\xE4t\" id=10 style=0x54000200 at=16,26 size=32x22\n");
}

TEST_F(ControlTest, AControlThatCannotBeCreatedLeavesTheCursor) {
  CWinText text;
  text.setup(&father, CSysSentence("nichts"), true, OneLine, CSysPoint::none());
  forcedFailures().createWindowClasses.insert("STATIC");
  openFather();
  EXPECT_EQ(text.getHwnd(), nullptr);
  EXPECT_EQ(father.getCursor(), CSysPoint(1, 1));
  EXPECT_EQ(contentDump(father.getHwnd()), "");
}

TEST_F(ControlTest, ADestroyedElementLeavesTableAndWindow) {
  openFather();
  auto text = std::make_unique<CWinText>();
  CWinText stays;
  text->setup(&father, CSysSentence("weg"), true, OneLine, CSysPoint::none());
  stays.setup(&father, CSysSentence("bleibt"), true, OneLine, CSysPoint::none());
  const HWND control = text->getHwnd();
  text.reset();

  EXPECT_FALSE(IsWindow(control));
  EXPECT_EQ(father.getElement(0), nullptr);
  EXPECT_EQ(father.getElement(1), &stays);
  EXPECT_EQ(father.findElement(10), nullptr);
  EXPECT_TRUE(IsWindow(stays.getHwnd()));
}

TEST_F(ControlTest, EscapeAndF5InASubclassedElementReachTheFather) {
  CWinText text;
  text.setup(&father, CSysSentence("Fokus"), true, OneLine, CSysPoint::none());
  openFather();
  ASSERT_TRUE(text.subclass());
  EXPECT_FALSE(text.subclass()) << "subclassed once";

  for (UINT key : {VK_ESCAPE, VK_F5, VK_F1, UINT{'A'}}) {
    SendMessageA(text.getHwnd(), WM_KEYDOWN, key, 0);
  }
  EXPECT_EQ(father.keysDown, (std::vector<std::uint32_t>{KEY_ESCAPE, KEY_F5}));
  // The control's own procedure still answers: its text is read through it.
  char shown[16] = {};
  GetWindowTextA(text.getHwnd(), shown, sizeof shown);
  EXPECT_STREQ(shown, "Fokus");
}

TEST_F(ControlTest, AColouredTextIsDrawnTransparentlyInItsColour) {
  CWinText plain;
  CWinText red;
  plain.setup(&father, CSysSentence("schwarz"), true, OneLine, CSysPoint::none());
  red.setup(&father, CSysSentence("rot"), true, OneLine, CSysPoint::none());
  red.setTextColor(CSysColor(200, 0, 0));
  openFather();

  const HDC dc = GetDC(red.getHwnd());
  bool handled = false;
  const CWinMessage message(father.getHwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                            reinterpret_cast<LPARAM>(red.getHwnd()));
  EXPECT_EQ(red.handleMessage(message, handled),
            reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH)));
  EXPECT_TRUE(handled);
  EXPECT_EQ(SetTextColor(dc, 0), RGB(200, 0, 0));
  EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);

  handled = false;
  EXPECT_EQ(plain.handleMessage(message, handled), 0);
  EXPECT_FALSE(handled) << "a text without colour of its own leaves the default colours";
  ReleaseDC(red.getHwnd(), dc);
}

TEST_F(ControlTest, SetTextShowsTheTextAndKeepsItOnlyForASentence) {
  CWinText text;
  text.setup(&father, CSysSentence("alt"), true, OneLine, CSysPoint::none());
  openFather();
  char shown[32] = {};

  text.setText(CSysSentence("Wert %s", nullptr, String("7")));
  GetWindowTextA(text.getHwnd(), shown, sizeof shown);
  EXPECT_STREQ(shown, "Wert 7");
  EXPECT_STREQ(text.getText().c_str(), "Wert 7");

  text.setText(String("nur gezeigt"));
  GetWindowTextA(text.getHwnd(), shown, sizeof shown);
  EXPECT_STREQ(shown, "nur gezeigt");
  EXPECT_STREQ(text.getText().c_str(), "Wert 7");
}

TEST_F(ControlTest, ATooltipHasNoControlAndStaysOutOfTheFitting) {
  CWinTooltip tip;
  EXPECT_FALSE(tip.create(&father, 10));
  EXPECT_TRUE(tip.isFrameElement());
  EXPECT_EQ(tip.getHwnd(), nullptr);
}

}  // namespace
