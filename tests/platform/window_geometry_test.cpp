#include "window_fixture.h"

#include "layer/headlessfonts.h"
#include "win32/gdi.h"
#include "win32/menu.h"

namespace {

using Geometry = WindowTest;

// The client area of an overlapped window lies inside the caption and the fixed frame.
TEST_F(Geometry, WindowAndClientRectanglesFollowTheFrameModel) {
  HWND window = topLevel();
  RECT outer{};
  RECT client{};
  ASSERT_TRUE(GetWindowRect(window, &outer));
  ASSERT_TRUE(GetClientRect(window, &client));
  EXPECT_EQ(outer.left, 100);
  EXPECT_EQ(outer.bottom, 400);
  EXPECT_EQ(client.right, 400 - 2 * headless::FixedFrame);
  EXPECT_EQ(client.bottom, 300 - 2 * headless::FixedFrame - headless::CaptionHeight);
  HWND inner = child(window, "STATIC", "t", 10, RECT{7, 14, 71, 37});
  RECT innerRect{};
  GetWindowRect(inner, &innerRect);
  EXPECT_EQ(innerRect.left, 100 + headless::FixedFrame + 7);
  EXPECT_EQ(innerRect.top, 100 + headless::FixedFrame + headless::CaptionHeight + 14);
  EXPECT_EQ(innerRect.right - innerRect.left, 64);
}

TEST_F(Geometry, MoveWindowReportsTheNewClientAreaBeforeItReturns) {
  HWND window = topLevel();
  trace_.clear();
  ASSERT_TRUE(MoveWindow(window, 720, 444, 494, 171, TRUE));
  ASSERT_EQ(numbersFor(window), (std::vector<UINT>{WM_MOVE, WM_SIZE}));
  const TracedMessage size = messagesFor(window)[1];
  EXPECT_EQ(LOWORD(size.lParam), 494 - 2 * headless::FixedFrame);
  EXPECT_EQ(HIWORD(size.lParam), 171 - 2 * headless::FixedFrame - headless::CaptionHeight);
  const TracedMessage move = messagesFor(window)[0];
  EXPECT_EQ(LOWORD(move.lParam), 720 + headless::FixedFrame);
}

TEST_F(Geometry, AMenuBarTakesItsHeightFromTheClientAreaAndMovesTheChildrenDown) {
  HWND window = topLevel();
  HWND inner = child(window, "STATIC", "t", 10, RECT{0, 0, 10, 10});
  RECT before{};
  RECT childBefore{};
  GetClientRect(window, &before);
  GetWindowRect(inner, &childBefore);
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_STRING, 171, "&OK");
  trace_.clear();
  ASSERT_TRUE(SetMenu(window, bar));
  ASSERT_EQ(numbersFor(window, {WM_SIZE}).size(), 1u);
  RECT after{};
  RECT outer{};
  RECT childAfter{};
  GetClientRect(window, &after);
  GetWindowRect(window, &outer);
  GetWindowRect(inner, &childAfter);
  EXPECT_EQ(after.bottom, before.bottom - headless::MenuBarHeight);
  EXPECT_EQ(HIWORD(messagesFor(window).back().lParam), after.bottom);
  EXPECT_EQ(outer.bottom - outer.top, 300);
  EXPECT_EQ(childAfter.top, childBefore.top + headless::MenuBarHeight);
}

TEST_F(Geometry, ChildWindowFromPointFindsTheTopmostChild) {
  HWND window = topLevel();
  HWND lower = child(window, "STATIC", "unten", 10, RECT{0, 0, 100, 50});
  HWND upper = child(window, "BUTTON", "oben", 11, RECT{50, 0, 150, 50});
  HWND hidden = child(window, "STATIC", "versteckt", 12, RECT{200, 0, 250, 50}, WS_CHILD);
  BringWindowToTop(upper);
  const struct {
    POINT point;
    UINT flags;
    HWND expected;
  } cases[] = {
      {{10, 10}, CWP_SKIPINVISIBLE, lower},    {{60, 10}, CWP_SKIPINVISIBLE, upper},
      {{210, 10}, CWP_SKIPINVISIBLE, window},  {{210, 10}, CWP_ALL, hidden},
      {{300, 100}, CWP_SKIPINVISIBLE, window}, {{-1, 10}, CWP_ALL, nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChildWindowFromPointEx(window, c.point, c.flags), c.expected)
        << c.point.x << "," << c.point.y;
  }
}

TEST_F(Geometry, ScreenAndTextMetricsFollowTheDocumentedModel) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  screen().setScreenSize(1024, 768);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  EXPECT_EQ(GetDialogBaseUnits(), MAKELONG(8, 16));
  HDC screenDc = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screenDc, LOGPIXELSY), 96);
  const int height = -(8 * GetDeviceCaps(screenDc, LOGPIXELSY) + 36) / 72;
  HFONT arial =
      CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, OUT_TT_ONLY_PRECIS, 0, 0, 0x22, "");
  HFONT even = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, HeadlessEvenFace);
  struct Expected {
    HFONT font;
    LONG height, external, average, maximum, letters;
  };
  for (const Expected& e : {Expected{arial, 13, 0, 5, 11, 334}, Expected{even, 13, 0, 5, 6, 260},
                            Expected{nullptr, 16, 0, 6, 14, 426}}) {
    HGDIOBJ previous = e.font != nullptr ? SelectObject(screenDc, e.font) : nullptr;
    TEXTMETRICA metrics{};
    SIZE extent{};
    ASSERT_TRUE(GetTextMetricsA(screenDc, &metrics));
    ASSERT_TRUE(GetTextExtentPoint32A(
        screenDc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &extent));
    EXPECT_EQ(metrics.tmHeight, e.height);
    EXPECT_EQ(metrics.tmExternalLeading, e.external);
    EXPECT_EQ(metrics.tmAveCharWidth, e.average);
    EXPECT_EQ(metrics.tmMaxCharWidth, e.maximum);
    EXPECT_EQ(extent.cx, e.letters);
    if (previous != nullptr) SelectObject(screenDc, previous);
  }
  ReleaseDC(nullptr, screenDc);
  DeleteObject(arial);
  DeleteObject(even);
}

}  // namespace
