#include "dialog_fixture.h"
#include "layer/windowtable.h"
#include "win32/controls.h"
#include "win32/keys.h"
#include "win32/msgbox.h"

#include <algorithm>

namespace {

constexpr DWORD DialogStyle = WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT | DS_ABSALIGN;
constexpr DWORD Child = WS_CHILD | WS_VISIBLE;

// A static first (no tab stop), then two push buttons that are tab stops.
TemplateBytes threeControls(const std::string& title = "Dialog") {
  return TemplateBytes(DialogStyle, 10, 10, 200, 100, title, 8, "Arial",
                       {{Child, 4, 4, 60, 8, 20, 0x82, "&Name"},
                        {Child | WS_TABSTOP, 4, 20, 50, 14, 10, 0x80, "Erster"},
                        {Child | WS_TABSTOP, 60, 20, 50, 14, 11, 0x80, "&Zweiter"}});
}

TEST_F(DialogTest, ProcedureHearsSetFontThenInitDialogAndIsShownAfterwards) {
  bool visibleDuringInit = true;
  HWND focusDuringInit = reinterpret_cast<HWND>(1);
  int firstTabStopId = 0;
  answer(WM_INITDIALOG, [&](HWND dialog, WPARAM wParam, LPARAM) {
    firstTabStopId = GetDlgCtrlID(reinterpret_cast<HWND>(wParam));
    visibleDuringInit = IsWindowVisible(dialog) != FALSE;
    focusDuringInit = GetFocus();
    return TRUE;
  });
  HWND focusAfter = nullptr;
  bool visibleAfter = false;
  screen().whenIdle([&] {
    focusAfter = GetFocus();
    visibleAfter = IsWindowVisible(GetActiveWindow()) != FALSE;
  });
  answer(WM_COMMAND, [](HWND dialog, WPARAM wParam, LPARAM) {
    EndDialog(dialog, LOWORD(wParam) == IDCANCEL ? 42 : 0);
    return TRUE;
  });
  screen().key(VK_ESCAPE);
  TemplateBytes bytes = threeControls();
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, bytes.get(), nullptr, dialogProcedure, 1234), 42);

  const std::vector<UINT> numbers = dialogNumbers();
  ASSERT_GE(numbers.size(), 2u);
  EXPECT_EQ(numbers[0], WM_SETFONT);
  EXPECT_EQ(numbers[1], WM_INITDIALOG);
  for (UINT never : {WM_NCCREATE, WM_CREATE}) {
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), never), 0) << never;
  }
  EXPECT_TRUE(std::none_of(numbers.begin(), numbers.end(),
                           [](UINT n) { return n >= WM_USER && n <= 0x7FFF; }));
  const TracedMessage& init = dialogTrace_[1];
  EXPECT_EQ(init.lParam, 1234);
  EXPECT_EQ(firstTabStopId, 10);
  EXPECT_NE(dialogTrace_[0].wParam, 0u);  // the template's font
  EXPECT_FALSE(visibleDuringInit);
  EXPECT_EQ(focusDuringInit, nullptr);
  EXPECT_TRUE(visibleAfter);
  EXPECT_NE(focusAfter, nullptr);
  EXPECT_TRUE(topLevelWindows().empty());
}

TEST_F(DialogTest, FocusGoesToTheFirstTabStopOnlyWhenInitDialogAnswersTrue) {
  for (const LRESULT initAnswer : {TRUE, FALSE}) {
    SCOPED_TRACE(initAnswer);
    answer(WM_INITDIALOG, [initAnswer](HWND, WPARAM, LPARAM) { return initAnswer; });
    int focusedId = -1;
    screen().whenIdle([&] { focusedId = GetDlgCtrlID(GetFocus()); });
    screen().whenIdle([] { EndDialog(GetActiveWindow(), 7); });
    TemplateBytes bytes = threeControls();
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, bytes.get(), nullptr, dialogProcedure, 0), 7);
    EXPECT_EQ(focusedId, initAnswer ? 10 : 0);
  }
}

struct KeyCase {
  const char* name;
  std::vector<std::pair<UINT, Modifiers>> keys;
  bool focusFirst;
  int command;
};

TEST_F(DialogTest, KeyboardRules) {
  const std::vector<KeyCase> cases = {
      {"Enter on the focused button", {{VK_RETURN, {}}}, true, 10},
      {"Tab then Enter", {{VK_TAB, {}}, {VK_RETURN, {}}}, true, 11},
      {"Tab wraps around", {{VK_TAB, {}}, {VK_TAB, {}}, {VK_RETURN, {}}}, true, 10},
      {"Shift+Tab goes back", {{VK_TAB, {true, false, false}}, {VK_RETURN, {}}}, true, 11},
      {"Escape", {{VK_ESCAPE, {}}}, true, IDCANCEL},
      {"Space presses the button", {{VK_SPACE, {}}}, true, 10},
      {"Tab then Space", {{VK_TAB, {}}, {VK_SPACE, {}}}, true, 11},
      {"Alt and a button's mnemonic", {{'Z', {false, false, true}}}, false, 11},
      {"Alt and a static's mnemonic, then Enter",
       {{'N', {false, false, true}}, {VK_RETURN, {}}},
       false,
       10},
      {"Enter without a focused button", {{VK_RETURN, {}}}, false, IDOK},
  };
  for (const KeyCase& keyCase : cases) {
    SCOPED_TRACE(keyCase.name);
    dialogTrace_.clear();
    answer(WM_INITDIALOG, [&](HWND, WPARAM, LPARAM) { return keyCase.focusFirst; });
    std::vector<WPARAM> commands;
    answer(WM_COMMAND, [&](HWND dialog, WPARAM wParam, LPARAM) {
      commands.push_back(wParam);
      EndDialog(dialog, LOWORD(wParam));
      return TRUE;
    });
    for (const auto& [key, modifiers] : keyCase.keys) {
      char character = key == VK_SPACE ? ' ' : '\0';
      if (key >= 'A' && key <= 'Z') character = static_cast<char>(key - 'A' + 'a');
      screen().key(key, modifiers, character);
    }
    TemplateBytes bytes = threeControls();
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, bytes.get(), nullptr, dialogProcedure, 0),
              keyCase.command);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(HIWORD(commands[0]), BN_CLICKED);
    const std::vector<UINT> numbers = dialogNumbers();
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), WM_NEXTDLGCTL), 0);
    EXPECT_EQ(screen().stepsLeft(), 0u);
  }
}

TEST_F(DialogTest, CloseBoxAndUsedUpInputArriveAsCloseAndCancel) {
  for (const bool closeBox : {true, false}) {
    SCOPED_TRACE(closeBox);
    dialogTrace_.clear();
    answer(WM_COMMAND, [](HWND dialog, WPARAM wParam, LPARAM) {
      EndDialog(dialog, LOWORD(wParam) == IDCANCEL ? 0 : 1);
      return TRUE;
    });
    if (closeBox) screen().closeBox();
    TemplateBytes bytes = threeControls();
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, bytes.get(), nullptr, dialogProcedure, 0), 0);
    const std::vector<UINT> numbers = dialogNumbers();
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), WM_CLOSE), 1);
    EXPECT_TRUE(exhaustions_.empty());
  }
}

TEST_F(DialogTest, DialogThatNeverEndsIsReportedNotEndedWithTwo) {
  TemplateBytes bytes = threeControls();
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, bytes.get(), nullptr, dialogProcedure, 0), -1);
  EXPECT_EQ(exhaustions_.size(), 1u);
  EXPECT_TRUE(topLevelWindows().empty());
}

TEST_F(DialogTest, QuitInsideTheLoopClosesTheDialogAndStaysForTheOuterLoop) {
  answer(WM_INITDIALOG, [](HWND, WPARAM, LPARAM) {
    PostQuitMessage(4);
    return TRUE;
  });
  answer(WM_COMMAND, [](HWND dialog, WPARAM wParam, LPARAM) {
    EndDialog(dialog, LOWORD(wParam) == IDCANCEL ? 0 : 1);
    return TRUE;
  });
  TemplateBytes bytes = threeControls();
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, bytes.get(), nullptr, dialogProcedure, 0), 0);
  const std::vector<UINT> numbers = dialogNumbers();
  EXPECT_EQ(std::count(numbers.begin(), numbers.end(), WM_QUIT), 0);
  EXPECT_EQ(std::count(numbers.begin(), numbers.end(), WM_CLOSE), 1);
  MSG message{};
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_QUIT);
  EXPECT_EQ(message.wParam, 4u);
}

TEST_F(DialogTest, EndDialogInsideInitDialogNeverShowsTheWindow) {
  answer(WM_INITDIALOG, [](HWND dialog, WPARAM, LPARAM) {
    EndDialog(dialog, 3);
    return TRUE;
  });
  TemplateBytes bytes = threeControls();
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, bytes.get(), nullptr, dialogProcedure, 0), 3);
  const std::vector<UINT> numbers = dialogNumbers();
  EXPECT_EQ(std::count(numbers.begin(), numbers.end(), WM_SHOWWINDOW), 0);
  EXPECT_FALSE(EndDialog(reinterpret_cast<HWND>(0x7FFF0000), 1));
}

TEST_F(DialogTest, OwnerIsDisabledUntilEndDialogAndHearsIdle) {
  const HWND owner = topLevel();
  ShowWindow(owner, SW_SHOW);
  bool ownerEnabledInside = true;
  bool ownerEnabledAfterEnd = false;
  screen().whenIdle([&] { ownerEnabledInside = IsWindowEnabled(owner) != FALSE; });
  answer(WM_COMMAND, [&](HWND dialog, WPARAM, LPARAM) {
    EndDialog(dialog, 9);
    ownerEnabledAfterEnd = IsWindowEnabled(owner) != FALSE;
    return TRUE;
  });
  screen().key(VK_ESCAPE);
  TemplateBytes bytes = threeControls();
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, bytes.get(), owner, dialogProcedure, 0), 9);
  EXPECT_FALSE(ownerEnabledInside);
  EXPECT_TRUE(ownerEnabledAfterEnd);
  EXPECT_FALSE(numbersFor(owner, {WM_ENTERIDLE}).empty());
  EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(DialogTest, ProcessedResultsFollowTheDialogRule) {
  // A processed WM_SETICON swallows the icon; WM_CTLCOLORDLG answers its brush value.
  const HICON icon = LoadIconA(nullptr, IDI_APPLICATION);
  answer(WM_INITDIALOG, [&](HWND dialog, WPARAM, LPARAM) {
    SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    EXPECT_EQ(SendMessageA(dialog, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_EQ(SendMessageA(dialog, WM_CTLCOLORDLG, 0, 0), 77);
    EndDialog(dialog, 1);
    return TRUE;
  });
  answer(WM_SETICON, [](HWND, WPARAM, LPARAM) { return 5; });
  answer(WM_CTLCOLORDLG, [](HWND, WPARAM, LPARAM) { return 77; });
  TemplateBytes bytes = threeControls();
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, bytes.get(), nullptr, dialogProcedure, 0), 1);
}

TEST_F(DialogTest, ModelessDialogRunsInTheCallersLoop) {
  TemplateBytes bytes(DialogStyle | WS_VISIBLE, 0, 0, 100, 50, "Ohne Schleife", 8, "Arial",
                      {{Child | WS_TABSTOP, 4, 4, 50, 14, 10, 0x80, "Knopf"}});
  answer(WM_INITDIALOG, [](HWND, WPARAM, LPARAM) { return TRUE; });
  int pressed = 0;
  answer(WM_COMMAND, [&](HWND, WPARAM wParam, LPARAM) {
    if (LOWORD(wParam) == 10) ++pressed;
    return TRUE;
  });
  const HWND dialog = CreateDialogIndirectParamA(nullptr, bytes.get(), nullptr, dialogProcedure, 0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 10);
  screen().key(VK_RETURN);
  screen().whenIdle([dialog] { DestroyWindow(dialog); });
  const auto deadline = std::chrono::steady_clock::now() + LoopDeadline;
  MSG message{};
  while (IsWindow(dialog) && GetMessageA(&message, nullptr, 0, 0) > 0) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    if (!IsDialogMessageA(dialog, &message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
  EXPECT_EQ(pressed, 1);
}

}  // namespace
