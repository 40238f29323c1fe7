#include "window_fixture.h"

#include "layer/menutable.h"
#include "win32/keys.h"
#include "win32/menu.h"

namespace {

class MenuTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    window_ = topLevel("Haupt", WS_OVERLAPPED | WS_SYSMENU | WS_VISIBLE);
    bar_ = CreateMenu();
    popup_ = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(bar_, MF_STRING, 171, "&OK"));
    ASSERT_TRUE(AppendMenuA(popup_, MF_STRING, 173, "&Neu"));
    ASSERT_TRUE(AppendMenuA(popup_, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenuA(popup_, MF_STRING, 174, "&Ende"));
    ASSERT_TRUE(AppendMenuA(bar_, MF_POPUP, reinterpret_cast<UINT_PTR>(popup_), "&Datei"));
    ASSERT_TRUE(AppendMenuA(bar_, MF_STRING | MF_RIGHTJUSTIFY, 175, "&?"));
    ASSERT_TRUE(SetMenu(window_, bar_));
  }

  std::vector<WPARAM> commands() {
    screen().whenIdle([] { PostQuitMessage(0); });
    runMessageLoop();
    std::vector<WPARAM> ids;
    for (const TracedMessage& m : messagesFor(window_)) {
      if (m.message == WM_COMMAND) {
        EXPECT_EQ(m.lParam, 0);
        ids.push_back(m.wParam);
      }
    }
    return ids;
  }

  HWND window_ = nullptr;
  HMENU bar_ = nullptr;
  HMENU popup_ = nullptr;
};

TEST_F(MenuTest, ChoosingAnItemPostsItsIdentifier) {
  ASSERT_EQ(EnableMenuItem(bar_, 174, MF_GRAYED), static_cast<BOOL>(MF_ENABLED));
  screen().chooseMenu({"&OK"});
  screen().chooseMenu({"&Datei", "&Neu"});
  screen().chooseMenu({"&Datei", "&Ende"});  // greyed: nothing
  screen().chooseMenu({"&Datei"});           // a pop-up opens, it sends nothing
  screen().key('O', Modifiers{false, false, true});
  EXPECT_EQ(commands(), (std::vector<WPARAM>{171, 173, 171}));
  EXPECT_EQ(EnableMenuItem(bar_, 999, MF_GRAYED), -1);
}

TEST_F(MenuTest, ARightJustifiedItemSitsAtTheRightEndAndAClickOnItChoosesIt) {
  const std::vector<RECT> items = menuBarItemRects(window_);
  ASSERT_EQ(items.size(), 3u);
  RECT outer{};
  GetWindowRect(window_, &outer);
  EXPECT_EQ(items[0].left, outer.left + headless::FixedFrame);
  EXPECT_EQ(items[1].left, items[0].right);
  EXPECT_EQ(items[2].right, outer.right - headless::FixedFrame);
  EXPECT_EQ(items[0].top, outer.top + headless::FixedFrame + headless::CaptionHeight);
  const POINT help{items[2].left + 2, items[2].top + 2};
  screen().click(Target::point(help));
  EXPECT_EQ(commands(), std::vector<WPARAM>{175});
}

TEST_F(MenuTest, DeletingByCommandSearchesSubmenusAndAPopUpGoesWithItsItem) {
  EXPECT_TRUE(DeleteMenu(bar_, 173, MF_BYCOMMAND));
  EXPECT_FALSE(DeleteMenu(bar_, 173, MF_BYCOMMAND));
  EXPECT_TRUE(
      DeleteMenu(bar_, static_cast<UINT>(reinterpret_cast<UINT_PTR>(popup_)), MF_BYCOMMAND));
  EXPECT_EQ(findMenu(popup_), nullptr);
  ASSERT_TRUE(InsertMenuA(bar_, 99, MF_BYPOSITION | MF_STRING, 176, "&Zeige"));
  EXPECT_EQ(findMenu(bar_)->items.back().caption, "&Zeige");
}

TEST_F(MenuTest, DestroyingTheMenuOfALiveWindowTakesItOffTheWindow) {
  RECT before{};
  GetClientRect(window_, &before);
  trace_.clear();
  ASSERT_TRUE(DestroyMenu(bar_));
  EXPECT_EQ(GetMenu(window_), nullptr);
  EXPECT_FALSE(DestroyMenu(bar_));
  EXPECT_EQ(findMenu(popup_), nullptr);
  RECT after{};
  GetClientRect(window_, &after);
  EXPECT_EQ(after.bottom, before.bottom);
  EXPECT_TRUE(numbersFor(window_, {WM_SIZE}).empty());
  screen().chooseMenu({"&OK"});
  EXPECT_TRUE(commands().empty());
  EXPECT_TRUE(DestroyWindow(window_));
}

}  // namespace
