#include "dialog_fixture.h"
#include "layer/dialogtemplate.h"
#include "layer/forcedfailures.h"
#include "layer/windowtable.h"
#include "win32/gdi.h"
#include "win32/globalmem.h"
#include "win32/msgbox.h"

namespace {

constexpr DWORD ToolStyle = WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT | DS_ABSALIGN;

TEST(DialogTemplateRead, ReadsHeadTitleFontAndItems) {
  TemplateBytes bytes(ToolStyle, 40, 24, 300, 232, "Maschinenkennung auslesen", 12, "Arial",
                      {{WS_CHILD | WS_VISIBLE | WS_TABSTOP, 4, 6, 50, 14, 10, 0x80, "&Kopieren"},
                       {WS_CHILD | WS_VISIBLE, 4, 24, 80, 8, 11, 0x82, "Text"}});
  // The head as a program lays it out: title right after the two 0 words at offset 18.
  ASSERT_EQ(bytes.data()[22], 'M');
  ASSERT_EQ(bytes.data()[23], 0);
  DialogTemplate read;
  ASSERT_TRUE(readDialogTemplate(bytes.data(), bytes.size(), read));
  EXPECT_EQ(read.style, ToolStyle);
  EXPECT_EQ(read.exStyle, 0u);
  EXPECT_EQ((std::vector<int>{read.x, read.y, read.cx, read.cy}),
            (std::vector<int>{40, 24, 300, 232}));
  EXPECT_EQ(read.title, "Maschinenkennung auslesen");
  EXPECT_TRUE(read.hasFont);
  EXPECT_EQ(read.pointSize, 12);
  EXPECT_EQ(read.face, "Arial");
  ASSERT_EQ(read.items.size(), 2u);
  EXPECT_EQ(read.items[0].className, "BUTTON");
  EXPECT_EQ(read.items[0].text, "&Kopieren");
  EXPECT_EQ(read.items[0].id, 10);
  EXPECT_EQ(read.items[0].units.right, 54);
  EXPECT_EQ(read.items[1].className, "STATIC");
  EXPECT_EQ(read.items[1].units.bottom, 32);
}

TEST(DialogTemplateRead, DefaultPlaceAndNoFont) {
  TemplateBytes bytes(WS_POPUP | WS_CAPTION, 0, 0, 300, 232, "F\xFCgen");
  DialogTemplate read;
  ASSERT_TRUE(readDialogTemplate(bytes.data(), bytes.size(), read));
  EXPECT_EQ(read.x, 0);
  EXPECT_EQ(read.y, 0);
  EXPECT_EQ(read.title, "F\xFCgen");
  EXPECT_FALSE(read.hasFont);
  EXPECT_TRUE(read.face.empty());
  EXPECT_TRUE(read.items.empty());
}

TEST(DialogTemplateRead, RefusesShortExtendedAndUnsupportedForms) {
  TemplateBytes good(ToolStyle, 1, 2, 3, 4, "Titel");
  DialogTemplate read;
  for (std::size_t cut = 1; cut < good.size(); cut += 3) {
    EXPECT_FALSE(readDialogTemplate(good.data(), cut, read)) << "cut at " << cut;
  }
  TemplateBytes menu = good;
  menu.bytes()[18] = 1;  // a menu by name
  EXPECT_FALSE(readDialogTemplate(menu.data(), menu.size(), read));
  TemplateBytes windowClass = good;
  windowClass.bytes()[20] = 0xFF;  // a class by number
  windowClass.bytes()[21] = 0xFF;
  EXPECT_FALSE(readDialogTemplate(windowClass.data(), windowClass.size(), read));
  TemplateBytes extended(0xFFFF0001, 0, 0, 10, 10, "");
  EXPECT_FALSE(readDialogTemplate(extended.data(), extended.size(), read));
}

TEST(DialogUnits, BaseUnitsOfTheFontGivePixels) {
  // The 8 pt model: "A..Za..z" 334 wide, height 13; the system font 426 and 16.
  const HFONT arial8 = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  const SIZE base = dialogBaseUnits(arial8);
  EXPECT_EQ(base.cx, 6);
  EXPECT_EQ(base.cy, 13);
  const SIZE system = dialogBaseUnits(nullptr);
  EXPECT_EQ(system.cx, 8);
  EXPECT_EQ(system.cy, 16);
  EXPECT_EQ(GetDialogBaseUnits(), MAKELONG(8, 16));
  EXPECT_EQ(horizontalPixels(300, base), 450);
  EXPECT_EQ(verticalPixels(100, base), 163);  // 162.5 rounds up
  EXPECT_EQ(verticalPixels(-100, base), -163);
  EXPECT_EQ(horizontalPixels(3, base), 5);  // 4.5
  DeleteObject(arial8);
}

class DialogPlacement : public DialogTest {
 protected:
  RECT placed(DWORD style, HWND owner) {
    TemplateBytes bytes(style, 40, 24, 200, 100, "Platz");
    RECT rect{};
    RECT client{};
    answer(WM_INITDIALOG, [&](HWND dialog, WPARAM, LPARAM) {
      GetWindowRect(dialog, &rect);
      GetClientRect(dialog, &client);
      EndDialog(dialog, 5);
      return TRUE;
    });
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, bytes.get(), owner, dialogProcedure, 0), 5);
    clientSize_ = SIZE{client.right, client.bottom};
    return rect;
  }
  SIZE clientSize_{};
};

TEST_F(DialogPlacement, AbsoluteWithTheTemplateFont) {
  const RECT rect = placed(ToolStyle, nullptr);
  EXPECT_EQ(rect.left, 60);  // 40 * 6 / 4
  EXPECT_EQ(rect.top, 39);   // 24 * 13 / 8
  EXPECT_EQ(clientSize_.cx, 300);
  EXPECT_EQ(clientSize_.cy, 163);
  // Overlapped: fixed frame and caption around the client area.
  EXPECT_EQ(rect.right - rect.left, 300 + 2 * headless::FixedFrame);
  EXPECT_EQ(rect.bottom - rect.top, 163 + 2 * headless::FixedFrame + headless::CaptionHeight);
}

TEST_F(DialogPlacement, RelativeToTheOwnersClientAreaWithSystemUnits) {
  const HWND owner = topLevel();  // (100, 100), client from (103, 126)
  const RECT rect = placed(WS_POPUP, owner);
  EXPECT_EQ(rect.left, 103 + 80);  // 40 * 8 / 4
  EXPECT_EQ(rect.top, 126 + 48);   // 24 * 16 / 8
  EXPECT_EQ(clientSize_.cx, 400);
  EXPECT_EQ(clientSize_.cy, 200);
  EXPECT_EQ(rect.right - rect.left, 400);  // a pop-up without frame
}

TEST_F(DialogPlacement, TemplateInAFixedGlobalBlock) {
  TemplateBytes bytes(ToolStyle, 0, 0, 100, 50, "Block");
  const HGLOBAL block = GlobalAlloc(GMEM_FIXED, bytes.size());
  ASSERT_NE(block, nullptr);
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  answer(WM_INITDIALOG, [](HWND dialog, WPARAM, LPARAM) {
    EndDialog(dialog, 0);
    return TRUE;
  });
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, static_cast<const DLGTEMPLATE*>(block), nullptr,
                                    dialogProcedure, 0),
            0);
  GlobalFree(block);
}

TEST_F(DialogPlacement, FailuresAnswerMinusOneWithoutAMessage) {
  TemplateBytes good(ToolStyle, 0, 0, 100, 50, "Fehlschlag");
  TemplateBytes badMenu = good;
  badMenu.bytes()[18] = 1;
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, badMenu.get(), nullptr, dialogProcedure, 0), -1);
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, good.get(), reinterpret_cast<HWND>(0x7FFF0000),
                                    dialogProcedure, 0),
            -1);
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, good.get(), nullptr, nullptr, 0), -1);
  forcedFailures().createWindowClasses.insert("#32770");
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, good.get(), nullptr, dialogProcedure, 0), -1);
  EXPECT_EQ(CreateDialogIndirectParamA(nullptr, good.get(), nullptr, dialogProcedure, 0), nullptr);
  EXPECT_TRUE(dialogTrace_.empty());
  EXPECT_TRUE(topLevelWindows().empty());
}

}  // namespace
