#include "window_fixture.h"

#include "win32/commctrl.h"
#include "win32/controls.h"
#include "win32/menu.h"

namespace {

using Dump = WindowTest;

// A father window as the framework builds its dialogs: two texts, a button, a menu bar and
// a status bar with an owner-drawn part.
TEST_F(Dump, ASmallWindowTreeReadsAsText) {
  HWND father = CreateWindowExA(0, TracedClass, "Maschinenkennung auslesen",
                                WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 720, 444, 494,
                                171, nullptr, nullptr, nullptr, nullptr);
  child(father, "STATIC", "Kopiert Ihre Maschinenkennung in die Zwischenablage.", 10,
        RECT{8, 13, 424, 35}, 0x54000200);
  child(father, "STATIC", "F\xFCgen Sie diese bitte ein.", 11, RECT{8, 39, 552, 61}, 0x54000200);
  HWND button =
      child(father, "BUTTON", "Maschinenkennung auslesen", 12, RECT{8, 65, 168, 87}, 0x54010000);
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_STRING, 171, "&OK");
  SetMenu(father, bar);
  HWND status = child(father, STATUSCLASSNAMEA, "", 13, RECT{8, 91, 8, 91}, 0x54800800);
  const int edges[] = {19, 200, 381, 481};
  SendMessageA(status, SB_SETPARTS, 4, reinterpret_cast<LPARAM>(edges));
  SendMessageA(status, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>("Z&K"));
  SendMessageA(status, SB_SETTEXTA, 2, reinterpret_cast<LPARAM>(" "));
  SendMessageA(status, SB_SETTEXTA, 3 | SBT_OWNERDRAW, 0);
  ShowWindow(father, SW_SHOW);
  SetFocus(button);

  EXPECT_EQ(dumpWindowTree(),
            "ZkTraced \"Maschinenkennung auslesen\" style=0x90CA0000 at=720,444 size=494x171 "
            "client=488x122 active\n"
            "  menu:\n"
            "    \"&OK\" id=171\n"
            "  STATIC \"Kopiert Ihre Maschinenkennung in die Zwischenablage.\" id=10 "
            "style=0x54000200 at=8,13 size=416x22\n"
            "  STATIC \"F\xFCgen Sie diese bitte ein.\" id=11 style=0x54000200 at=8,39 "
            "size=544x22\n"
            "  BUTTON \"Maschinenkennung auslesen\" id=12 style=0x54010000 at=8,65 size=160x22 "
            "focus\n"
            "  msctls_statusbar32 \"\" id=13 style=0x54800800 at=0,98 size=488x24\n"
            "    part 0 0..19 \"\"\n"
            "    part 1 21..200 \"Z&K\"\n"
            "    part 2 202..381 \" \"\n"
            "    part 3 383..481 ownerdraw\n");
}

TEST_F(Dump, HiddenDisabledAndEscapedTextsAreShown) {
  HWND window = topLevel("a\"b\\c\nd", WS_OVERLAPPED);
  child(window, "BUTTON", "x", 12, RECT{0, 0, 10, 10}, WS_CHILD | WS_DISABLED);
  EXPECT_EQ(dumpWindow(window),
            "ZkTraced \"a\\\"b\\\\c\\x0Ad\" style=0x04C00000 at=100,100 size=400x300 "
            "client=394x271 hidden\n"
            "  BUTTON \"x\" id=12 style=0x48000000 at=0,0 size=10x10 hidden disabled\n");
}

}  // namespace
