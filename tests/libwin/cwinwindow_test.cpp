#include <vector>

#include "libwin/cwindeferred.h"
#include "libwin/cwinkeys.h"
#include "libwin/cwinproc.h"
#include "win32/keys.h"
#include "win32/msgbox.h"
#include "windowtestsupport.h"

namespace {

class OpenWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    window = father.open();
    ASSERT_NE(window, nullptr);
  }

  RecordingFather father;
  HWND window = nullptr;
};

class RecordingOwner : public CSysWindowOwner {
 public:
  void removeView(CSysWindow* view) override { removed.push_back(view); }
  std::vector<CSysWindow*> removed;
};

TEST_F(OpenWindowTest, CloseDestroysWithoutAskingCanCloseOrOnCommand) {
  RecordingOwner owner;
  father.setOwner(&owner);

  EXPECT_TRUE(father.close());
  EXPECT_EQ(father.getState(), WINSTATE_CLOSING);
  EXPECT_TRUE(IsWindow(window)) << "the request is posted, not sent";
  pumpMessages();

  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(father.getHwnd(), nullptr);
  EXPECT_EQ(father.closeQuestions, 0);
  EXPECT_TRUE(father.commands.empty());
  EXPECT_EQ(owner.removed, std::vector<CSysWindow*>{&father});
}

TEST_F(OpenWindowTest, UserCloseAsksCanCloseThenCancelAndOnlyAnUnansweredCancelDestroys) {
  struct Case {
    bool closeAnswer;
    bool commandAnswer;
    bool destroyed;
    std::vector<std::uint32_t> commands;
  };
  const Case cases[] = {
      {true, false, true, {IDCANCEL}},
      {true, true, false, {IDCANCEL}},
      {false, false, false, {}},
  };
  for (const Case& c : cases) {
    RecordingFather user;
    const HWND userWindow = user.open();
    ASSERT_NE(userWindow, nullptr);
    user.closeAnswer = c.closeAnswer;
    user.commandAnswer = c.commandAnswer;

    SendMessageA(userWindow, WM_SYSCOMMAND, SC_CLOSE, 0);  // the close box
    SCOPED_TRACE(testing::Message()
                 << "canClose " << c.closeAnswer << ", onCommand " << c.commandAnswer);
    EXPECT_EQ(user.closeQuestions, 1);
    EXPECT_EQ(user.commands, c.commands);
    EXPECT_EQ(!IsWindow(userWindow), c.destroyed);
    EXPECT_EQ(user.getHwnd() == nullptr, c.destroyed);
  }
}

TEST_F(OpenWindowTest, WheelScrollsByWholeNotchesAtTheSignedMousePoint) {
  struct Case {
    short delta;
    ScrollCall expected;
  };
  const Case cases[] = {
      {-60, {SCROLL_LINEUP, 0, CSysPoint(300, 200)}},
      {-240, {SCROLL_LINEDOWN, 2, CSysPoint(300, 200)}},
      {120, {SCROLL_LINEUP, 1, CSysPoint(300, 200)}},
      {-120, {SCROLL_LINEDOWN, 1, CSysPoint(-5, -2)}},
  };
  for (const Case& c : cases) {
    father.vScrolls.clear();
    const LPARAM point =
        MAKELPARAM(static_cast<WORD>(c.expected.point.x), static_cast<WORD>(c.expected.point.y));
    EXPECT_EQ(SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(c.delta)), point),
              0);
    EXPECT_EQ(father.vScrolls, std::vector<ScrollCall>{c.expected}) << "delta " << c.delta;
  }
}

TEST_F(OpenWindowTest, ScrollRequestsBecomeScrollCodesAndOthersAreIgnored) {
  SendMessageA(window, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 9), 0);
  SendMessageA(window, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 9), 0);
  SendMessageA(window, WM_HSCROLL, MAKEWPARAM(SB_LINELEFT, 3), 0);
  SendMessageA(window, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 44), 0);
  SendMessageA(window, WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 3), 0);

  EXPECT_EQ(father.vScrolls,
            (std::vector<ScrollCall>{{SCROLL_PAGEDOWN, 9, CSysPoint(0, 0, false)}}));
  EXPECT_EQ(father.hScrolls, (std::vector<ScrollCall>{{SCROLL_LINELEFT, 3, CSysPoint::none()},
                                                      {SCROLL_THUMBTRACK, 44, CSysPoint::none()}}));
}

TEST_F(OpenWindowTest, KeysArriveAsFrameworkCodesAndAnUnknownKeyAs0) {
  const std::pair<UINT, std::uint32_t> keys[] = {
      {VK_F1, 1},      {VK_F12, 12},    {VK_BACK, 13},   {VK_PRIOR, 20},  {VK_ADD, 22},
      {VK_RETURN, 24}, {VK_ESCAPE, 29}, {VK_MENU, 32},   {VK_OEM_5, 33},  {VK_OEM_6, 40},
      {'0', 41},       {'9', 50},       {'A', 51},       {'Z', 76},       {VK_OEM_7, 77},
      {VK_OEM_4, 80},  {VK_PAUSE, 0},   {VK_NUMPAD0, 0}, {VK_CAPITAL, 0},
  };
  for (const auto& [virtualKey, code] : keys) {
    father.keysDown.clear();
    EXPECT_EQ(SendMessageA(window, WM_KEYDOWN, virtualKey, 0), 1);
    EXPECT_EQ(father.keysDown, std::vector<std::uint32_t>{code}) << "virtual key " << virtualKey;
  }
}

TEST_F(OpenWindowTest, ModifierKeysAreTrackedAndSystemKeysStayWithDefaultProcessing) {
  SendMessageA(window, WM_KEYDOWN, VK_SHIFT, 0);
  SendMessageA(window, WM_KEYDOWN, VK_CONTROL, 0);
  EXPECT_TRUE(father.isShiftDown());
  EXPECT_TRUE(father.isCtrlDown());
  EXPECT_EQ(SendMessageA(window, WM_KEYUP, VK_SHIFT, 0), 1);
  EXPECT_FALSE(father.isShiftDown());
  EXPECT_EQ(father.keysUp, std::vector<std::uint32_t>{KEY_SHIFT});

  SendMessageA(window, WM_SYSKEYDOWN, VK_MENU, 0);
  EXPECT_TRUE(father.isAltDown());
  // Alt+F4 is not taken by the window: default processing closes it.
  father.closeAnswer = true;
  SendMessageA(window, WM_SYSKEYDOWN, VK_F4, 0);
  EXPECT_EQ(father.keysDown.back(), 4u);
  pumpMessages();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(father.commands, std::vector<std::uint32_t>{IDCANCEL});
}

TEST_F(OpenWindowTest, MouseModifierPrefersShiftOverCtrl) {
  const LPARAM point = MAKELPARAM(20, 30);
  SendMessageA(window, WM_LBUTTONDOWN, MK_SHIFT | MK_CONTROL, point);
  SendMessageA(window, WM_RBUTTONUP, MK_CONTROL, point);
  SendMessageA(window, WM_MBUTTONDBLCLK, 0, point);
  SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(-3), 30));

  EXPECT_EQ(father.mice, (std::vector<MouseCall>{{MOUSE_LEFT_DOWN, KEY_SHIFT, {20, 30}},
                                                 {MOUSE_RIGHT_UP, KEY_CONTROL, {20, 30}},
                                                 {MOUSE_MIDDLE_DOUBLE, KEY_NONE, {20, 30}},
                                                 {MOUSE_MOVE, KEY_NONE, {-3, 30}}}));
}

TEST_F(WindowTest, DestroyingAModalTopLevelWindowEndsTheMessageLoop) {
  RecordingFather modal;
  const HWND modalWindow = modal.open();
  ASSERT_NE(modalWindow, nullptr);
  RECT frame;
  GetWindowRect(modalWindow, &frame);
  DestroyWindow(modalWindow);

  EXPECT_EQ(modal.getRect(), CSysRect(frame.left, frame.top, frame.right, frame.bottom));
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
}

TEST_F(WindowTest, DestroyedModelessWindowWaitsAndIsDeletedOnTheNextRound) {
  struct Modeless : RecordingFather {
    explicit Modeless(bool* deletedFlag) : deleted(deletedFlag) { setModal(false); }
    ~Modeless() override { *deleted = true; }
    bool* deleted;
  };
  bool deleted = false;
  auto* modeless = new Modeless(&deleted);
  const HWND modelessWindow = modeless->open();
  ASSERT_NE(modelessWindow, nullptr);
  addOpenWindow(modeless);

  DestroyWindow(modelessWindow);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "no WM_QUIT for a modeless window";
  EXPECT_EQ(openWindows().size(), 0u);
  ASSERT_EQ(waitingWindows().size(), 1u);
  EXPECT_FALSE(deleted);

  deleteWaitingWindows();
  EXPECT_TRUE(deleted);
  EXPECT_EQ(waitingWindows().size(), 0u);
}

TEST_F(WindowTest, AWindowDeletedByItsOwnerLeavesTheDeferredLists) {
  auto* modeless = new RecordingFather;
  modeless->setModal(false);
  addOpenWindow(modeless);
  addOpenWindow(modeless);
  EXPECT_EQ(openWindows().size(), 1u);
  delete modeless;
  EXPECT_EQ(openWindows().size(), 0u);
  deleteWaitingWindows();
}

TEST_F(WindowTest, RegisterClassMakesTheFrameworkClassOnce) {
  RecordingFather father;
  father.setDoubleClicks(true);
  ASSERT_TRUE(father.registerClass(nullptr, nullptr));
  ASSERT_TRUE(father.registerClass(nullptr, nullptr));

  WNDCLASSA info;
  ASSERT_TRUE(GetClassInfoA(nullptr, "CWinWindow", &info));
  EXPECT_EQ(info.lpfnWndProc, getWindowProc());
  EXPECT_EQ(info.style, CS_DBLCLKS);
  EXPECT_EQ(info.hbrBackground, GetStockObject(WHITE_BRUSH));
  EXPECT_NE(info.hIcon, nullptr);
  EXPECT_EQ(manager.getClassNames().count(), 1u);
  EXPECT_EQ(manager.getClassNames().at(0), String("CWinWindow"));
}

}  // namespace
