#include "window_fixture.h"

#include "win32/commctrl.h"
#include "win32/controls.h"
#include "win32/gdi.h"
#include "win32/keys.h"

namespace {

// Every WM_COMMAND the parent got, and whether anything it got lay in 0x401..0x7FFF.
struct Commands {
  std::vector<WPARAM> wParams;
  bool privateMessages = false;
};

Commands commandsOf(const std::vector<TracedMessage>& traced) {
  Commands commands;
  for (const TracedMessage& m : traced) {
    if (m.message == WM_COMMAND) commands.wParams.push_back(m.wParam);
    if (m.message > WM_USER && m.message <= 0x7FFF) commands.privateMessages = true;
  }
  return commands;
}

class ButtonTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    parent_ = topLevel("Haupt", WS_OVERLAPPED | WS_SYSMENU | WS_VISIBLE);
    button_ = child(parent_, "BUTTON", "Maschinenkennung auslesen", 12, RECT{8, 65, 168, 87},
                    WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    text_ = child(parent_, "STATIC", "Kopiert", 10, RECT{8, 13, 424, 35},
                  WS_CHILD | WS_VISIBLE | SS_CENTERIMAGE);
  }

  // Runs the script, then ends the loop while the window is still open.
  Commands run() {
    screen().whenIdle([] { PostQuitMessage(0); });
    runMessageLoop();
    return commandsOf(messagesFor(parent_));
  }

  HWND parent_ = nullptr;
  HWND button_ = nullptr;
  HWND text_ = nullptr;
};

TEST_F(ButtonTest, AClickSendsItsIdentifierToTheParentAndNothingElse) {
  screen().click(Target::window(button_));
  const Commands commands = run();
  EXPECT_EQ(commands.wParams, std::vector<WPARAM>{MAKEWPARAM(12, BN_CLICKED)});
  EXPECT_FALSE(commands.privateMessages);
  EXPECT_EQ(GetFocus(), button_);
  const std::vector<TracedMessage> traced = messagesFor(parent_);
  auto command = std::find_if(traced.begin(), traced.end(),
                              [](const TracedMessage& m) { return m.message == WM_COMMAND; });
  EXPECT_EQ(command->lParam, reinterpret_cast<LPARAM>(button_));
  // The parent hears of the press first, at the point in its own client coordinates.
  auto press = std::find_if(traced.begin(), traced.end(), [](const TracedMessage& m) {
    return m.message == WM_PARENTNOTIFY && LOWORD(m.wParam) == WM_LBUTTONDOWN;
  });
  ASSERT_NE(press, traced.end());
  EXPECT_LT(press, command);
  EXPECT_EQ(GET_X_LPARAM(press->lParam), (8 + 168) / 2);
  EXPECT_EQ(GET_Y_LPARAM(press->lParam), (65 + 87) / 2);
}

TEST_F(ButtonTest, PressesThatCountAndPressesThatDoNot) {
  const struct {
    const char* what;
    std::function<void(HeadlessDisplay&, HWND)> input;
    std::size_t clicks;
  } cases[] = {
      {"down inside, up outside",
       [](HeadlessDisplay& s, HWND b) {
         s.press(Target::window(b));
         s.release(Target::window(b, POINT{-40, -40}));
       },
       0},
      {"double click", [](HeadlessDisplay& s, HWND b) { s.doubleClick(Target::window(b)); }, 2},
      {"right click", [](HeadlessDisplay& s, HWND b) { s.click(Target::window(b), Mouse::Right); },
       0},
      {"Space", [](HeadlessDisplay& s, HWND) { s.key(VK_SPACE, {}, ' '); }, 1},
      {"held Space",
       [](HeadlessDisplay& s, HWND) {
         s.keyDown(VK_SPACE, ' ');
         s.keyDown(VK_SPACE, ' ');
         s.keyDown(VK_SPACE, ' ');
         s.keyUp(VK_SPACE);
       },
       1},
      {"Enter", [](HeadlessDisplay& s, HWND) { s.key(VK_RETURN, {}, '\r'); }, 0},
  };
  for (const auto& c : cases) {
    trace_.clear();
    SetFocus(button_);
    c.input(screen(), button_);
    const Commands commands = run();
    EXPECT_EQ(commands.wParams.size(), c.clicks) << c.what;
    for (WPARAM wParam : commands.wParams) EXPECT_EQ(wParam, MAKEWPARAM(12, BN_CLICKED)) << c.what;
    EXPECT_FALSE(commands.privateMessages) << c.what;
  }
}

TEST_F(ButtonTest, ADisabledButtonGetsNoClick) {
  EnableWindow(button_, FALSE);
  screen().click(Target::window(button_));
  EXPECT_TRUE(run().wParams.empty());
}

TEST_F(ButtonTest, ATextIsTransparentToTheMouseAndAsksItsParentForColours) {
  screen().click(Target::window(text_, POINT{5, 5}));
  const Commands commands = run();
  EXPECT_TRUE(commands.wParams.empty());
  const std::vector<UINT> downs = numbersFor(parent_, {WM_LBUTTONDOWN, WM_CTLCOLORSTATIC});
  EXPECT_NE(std::find(downs.begin(), downs.end(), WM_LBUTTONDOWN), downs.end());
  EXPECT_NE(std::find(downs.begin(), downs.end(), WM_CTLCOLORSTATIC), downs.end());
  EXPECT_NE(GetFocus(), text_);
}

class StatusBarTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    const INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_DATE_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&init));
    parent_ = topLevel("Haupt", WS_OVERLAPPED | WS_SYSMENU | WS_VISIBLE);
    bar_ = child(parent_, STATUSCLASSNAMEA, "", 13, RECT{8, 91, 8, 91},
                 WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER | SBARS_TOOLTIPS);
    ASSERT_NE(bar_, nullptr);
  }

  RECT barRect() const {
    RECT rect{};
    GetWindowRect(bar_, &rect);
    ScreenToClient(parent_, reinterpret_cast<POINT*>(&rect.left));
    ScreenToClient(parent_, reinterpret_cast<POINT*>(&rect.right));
    return rect;
  }

  void setParts(std::vector<int> edges) {
    ASSERT_TRUE(
        SendMessageA(bar_, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data())));
  }

  HWND parent_ = nullptr;
  HWND bar_ = nullptr;
};

TEST_F(StatusBarTest, SitsAtTheBottomOfItsParentWhateverItWasCreatedWith) {
  RECT client{};
  GetClientRect(parent_, &client);
  const int height = 13 + headless::StatusBarExtra;
  RECT rect = barRect();
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, client.bottom - height);
  EXPECT_EQ(rect.right, client.right);
  EXPECT_EQ(rect.bottom, client.bottom);

  MoveWindow(parent_, 100, 100, 300, 200, TRUE);
  EXPECT_EQ(barRect().right, client.right) << "the bar follows only its own WM_SIZE";
  SendMessageA(bar_, WM_SIZE, 0, 0);
  GetClientRect(parent_, &client);
  rect = barRect();
  EXPECT_EQ(rect.right, client.right);
  EXPECT_EQ(rect.top, client.bottom - height);
}

TEST_F(StatusBarTest, PartsAreLaidOutAsAskedAndCutToTheBar) {
  // A window 200 wide: r = 69, parts of 19, 34, 34 and 100 pixels.
  MoveWindow(parent_, 100, 100, 200, 150, TRUE);
  SendMessageA(bar_, WM_SIZE, 0, 0);
  setParts({19, 53, 87, 187});
  RECT client{};
  GetClientRect(bar_, &client);
  const struct {
    int part;
    LONG left, right;
  } cases[] = {{0, 0, 19}, {1, 21, 53}, {2, 55, 87}, {3, 89, std::min<LONG>(187, client.right)}};
  for (const auto& c : cases) {
    RECT part{};
    ASSERT_TRUE(SendMessageA(bar_, SB_GETRECT, c.part, reinterpret_cast<LPARAM>(&part)));
    EXPECT_EQ(part.left, c.left) << c.part;
    EXPECT_EQ(part.right, c.right) << c.part;
  }
  EXPECT_FALSE(SendMessageA(bar_, SB_SETTEXTA, 4, reinterpret_cast<LPARAM>("x")));
  EXPECT_TRUE(SendMessageA(bar_, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>("Z&K")));
}

TEST_F(StatusBarTest, AnOwnerDrawnPartIsDrawnByTheParentAndTheCopyStaysOnTheBitmap) {
  addBitmapResource("DIALOGSTATUSZK", 95, 17, 32);
  const HINSTANCE instance = reinterpret_cast<HINSTANCE>(0x400000);
  MoveWindow(parent_, 100, 100, 600, 300, TRUE);
  SendMessageA(bar_, WM_SIZE, 0, 0);
  setParts({19, 200, 381, 481});
  ASSERT_TRUE(SendMessageA(bar_, SB_SETTEXTA, 3 | SBT_OWNERDRAW, 77));
  DRAWITEMSTRUCT seen{};
  WPARAM seenId = 0;
  react(WM_DRAWITEM, [&](HWND, WPARAM wParam, LPARAM lParam) -> LRESULT {
    seenId = wParam;
    seen = *reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    HBITMAP bitmap = LoadBitmapA(instance, "dialogstatuszk");
    HDC memory = CreateCompatibleDC(seen.hDC);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const RECT& r = seen.rcItem;
    BitBlt(seen.hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    return TRUE;
  });
  screen().clearDrawing();
  UpdateWindow(bar_);
  EXPECT_EQ(seenId, 13u);
  EXPECT_EQ(seen.CtlID, 13u);
  EXPECT_EQ(seen.itemID, 3u);
  EXPECT_EQ(seen.hwndItem, bar_);
  EXPECT_EQ(seen.itemData, 77u);
  EXPECT_EQ(seen.rcItem.left, 384);
  EXPECT_EQ(seen.rcItem.top, 3);
  EXPECT_EQ(seen.rcItem.right, 480);
  EXPECT_EQ(seen.rcItem.bottom, 21);
  std::vector<DrawCall> blits;
  std::vector<UINT> drawnItems;
  for (const DrawCall& call : screen().drawing()) {
    if (call.kind == DrawCall::Kind::Blit) blits.push_back(call);
    if (call.kind == DrawCall::Kind::DrawItem) drawnItems.push_back(call.item);
  }
  EXPECT_EQ(drawnItems, std::vector<UINT>{3});
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0].what, "DIALOGSTATUSZK");
  EXPECT_EQ(blits[0].window, bar_);
  EXPECT_EQ(blits[0].rect.left, 384);
  EXPECT_EQ(blits[0].rect.right - blits[0].rect.left, 95);
  EXPECT_EQ(blits[0].rect.bottom - blits[0].rect.top, 17);
}

WNDPROC barProcedure = nullptr;
std::vector<UINT> barMessages;

LRESULT barSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  barMessages.push_back(message);
  return CallWindowProcA(barProcedure, window, message, wParam, lParam);
}

TEST_F(StatusBarTest, ClicksReachTheParentAsNotificationsWithThePart) {
  barMessages.clear();
  barProcedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(bar_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&barSubclass)));
  setParts({19, 53, 87, 187});
  std::vector<NMMOUSE> notices;
  react(WM_NOTIFY, [&](HWND, WPARAM, LPARAM lParam) -> LRESULT {
    notices.push_back(*reinterpret_cast<NMMOUSE*>(lParam));
    return 0;
  });
  screen().click(Target::statusPart(1));
  screen().doubleClick(Target::statusPart(3));
  screen().click(Target::statusPart(0), Mouse::Right);
  screen().click(Target::window(bar_, POINT{300, 5}));
  screen().whenIdle([] { PostQuitMessage(0); });
  runMessageLoop();
  const struct {
    UINT code;
    ULONG_PTR part;
  } expected[] = {{NM_CLICK, 1}, {NM_CLICK, 3},  {NM_DBLCLK, 3},
                  {NM_CLICK, 3}, {NM_RCLICK, 0}, {NM_CLICK, 0xFFFFFFFF}};
  ASSERT_EQ(notices.size(), std::size(expected));
  for (std::size_t i = 0; i < notices.size(); ++i) {
    EXPECT_EQ(notices[i].hdr.code, expected[i].code) << i;
    EXPECT_EQ(notices[i].dwItemSpec, expected[i].part) << i;
    EXPECT_EQ(notices[i].hdr.hwndFrom, bar_);
    EXPECT_EQ(notices[i].hdr.idFrom, 13u);
  }
  EXPECT_NE(std::find(barMessages.begin(), barMessages.end(), WM_LBUTTONDBLCLK), barMessages.end());
  EXPECT_TRUE(screen().exhaustions().empty());
}

}  // namespace
