#include "window_fixture.h"

#include "win32/error.h"
#include "win32/keys.h"

namespace {

using Messages = WindowTest;

TEST_F(Messages, PostedMessagesComeInOrderBeforeInputAndPainting) {
  HWND window = topLevel("Haupt", WS_OVERLAPPED | WS_VISIBLE);
  screen().key('A');
  for (UINT number = WM_USER + 1; number <= WM_USER + 3; ++number) {
    ASSERT_TRUE(PostMessageA(window, number, number, 0));
  }
  ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 9, 0, 0));
  std::vector<UINT> order;
  MSG message{};
  for (int i = 0; i < 6 && GetMessageA(&message, nullptr, 0, 0) > 0; ++i) {
    order.push_back(message.message);
    DispatchMessageA(&message);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_USER + 9, WM_PAINT,
                                      WM_KEYDOWN}));
}

TEST_F(Messages, QuitComesAfterThePostedMessages) {
  HWND window = topLevel();
  PostMessageA(window, WM_USER, 0, 0);
  PostQuitMessage(3);
  MSG message{};
  ASSERT_EQ(GetMessageA(&message, nullptr, 0, 0), TRUE);
  EXPECT_EQ(message.message, WM_USER);
  EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), FALSE);
  EXPECT_EQ(message.message, WM_QUIT);
  EXPECT_EQ(message.wParam, 3u);
}

TEST_F(Messages, SendIsADirectCallAndNests) {
  HWND window = topLevel();
  react(WM_USER, [](HWND self, WPARAM wParam, LPARAM) -> LRESULT {
    return wParam == 0 ? 1 : 1 + SendMessageA(self, WM_USER, wParam - 1, 0);
  });
  EXPECT_EQ(SendMessageA(window, WM_USER, 4, 0), 5);
}

TEST_F(Messages, DefaultProcessingOfACloseDestroysTheWindow) {
  HWND window = topLevel();
  EXPECT_EQ(DefWindowProcA(window, WM_CLOSE, 0, 0x4545), 0);
  EXPECT_FALSE(IsWindow(window));

  HWND second = topLevel();
  EXPECT_EQ(SendMessageA(second, WM_SYSCOMMAND, SC_CLOSE, 0), 0);
  EXPECT_EQ(numbersFor(second, {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}),
            (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
  EXPECT_FALSE(IsWindow(second));
}

TEST_F(Messages, AMessageLoopWithNoInputLeftEndsAsIfTheUserClosedTheWindow) {
  HWND window = topLevel("Haupt", WS_OVERLAPPED | WS_SYSMENU | WS_VISIBLE);
  react(WM_DESTROY, [](HWND, WPARAM, LPARAM) -> LRESULT {
    PostQuitMessage(0);
    return 0;
  });
  runMessageLoop();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(screen().exhaustions().empty());
}

TEST_F(Messages, AWindowThatRefusesToCloseEndsTheLoopWithAReportInsteadOfHanging) {
  HWND window = topLevel("Haupt", WS_OVERLAPPED | WS_SYSMENU | WS_VISIBLE);
  react(WM_CLOSE, [](HWND, WPARAM, LPARAM) -> LRESULT { return 0; });
  runMessageLoop();
  EXPECT_TRUE(IsWindow(window));
  ASSERT_EQ(screen().exhaustions().size(), 1u);
  EXPECT_EQ(numbersFor(window, {WM_CLOSE}).size(), 1u);
}

TEST_F(Messages, TheCloseBoxAndAltF4AskForAClose) {
  for (bool byKey : {false, true}) {
    HWND window = topLevel("Haupt", WS_OVERLAPPED | WS_SYSMENU | WS_VISIBLE);
    react(WM_CLOSE, [](HWND, WPARAM, LPARAM) -> LRESULT { return 0; });
    if (byKey) {
      screen().key(VK_F4, Modifiers{false, false, true});
    } else {
      screen().closeBox();
    }
    std::size_t closes = 0;
    screen().whenIdle([&] {
      closes = numbersFor(window, {WM_CLOSE}).size();
      PostQuitMessage(0);
    });
    runMessageLoop();
    EXPECT_EQ(closes, 1u) << byKey;
    DestroyWindow(window);
  }
}

TEST_F(Messages, DispatchingAPaintLeavesTheWindowPaintedWhateverTheProcedureDoes) {
  HWND window = topLevel("Haupt", WS_OVERLAPPED | WS_VISIBLE);
  react(WM_PAINT, [](HWND, WPARAM, LPARAM) -> LRESULT { return 0; });
  MSG message{};
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_PAINT);
  EXPECT_EQ(message.hwnd, window);
  DispatchMessageA(&message);
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Messages, KeysReachTheFocusAndTranslateIntoCharacters) {
  HWND window = topLevel("Haupt", WS_OVERLAPPED | WS_VISIBLE);
  HWND box = child(window, TracedClass, "", 10, RECT{0, 0, 50, 20});
  SetFocus(box);
  screen().key('A', Modifiers{true, false, false});
  screen().key(VK_F1);
  screen().whenIdle([] { PostQuitMessage(0); });
  runMessageLoop();
  const std::vector<TracedMessage> traced = messagesFor(box);
  std::vector<WPARAM> characters;
  for (const TracedMessage& m : traced) {
    if (m.message == WM_CHAR) characters.push_back(m.wParam);
  }
  EXPECT_EQ(characters, std::vector<WPARAM>{'A'});
  EXPECT_EQ(numbersFor(box, {WM_KEYDOWN}).size(), 3u);  // Shift, A, F1
}

}  // namespace
