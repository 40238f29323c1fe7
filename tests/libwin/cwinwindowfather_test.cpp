#include <memory>
#include <vector>

#include "layer/windowdump.h"
#include "libwin/cwinkeys.h"
#include "libwin/cwinproc.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/msgbox.h"
#include "windowtestsupport.h"

namespace {

using Elements = std::vector<std::unique_ptr<TestElement>>;

TEST_F(WindowTest, FirstMessagesOfAWindowBeingCreatedReachItsObject) {
  RecordingFather father;
  const HWND window = father.open();
  ASSERT_NE(window, nullptr);

  ASSERT_GE(father.seen.size(), 2u);
  EXPECT_EQ(father.seen[0], WM_NCCREATE);
  EXPECT_EQ(father.seen[1], WM_CREATE);
  EXPECT_TRUE(father.creatingAtCreate);
  EXPECT_FALSE(father.creatingAtSize) << "cleared once the handle is stored";
  EXPECT_EQ(father.getHwnd(), window);
  EXPECT_EQ(father.getState(), WINSTATE_OPEN);
  EXPECT_EQ(father.inits, 1);
  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(father.getClientSize(), CSysPoint(client.right, client.bottom));
}

TEST_F(WindowTest, AClosedWindowGetsNoMessagesOfWindowsItDoesNotOwn) {
  RecordingFather father;
  const HWND window = father.open();
  ASSERT_NE(window, nullptr);
  const HWND other = CreateWindowExA(0, "STATIC", "fremd", WS_OVERLAPPED, 0, 0, 50, 20, nullptr,
                                     nullptr, nullptr, nullptr);
  DestroyWindow(window);
  ASSERT_EQ(father.getHwnd(), nullptr);
  father.seen.clear();

  EXPECT_EQ(winWindowProc(other, WM_COMMAND, 12, 0), 0);
  EXPECT_TRUE(father.seen.empty());
  EXPECT_TRUE(father.commands.empty());
}

TEST_F(WindowTest, InitThatFailsAbortsTheCreation) {
  RecordingFather father;
  father.initAnswer = false;
  EXPECT_EQ(father.open(), nullptr);
  EXPECT_EQ(father.inits, 1);
  EXPECT_EQ(father.getHwnd(), nullptr);
}

TEST_F(WindowTest, CellIsTheAverageWidthOnlyWhenTheWidestCharacterIsOnePixelWider) {
  struct Case {
    const char* face;
    bool averageBranch;
  };
  for (const Case& c : {Case{"Arial", false}, Case{"Headless Even", true}}) {
    const HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, c.face);
    const HDC screen = GetDC(nullptr);
    SelectObject(screen, font);
    TEXTMETRICA metrics;
    GetTextMetricsA(screen, &metrics);
    SIZE alphabet;
    GetTextExtentPoint32A(screen, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52,
                          &alphabet);
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(metrics.tmMaxCharWidth == metrics.tmAveCharWidth + 1, c.averageBranch) << c.face;

    RecordingFather father;
    father.setFont(font);
    ASSERT_NE(father.open(), nullptr);
    EXPECT_EQ(father.getCellWidth(), c.averageBranch ? metrics.tmAveCharWidth : alphabet.cx / 40)
        << c.face;
    EXPECT_EQ(father.getCellHeight(), metrics.tmHeight + metrics.tmExternalLeading) << c.face;
    DeleteObject(font);
  }
  // The documented 8 pt model: ave 5, max 11, "A..Za..z" 334 wide.
  const HFONT arial = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  RecordingFather father;
  father.setFont(arial);
  ASSERT_NE(father.open(), nullptr);
  EXPECT_EQ(CSysPoint(father.getCellWidth(), father.getCellHeight()), CSysPoint(8, 13));
  DeleteObject(arial);
}

TEST_F(WindowTest, EleventhElementGetsIdentifier20AndTheHundredFiftyFirstIsRefused) {
  RecordingFather father;
  Elements elements;
  for (std::uint32_t i = 0; i < CWinWindowFather::MaxElements; ++i) {
    elements.push_back(std::make_unique<TestElement>());
    ASSERT_TRUE(elements.back()->place(&father));
  }
  EXPECT_EQ(elements[0]->getId(), 10u);
  EXPECT_EQ(elements[10]->getId(), 20u);
  EXPECT_EQ(elements[149]->getId(), 159u);
  EXPECT_EQ(elements[10]->creates, 0) << "created only when the window is";

  TestElement refused;
  EXPECT_FALSE(father.addElement(&refused));
  EXPECT_EQ(refused.getId(), 0u);

  // A freed entry is taken again by the next element.
  elements[3].reset();
  EXPECT_TRUE(father.addElement(&refused));
  EXPECT_EQ(refused.getId(), 13u);
  father.removeElement(&refused);
}

TEST_F(WindowTest, ElementLookupByIdentifierFindsOnlyIdentifiersThatElementsHave) {
  RecordingFather father;
  Elements elements;
  for (std::uint32_t i = 0; i < CWinWindowFather::MaxElements; ++i) {
    elements.push_back(std::make_unique<TestElement>());
    father.addElement(elements.back().get());
  }
  elements[2]->setId(IDOK);  // a button with a fixed identifier
  elements[5]->setId(0);     // an element of a closed dialog
  const struct {
    std::uint32_t id;
    int entry;  // -1: none
  } cases[] = {{0, -1},  {1, 2},     {2, -1},   {9, -1},   {10, 0},      {12, -1},        {13, 3},
               {15, -1}, {159, 149}, {160, -1}, {171, -1}, {0xFFFF, -1}, {0xFFFFFFFF, -1}};
  for (const auto& c : cases) {
    const CWinBaseEle* expected = c.entry < 0 ? nullptr : elements[c.entry].get();
    EXPECT_EQ(father.findElement(c.id), expected) << "id " << c.id;
  }
  for (auto& element : elements) father.removeElement(element.get());
}

TEST_F(WindowTest, ElementsAreCreatedInTableOrderAndALateOneIsBroughtToTheTop) {
  RecordingFather father;
  TestElement first("Erster", RECT{8, 13, 48, 35});
  TestElement second("Zweiter", RECT{8, 39, 48, 61});
  first.place(&father);
  second.place(&father);
  const HWND window = father.open();
  ASSERT_NE(window, nullptr);
  TestElement late("Sp\xE4ter", RECT{100, 13, 140, 35});
  late.place(&father);

  EXPECT_EQ(dumpWindow(window),
            "CWinWindow \"Vater\" style=0x04CF0000 at=100,50 size=400x300 client=392x269 hidden\n"
            "  STATIC \"Sp\xE4ter\" id=12 style=0x50000000 at=100,13 size=40x22\n"
            "  STATIC \"Erster\" id=10 style=0x50000000 at=8,13 size=40x22\n"
            "  STATIC \"Zweiter\" id=11 style=0x50000000 at=8,39 size=40x22\n");
  for (const TestElement* element : {&first, &second, &late}) {
    EXPECT_EQ(element->creates, 1);
    EXPECT_EQ(element->inits, 1);
  }
  // Creating the elements again leaves those that have a window alone.
  father.createElements();
  EXPECT_EQ(first.creates, 1);
}

class OpenFatherTest : public WindowTest {
 protected:
  void SetUp() override {
    for (TestElement* element : {&left, &right, &below}) ASSERT_TRUE(element->place(&father));
    window = father.open();
    ASSERT_NE(window, nullptr);
  }

  RecordingFather father;
  TestElement left{"links", RECT{10, 10, 60, 30}};
  TestElement right{"rechts", RECT{80, 10, 150, 30}};
  TestElement below{"unten", RECT{10, 50, 60, 90}};
  HWND window = nullptr;
};

TEST_F(OpenFatherTest, CommandsGoThroughTheElementThatHasTheIdentifier) {
  right.passOn = false;
  right.filterResult = 7;
  EXPECT_EQ(SendMessageA(window, WM_COMMAND, MAKEWPARAM(11, BN_CLICKED), 0), 7);
  EXPECT_EQ(right.filtered, std::vector<UINT>{WM_COMMAND});
  EXPECT_TRUE(father.commands.empty());

  EXPECT_EQ(SendMessageA(window, WM_COMMAND, MAKEWPARAM(10, BN_CLICKED), 0), 0);
  EXPECT_EQ(SendMessageA(window, WM_COMMAND, IDCANCEL, 0), 0);
  EXPECT_EQ(SendMessageA(window, WM_COMMAND, 171, 0), 0);  // a menu item
  EXPECT_EQ(father.commands, (std::vector<std::uint32_t>{10, IDCANCEL, 171}));
  EXPECT_EQ(left.filtered, std::vector<UINT>{WM_COMMAND});
}

TEST_F(OpenFatherTest, PrivateMessagesAndNotificationsReachTheElementByIdentifier) {
  EXPECT_EQ(SendMessageA(window, WM_USER + 1, 12, 0), 1);
  EXPECT_EQ(SendMessageA(window, 0x7FFF, 99, 0), 1);  // no element 99
  EXPECT_EQ(below.filtered, std::vector<UINT>{WM_USER + 1});

  NMHDR byId{right.getHwnd(), 11, NM_CLICK};
  SendMessageA(window, WM_NOTIFY, 11, reinterpret_cast<LPARAM>(&byId));
  // An idFrom above 512 is a window handle.
  NMHDR byHandle{nullptr, reinterpret_cast<UINT_PTR>(left.getHwnd()), NM_RCLICK};
  SendMessageA(window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&byHandle));
  EXPECT_EQ(father.commands, (std::vector<std::uint32_t>{12, 11, 10}));
}

TEST_F(OpenFatherTest, OwnerDrawingIsHandedToTheElementOfTheIdentifier) {
  below.itemHeight = 0;
  right.itemHeight = 30;
  MEASUREITEMSTRUCT one{ODT_STATIC, 12, 4, 0, 0, 0};
  MEASUREITEMSTRUCT other{ODT_STATIC, 11, 4, 0, 0, 0};
  EXPECT_EQ(SendMessageA(window, WM_MEASUREITEM, 12, reinterpret_cast<LPARAM>(&one)), TRUE);
  SendMessageA(window, WM_MEASUREITEM, 11, reinterpret_cast<LPARAM>(&other));
  EXPECT_EQ(one.itemWidth, static_cast<UINT>(father.getCellWidth()));
  EXPECT_EQ(one.itemHeight, static_cast<UINT>(father.getCellHeight()));
  EXPECT_EQ(other.itemHeight, 30u);

  DRAWITEMSTRUCT item{
      ODT_STATIC,         11, 2, ODA_DRAWENTIRE, ODS_SELECTED, right.getHwnd(), nullptr,
      RECT{1, 2, 30, 20}, 0};
  EXPECT_EQ(SendMessageA(window, WM_DRAWITEM, 11, reinterpret_cast<LPARAM>(&item)), TRUE);
  EXPECT_EQ(SendMessageA(window, WM_DRAWITEM, 99, reinterpret_cast<LPARAM>(&item)), TRUE);
  EXPECT_EQ(right.drawn, (std::vector<std::pair<std::uint32_t, CSysRect>>{{2, {1, 2, 30, 20}}}));
  EXPECT_TRUE(right.drawnSelected);
}

TEST_F(OpenFatherTest, IdleNotificationIsPassedOnOnceToTheIdleDialog) {
  MSG msg;
  SendMessageA(window, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(window));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_ENTERIDLE, WM_ENTERIDLE, PM_REMOVE));

  father.setIdleNotify(true);
  EXPECT_EQ(SendMessageA(window, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(window)),
            0);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_ENTERIDLE, WM_ENTERIDLE, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, window);
  EXPECT_EQ(msg.wParam, 1u);
  EXPECT_EQ(father.idles, 1);
}

TEST_F(OpenFatherTest, FitToElementsLeavesOneCellBeyondTheFarthestElement) {
  TestElement statusBar("", RECT{0, 200, 380, 222});
  statusBar.frame = true;
  statusBar.place(&father);
  const std::int32_t cellWidth = father.getCellWidth();
  const std::int32_t cellHeight = father.getCellHeight();
  ASSERT_GT(cellWidth, 0);

  ASSERT_TRUE(father.fitToElements(5));
  RECT frame;
  RECT client;
  GetWindowRect(window, &frame);
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  // The rightmost element ends at client x 150, the lowest at client y 90.
  EXPECT_EQ(frame.left, 100);
  EXPECT_EQ(frame.top, 50);
  EXPECT_EQ(frame.right, origin.x + 150 + cellWidth);
  EXPECT_EQ(frame.bottom, origin.y + 90 + cellHeight + 5);
}

TEST_F(OpenFatherTest, FocusMovesThroughTheElementsInTableOrderAndWraps) {
  SetFocus(window);
  EXPECT_FALSE(father.focusNext());
  SetFocus(right.getHwnd());
  EXPECT_TRUE(father.focusNext());
  EXPECT_EQ(GetFocus(), below.getHwnd());
  SendMessageA(window, WM_NEXTDLGCTL, 0, 0);
  EXPECT_EQ(GetFocus(), left.getHwnd());

  father.rememberFocus();
  SetFocus(window);
  father.rememberFocus();  // the window itself is no element: left stays remembered
  father.restoreFocus();
  EXPECT_EQ(GetFocus(), left.getHwnd());
}

TEST_F(OpenFatherTest, MouseEventsGoOnToTheElementUnderThePointUnlessItIsSubclassed) {
  ASSERT_TRUE(right.subclass());
  SendMessageA(window, WM_LBUTTONDOWN, MK_SHIFT, MAKELPARAM(20, 20));
  SendMessageA(window, WM_RBUTTONUP, 0, MAKELPARAM(90, 20));
  SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(300, 200));
  SendMessageA(window, WM_PARENTNOTIFY, WM_RBUTTONDOWN, MAKELPARAM(30, 60));

  EXPECT_EQ(left.mice, (std::vector<MouseCall>{{MOUSE_LEFT_DOWN, KEY_SHIFT, {20, 20}}}));
  EXPECT_TRUE(right.mice.empty());
  EXPECT_EQ(below.mice, (std::vector<MouseCall>{{MOUSE_RIGHT_DOWN, KEY_NONE, {30, 60}}}));
  EXPECT_EQ(father.mice.size(), 4u);
}

}  // namespace
