#include "childprocess.h"
#include "dialog_fixture.h"
#include "layer/msgboxrecorder.h"
#include "layer/windowmsgbox.h"
#include "layer/windowtable.h"
#include "win32/controls.h"
#include "win32/fatalexit.h"
#include "win32/keys.h"
#include "win32/msgbox.h"

namespace {

class MessageBoxTest : public DialogTest {
 protected:
  WindowMessageBoxes boxes_;
};

struct AnswerCase {
  const char* name;
  UINT type;
  std::function<void(HeadlessDisplay&)> script;
  int answer;
};

TEST_F(MessageBoxTest, AnswersPerTypeAndInput) {
  const std::vector<AnswerCase> cases = {
      {"Yes/No/Cancel, Enter", 0x2023, [](HeadlessDisplay& s) { s.key(VK_RETURN); }, IDYES},
      {"Yes/No/Cancel, click Nein", 0x2023,
       [](HeadlessDisplay& s) { s.click(Target::caption("Nein")); }, IDNO},
      {"Yes/No/Cancel, Tab Tab Space", 0x2023,
       [](HeadlessDisplay& s) {
         s.key(VK_TAB);
         s.key(VK_TAB);
         s.key(VK_SPACE, {}, ' ');
       },
       IDCANCEL},
      {"Yes/No/Cancel, Escape", 0x2023, [](HeadlessDisplay& s) { s.key(VK_ESCAPE); }, IDCANCEL},
      {"Yes/No/Cancel, close box", 0x2023, [](HeadlessDisplay& s) { s.closeBox(); }, IDCANCEL},
      {"Yes/No/Cancel, no input", 0x2023, [](HeadlessDisplay&) {}, IDCANCEL},
      {"Yes/No/Cancel, second default", 0x2123, [](HeadlessDisplay& s) { s.key(VK_RETURN); }, IDNO},
      {"error OK, Escape", 0x2010, [](HeadlessDisplay& s) { s.key(VK_ESCAPE); }, IDOK},
      {"error OK, Space", 0x2010, [](HeadlessDisplay& s) { s.key(VK_SPACE, {}, ' '); }, IDOK},
      {"information OK, close box", 0x2040, [](HeadlessDisplay& s) { s.closeBox(); }, IDOK},
      {"plain OK, no input", 0, [](HeadlessDisplay&) {}, IDOK},
  };
  for (const AnswerCase& answerCase : cases) {
    SCOPED_TRACE(answerCase.name);
    answerCase.script(screen());
    EXPECT_EQ(MessageBoxA(nullptr, "Frage", "Titel", answerCase.type), answerCase.answer);
    ASSERT_FALSE(boxes_.records().empty());
    EXPECT_EQ(boxes_.records().back().answer, answerCase.answer);
    EXPECT_EQ(screen().stepsLeft(), 0u);
    EXPECT_TRUE(topLevelWindows().empty());
  }
  EXPECT_TRUE(exhaustions_.empty());
}

TEST_F(MessageBoxTest, YesNoWithoutCancelIgnoresEscapeAndIsReportedWhenLeftOpen) {
  screen().key(VK_ESCAPE);
  EXPECT_EQ(MessageBoxA(nullptr, "Sicher?", "Frage", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(exhaustions_.size(), 1u);
}

TEST_F(MessageBoxTest, TheBoxAsAWindow) {
  const HWND main = topLevel();
  ShowWindow(main, SW_SHOW);
  std::vector<std::string> captions;
  std::string title;
  std::string text;
  bool mainEnabled = true;
  bool hasIcon = false;
  RECT rect{};
  screen().whenIdle([&] {
    const HWND box = GetActiveWindow();
    char buffer[128] = {};
    GetWindowTextA(box, buffer, sizeof buffer);
    title = buffer;
    GetWindowTextA(GetDlgItem(box, MessageBoxTextId), buffer, sizeof buffer);
    text = buffer;
    for (int id : {IDYES, IDNO, IDCANCEL}) {
      GetWindowTextA(GetDlgItem(box, id), buffer, sizeof buffer);
      captions.push_back(buffer);
    }
    hasIcon = GetDlgItem(box, MessageBoxIconId) != nullptr;
    mainEnabled = IsWindowEnabled(main) != FALSE;
    GetWindowRect(box, &rect);
  });
  screen().key(VK_ESCAPE);
  EXPECT_EQ(MessageBoxA(nullptr, "\xC4nderungen speichern?\n", "Zentik", 0x2023), IDCANCEL);
  EXPECT_EQ(title, "Zentik");
  EXPECT_EQ(text, "\xC4nderungen speichern?\n");
  EXPECT_EQ(captions, (std::vector<std::string>{"&Ja", "&Nein", "Abbrechen"}));
  EXPECT_TRUE(hasIcon);
  EXPECT_FALSE(mainEnabled);
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_NEAR((rect.left + rect.right) / 2, headless::ScreenWidth / 2, 1);
  ASSERT_EQ(boxes_.records().size(), 1u);
  EXPECT_EQ(boxes_.records()[0].type, 0x2023u);
  EXPECT_EQ(boxes_.records()[0].owner, nullptr);
}

TEST_F(MessageBoxTest, OwnedBoxDisablesOnlyItsOwner) {
  const HWND owner = topLevel("Besitzer");
  const HWND other = topLevel("Anderes");
  ShowWindow(other, SW_SHOW);
  ShowWindow(owner, SW_SHOW);
  bool ownerEnabled = true;
  bool otherEnabled = false;
  screen().whenIdle([&] {
    ownerEnabled = IsWindowEnabled(owner) != FALSE;
    otherEnabled = IsWindowEnabled(other) != FALSE;
  });
  EXPECT_EQ(MessageBoxA(owner, "Text", "Titel", MB_OK), IDOK);
  EXPECT_FALSE(ownerEnabled);
  EXPECT_TRUE(otherEnabled);
  EXPECT_EQ(boxes_.records().back().owner, owner);
}

TEST_F(MessageBoxTest, FocusComesBackToTheButtonAfterEachBox) {
  TemplateBytes bytes(WS_SYSMENU | DS_SETFONT | DS_ABSALIGN, 0, 0, 150, 60, "Kopieren", 8, "Arial",
                      {{WS_CHILD | WS_VISIBLE | WS_TABSTOP, 4, 4, 60, 14, 10, 0x80, "Los"}});
  answer(WM_INITDIALOG, [](HWND, WPARAM, LPARAM) { return TRUE; });
  answer(WM_COMMAND, [](HWND dialog, WPARAM wParam, LPARAM) {
    if (LOWORD(wParam) == 10) MessageBoxA(nullptr, "Kopiert", "Hinweis", 0x2040);
    if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 0);
    return TRUE;
  });
  std::vector<int> focusAfterBox;
  for (int press = 0; press < 2; ++press) {
    screen().key(VK_SPACE, {}, ' ');
    screen().key(VK_RETURN);  // closes the box
    screen().whenIdle([&] { focusAfterBox.push_back(GetDlgCtrlID(GetFocus())); });
  }
  screen().key(VK_ESCAPE);
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, bytes.get(), nullptr, dialogProcedure, 0), 0);
  EXPECT_EQ(focusAfterBox, (std::vector<int>{10, 10}));
  ASSERT_EQ(boxes_.records().size(), 2u);
  EXPECT_EQ(boxes_.records()[1].text, "Kopiert");
}

TEST(MessageBoxBackends, RecorderStillTakesOverAndGivesBack) {
  WindowMessageBoxes boxes;
  {
    MessageBoxRecorder recorder;
    recorder.queueAnswer(IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "a", "b", MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(recorder.records().size(), 1u);
  }
  EXPECT_TRUE(boxes.records().empty());
  resetWindowSystem();
  EXPECT_EQ(MessageBoxA(nullptr, "c", "d", MB_OK), IDOK);
  EXPECT_EQ(boxes.records().size(), 1u);
  resetWindowSystem();
}

TEST(FatalAppExit, EndsTheProcessWithItsStatusAndTheTextOnStandardError) {
  for (const bool windows : {false, true}) {
    SCOPED_TRACE(windows);
    Pipe errors;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      dup2(errors.write, STDERR_FILENO);
      if (windows) useWindowMessageBoxes();
      FatalAppExitA(0, "Fataler Fehler (EXCEPTION_BREAK) ! DLGERR");
    }
    errors.closeWrite();
    const std::string expected =
        std::string(FATAL_APP_EXIT_CAPTION) + ": Fataler Fehler (EXCEPTION_BREAK) ! DLGERR\n";
    EXPECT_EQ(readWithin(errors.read, expected.size() + 1, std::chrono::seconds(10)), expected);
    const int status = reapWithin(child, std::chrono::seconds(10));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), FATAL_APP_EXIT_STATUS);
  }
}

}  // namespace
