// The pointer and the keyboard as the layer interprets them: which window is on top, what
// lights up under the pointer, how a held button looks, and the menu bar worked by keys.
#include "dialog_fixture.h"
#include "layer/drawcall.h"
#include "layer/menumode.h"
#include "layer/menutable.h"
#include "layer/windowmsgbox.h"
#include "layer/windowfocus.h"
#include "layer/windowtable.h"
#include "win32/controls.h"
#include "win32/keys.h"
#include "win32/menu.h"
#include "win32/msgbox.h"

namespace {

// The states of the face the button drew last; ~0 when it drew none.
UINT lastFace(const HeadlessDisplay& screen, HWND button) {
  const std::vector<DrawCall>& drawn = screen.drawing();
  for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
    if (it->kind == DrawCall::Kind::Face && it->window == button) return it->item;
  }
  return ~0u;
}

TEST_F(WindowTest, ZOrderNewWindowsAndActivatedOnesAreInFront) {
  const HWND first = topLevel("Erstes", WS_OVERLAPPED | WS_VISIBLE);
  const HWND second = topLevel("Zweites", WS_OVERLAPPED | WS_VISIBLE);
  EXPECT_EQ(topLevelWindows(), (std::vector<HWND>{second, first}));
  const HWND owned = CreateWindowExA(0, TracedClass, "Box", WS_POPUP | WS_VISIBLE, 150, 150, 50, 50,
                                     first, nullptr, nullptr, nullptr);
  EXPECT_EQ(topLevelWindows().front(), owned);
  BringWindowToTop(second);
  EXPECT_EQ(topLevelWindows().front(), second);
  // Activating the owner keeps what it owns above it.
  BringWindowToTop(first);
  EXPECT_EQ(topLevelWindows(), (std::vector<HWND>{owned, first, second}));
  // The frontmost window is the one the mouse finds where they overlap.
  screen().click(Target::point(POINT{300, 300}));
  screen().whenIdle([] { PostQuitMessage(0); });
  trace_.clear();
  runMessageLoop();
  EXPECT_FALSE(numbersFor(first, {WM_LBUTTONDOWN}).empty());
  EXPECT_TRUE(numbersFor(second, {WM_LBUTTONDOWN}).empty());
}

class ButtonPointerTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    parent_ = topLevel("Haupt", WS_OVERLAPPED | WS_SYSMENU | WS_VISIBLE);
    button_ = child(parent_, "BUTTON", "Los", 12, RECT{8, 65, 168, 87},
                    WS_CHILD | WS_VISIBLE | WS_TABSTOP);
  }

  // Records the button's face each time the program is idle at this point of the script.
  void noteFace() {
    screen().whenIdle([this] { faces_.push_back(lastFace(screen(), button_)); });
  }

  std::size_t clicks() {
    screen().whenIdle([] { PostQuitMessage(0); });
    runMessageLoop();
    std::size_t count = 0;
    for (const TracedMessage& m : messagesFor(parent_)) {
      if (m.message == WM_COMMAND && m.wParam == MAKEWPARAM(12, BN_CLICKED)) ++count;
    }
    return count;
  }

  Target inside() const { return Target::window(button_); }
  Target outside() const { return Target::window(button_, POINT{-5, 10}); }

  HWND parent_ = nullptr;
  HWND button_ = nullptr;
  std::vector<UINT> faces_;
};

TEST_F(ButtonPointerTest, HoverLightsTheFaceUntilThePointerGoes) {
  const struct {
    const char* what;
    std::function<void(HeadlessDisplay&, HWND)> away;
  } cases[] = {
      {"onto the parent",
       [](HeadlessDisplay& s, HWND b) {
         s.move(Target::window(b, {-5, 0}));
       }},
      {"off the program", [](HeadlessDisplay& s, HWND) { s.leave(); }},
      {"onto the caption",
       [](HeadlessDisplay& s, HWND) {
         s.move(Target::point({200, 105}));
       }},
  };
  for (const auto& c : cases) {
    faces_.clear();
    screen().move(inside());
    noteFace();
    c.away(screen(), button_);
    noteFace();
    EXPECT_EQ(clicks(), 0u) << c.what;
    ASSERT_EQ(faces_.size(), 2u) << c.what;
    EXPECT_NE(faces_[0] & face::Hot, 0u) << c.what;
    EXPECT_EQ(faces_[1] & face::Hot, 0u) << c.what;
  }
}

TEST_F(ButtonPointerTest, AHeldButtonLooksPressedOnlyWithThePointerOverIt) {
  const struct {
    const char* what;
    bool releaseInside;
    std::size_t clicks;
  } cases[] = {{"back in, released inside", true, 1}, {"released outside", false, 0}};
  for (const auto& c : cases) {
    faces_.clear();
    trace_.clear();
    screen().move(inside());
    screen().press(inside());
    noteFace();
    screen().move(outside());
    noteFace();
    if (c.releaseInside) {
      screen().move(inside());
      noteFace();
      screen().release(inside());
    } else {
      screen().release(outside());
    }
    noteFace();
    EXPECT_EQ(clicks(), c.clicks) << c.what;
    std::vector<bool> pressed;
    for (UINT states : faces_) pressed.push_back((states & face::Pressed) != 0);
    const std::vector<bool> expected = c.releaseInside ? std::vector<bool>{true, false, true, false}
                                                       : std::vector<bool>{true, false, false};
    EXPECT_EQ(pressed, expected) << c.what;
  }
}

TEST_F(ButtonPointerTest, ADisabledButtonNeverLightsUp) {
  EnableWindow(button_, FALSE);
  screen().move(inside());
  noteFace();
  EXPECT_EQ(clicks(), 0u);
  ASSERT_EQ(faces_.size(), 1u);
  EXPECT_EQ(faces_[0] & face::Hot, 0u);
}

class MenuKeyboardTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    window_ = topLevel("Haupt", WS_OVERLAPPED | WS_SYSMENU | WS_VISIBLE);
    HMENU bar = CreateMenu();
    HMENU popup = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(popup, MF_STRING, 173, "&Neu"));
    ASSERT_TRUE(AppendMenuA(bar, MF_STRING, 171, "&OK"));
    ASSERT_TRUE(AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "&Datei"));
    ASSERT_TRUE(AppendMenuA(bar, MF_STRING | MF_RIGHTJUSTIFY, 175, "&?"));
    ASSERT_TRUE(SetMenu(window_, bar));
  }

  void run() {
    screen().whenIdle([] { PostQuitMessage(0); });
    runMessageLoop();
  }

  std::vector<WPARAM> seen(std::vector<UINT> messages) {
    std::vector<WPARAM> found;
    for (const TracedMessage& m : messagesFor(window_)) {
      if (std::find(messages.begin(), messages.end(), m.message) != messages.end()) {
        found.push_back(m.message == WM_COMMAND ? LOWORD(m.wParam) : m.wParam);
      }
    }
    return found;
  }

  // The bar items as last drawn: (states, mnemonic) per item.
  std::vector<std::pair<UINT, int>> barItems() {
    std::vector<std::pair<UINT, int>> items;
    const std::vector<DrawCall>& drawn = screen().drawing();
    auto bar = std::find_if(drawn.rbegin(), drawn.rend(), [this](const DrawCall& call) {
      return call.kind == DrawCall::Kind::MenuBar && call.window == window_;
    });
    for (auto it = bar.base(); bar != drawn.rend() && it != drawn.end(); ++it) {
      if (it->kind == DrawCall::Kind::MenuItem && it->window == window_) {
        items.emplace_back(it->item, it->mnemonic);
      }
    }
    return items;
  }

  HWND window_ = nullptr;
};

TEST_F(MenuKeyboardTest, KeysWorkTheBarAndOnlyTheRestReachTheWindow) {
  const auto alt = [](HeadlessDisplay& s) {
    s.keyDown(VK_MENU);
    s.keyUp(VK_MENU);
  };
  const auto press = [](UINT key, char character = 0) {
    return [key, character](HeadlessDisplay& s) { s.key(key, {}, character); };
  };
  const struct {
    const char* what;
    std::vector<std::function<void(HeadlessDisplay&)>> keys;
    std::vector<WPARAM> commands;
    std::vector<WPARAM> keysSeen;  // WM_KEYDOWN and WM_SYSKEYDOWN at the window
  } cases[] = {
      {"F10 Enter", {press(VK_F10), press(VK_RETURN)}, {171}, {}},
      {"F10 Right Right Enter",
       {press(VK_F10), press(VK_RIGHT), press(VK_RIGHT), press(VK_RETURN)},
       {175},
       {}},
      {"F10 Left Down", {press(VK_F10), press(VK_LEFT), press(VK_DOWN)}, {175}, {}},
      {"F10 on a pop-up, Enter", {press(VK_F10), press(VK_RIGHT), press(VK_RETURN)}, {}, {}},
      {"F10 mnemonic", {press(VK_F10), press('O', 'o')}, {171}, {}},
      {"Alt alone, Enter", {alt, press(VK_RETURN)}, {171}, {VK_MENU}},
      {"F10 Escape Enter", {press(VK_F10), press(VK_ESCAPE), press(VK_RETURN)}, {}, {VK_RETURN}},
      {"F10 F10 Enter", {press(VK_F10), press(VK_F10), press(VK_RETURN)}, {}, {VK_RETURN}},
      {"Alt alone twice, Enter", {alt, alt, press(VK_RETURN)}, {}, {VK_MENU, VK_RETURN}},
  };
  for (const auto& c : cases) {
    trace_.clear();
    for (const auto& key : c.keys) key(screen());
    run();
    EXPECT_EQ(seen({WM_COMMAND}), c.commands) << c.what;
    EXPECT_EQ(seen({WM_KEYDOWN, WM_SYSKEYDOWN}), c.keysSeen) << c.what;
  }
}

// A bar worked by the keyboard is left when its window stops being active (the user went to
// another window) or is hidden: coming back, Enter reaches the window, not the bar.
TEST_F(MenuKeyboardTest, TheBarLetsGoWhenItsWindowIsLeft) {
  const HWND other = topLevel("Andere", WS_OVERLAPPED | WS_VISIBLE);
  const struct {
    const char* what;
    std::function<void()> leave;
  } cases[] = {
      {"another window active", [&] { activateWindow(other, WA_CLICKACTIVE); }},
      {"hidden and shown", [&] { ShowWindow(window_, SW_HIDE); }},
  };
  for (const auto& c : cases) {
    trace_.clear();
    screen().key(VK_F10);
    screen().whenIdle([&] {
      c.leave();
      ShowWindow(window_, SW_SHOW);
      activateWindow(window_, WA_ACTIVE);
    });
    screen().key(VK_RETURN);
    run();
    EXPECT_EQ(menuModeWindow(), nullptr) << c.what;
    EXPECT_EQ(seen({WM_COMMAND}), std::vector<WPARAM>{}) << c.what;
    EXPECT_EQ(seen({WM_KEYDOWN}), std::vector<WPARAM>{VK_RETURN}) << c.what;
  }
}

TEST_F(MenuKeyboardTest, TheBarShowsTheSelectionMnemonicsAndHover) {
  using Items = std::vector<std::pair<UINT, int>>;
  std::vector<Items> shown;
  const auto note = [&] { screen().whenIdle([&] { shown.push_back(barItems()); }); };
  screen().key(VK_F10);
  note();
  screen().key(VK_RIGHT);
  note();
  screen().key(VK_ESCAPE);
  note();
  const std::vector<RECT> items = menuBarItemRects(window_);
  ASSERT_EQ(items.size(), 3u);
  screen().move(Target::point({items[2].left + 2, items[2].top + 2}));
  note();
  screen().move(Target::window(window_, {10, 10}));
  note();
  run();
  constexpr UINT Selected = menuitem::Selected;
  constexpr UINT Hot = menuitem::Hot;
  EXPECT_EQ(shown, (std::vector<Items>{
                       {{Selected, 0}, {0, 0}, {0, 0}},
                       {{0, 0}, {Selected, 0}, {0, 0}},
                       {{0, -1}, {0, -1}, {0, -1}},
                       {{0, -1}, {0, -1}, {Hot, -1}},
                       {{0, -1}, {0, -1}, {0, -1}},
                   }));
}

class DialogBoxClickTest : public DialogTest {
 protected:
  WindowMessageBoxes boxes_;
};

// The box of a dialog's button lies over the dialog, which it disables: a click on the
// box's OK reaches the box, wherever the dialog lies beneath it.
TEST_F(DialogBoxClickTest, AClickOnTheBoxOverTheDialogClosesTheBox) {
  const struct {
    const char* what;
    DWORD placement;
    bool overlaps;
  } cases[] = {{"dialog in the corner", DS_ABSALIGN, false},
               {"dialog under the box", DS_CENTER, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TemplateBytes bytes(WS_CAPTION | WS_SYSMENU | DS_SETFONT | c.placement, 0, 0, 240, 120,
                        "Kopieren", 8, "Arial",
                        {{WS_CHILD | WS_VISIBLE | WS_TABSTOP, 4, 4, 60, 14, 10, 0x80, "Los"}});
    answer(WM_INITDIALOG, [](HWND, WPARAM, LPARAM) { return TRUE; });
    HWND shown = nullptr;
    answer(WM_COMMAND, [&shown](HWND dialog, WPARAM wParam, LPARAM) {
      shown = dialog;
      if (LOWORD(wParam) == 10) MessageBoxA(nullptr, "Kopiert", "Hinweis", MB_ICONINFORMATION);
      if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 0);
      return TRUE;
    });
    bool overlapping = false;
    bool backToDialog = false;
    screen().click(Target::control(10));
    screen().whenIdle([&] {
      RECT box{};
      RECT dialog{};
      GetWindowRect(GetActiveWindow(), &box);
      GetWindowRect(shown, &dialog);
      overlapping = box.left < dialog.right && dialog.left < box.right && box.top < dialog.bottom &&
                    dialog.top < box.bottom;
    });
    screen().click(Target::caption("OK"));
    screen().whenIdle([&] {
      backToDialog =
          GetActiveWindow() == shown && IsWindowEnabled(shown) && !boxes_.records().empty();
    });
    screen().key(VK_ESCAPE);
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, bytes.get(), nullptr, dialogProcedure, 0), 0);
    EXPECT_EQ(overlapping, c.overlaps);
    ASSERT_FALSE(boxes_.records().empty());
    EXPECT_EQ(boxes_.records().back().answer, IDOK);
    EXPECT_TRUE(backToDialog) << "the click closed the box and gave the dialog back";
    EXPECT_EQ(screen().stepsLeft(), 0u);
    EXPECT_TRUE(exhaustions_.empty());
  }
}

}  // namespace
