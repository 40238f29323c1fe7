#include "window_fixture.h"

#include "win32/controls.h"
#include "win32/error.h"
#include "win32/gdi.h"

namespace {

class Drawing : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    addBitmapResource("DIALOGSTATUSZK", 95, 17, 32);
    addIconResource("DIALOGICON", {16, 24, 32, 48, 128, 256});
    window_ = topLevel();
  }

  HINSTANCE instance_ = reinterpret_cast<HINSTANCE>(0x400000);
  HWND window_ = nullptr;
};

// Only the part of the source rectangle that lies on the bitmap is copied.
TEST_F(Drawing, BitBltCopiesOnlyTheOverlapWithTheSourceBitmap) {
  HDC target = GetDC(window_);
  HDC memory = CreateCompatibleDC(target);
  HBITMAP bitmap = LoadBitmapA(instance_, "DialogStatusZK");
  ASSERT_NE(bitmap, nullptr);
  ASSERT_NE(SelectObject(memory, bitmap), nullptr);
  const struct {
    int x, y, width, height, sourceX, sourceY;
    RECT copied;  // empty: nothing
  } cases[] = {
      {10, 5, 100, 20, 0, 0, {10, 5, 105, 22}},
      {10, 5, 50, 10, 0, 0, {10, 5, 60, 15}},
      {10, 5, 100, 20, 90, 10, {10, 5, 15, 12}},
      {10, 5, 20, 20, -5, -5, {15, 10, 30, 25}},
      {10, 5, 20, 20, 95, 0, {}},
  };
  for (const auto& c : cases) {
    screen().clearDrawing();
    EXPECT_TRUE(BitBlt(target, c.x, c.y, c.width, c.height, memory, c.sourceX, c.sourceY, SRCCOPY));
    if (c.copied.right == 0) {
      EXPECT_TRUE(screen().drawing().empty());
      continue;
    }
    ASSERT_EQ(screen().drawing().size(), 1u);
    const RECT& r = screen().drawing()[0].rect;
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
              (std::vector<LONG>{c.copied.left, c.copied.top, c.copied.right, c.copied.bottom}))
        << c.sourceX << "," << c.sourceY;
  }
  DeleteDC(memory);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_FALSE(DeleteObject(bitmap));
  ReleaseDC(window_, target);
}

TEST_F(Drawing, ObjectsAndResourcesAreCheckedAndStockObjectsStay) {
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  HDC dc = GetDC(window_);
  const RECT area{0, 0, 10, 10};
  screen().clearDrawing();
  EXPECT_EQ(FillRect(dc, &area, white), 1);
  EXPECT_EQ(FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), 1);
  ASSERT_EQ(screen().drawing().size(), 1u);
  EXPECT_EQ(screen().drawing()[0].what, "#FFFFFF");
  EXPECT_TRUE(DeleteObject(white));
  EXPECT_EQ(FillRect(dc, &area, white), 0);
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
  EXPECT_NE(GetStockObject(WHITE_BRUSH), nullptr);
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), RGB(0, 0, 0));
  EXPECT_EQ(SetTextColor(dc, RGB(0, 0, 0)), RGB(1, 2, 3));
  EXPECT_EQ(ReleaseDC(window_, dc), 1);
  EXPECT_EQ(SetBkMode(dc, OPAQUE), 0);

  HICON icon = LoadIconA(instance_, "dialogicon");
  EXPECT_NE(icon, nullptr);
  EXPECT_EQ(LoadIconA(instance_, "DIALOGICON"), icon);
  EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
  EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
  EXPECT_EQ(LoadBitmapA(instance_, "DIALOGSTATUSNONE"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  forcedFailures().missingResources.insert("DIALOGICON");
  EXPECT_EQ(LoadIconA(instance_, "DIALOGICON"), nullptr);
}

TEST_F(Drawing, APaintErasesWithTheClassBrushAndTheTextControlDrawsItsText) {
  WNDCLASSA painted{};
  painted.lpfnWndProc = DefWindowProcA;
  painted.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  painted.lpszClassName = "ZkPainted";
  ASSERT_NE(RegisterClassA(&painted), 0);
  HWND window = CreateWindowExA(0, "ZkPainted", "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100,
                                nullptr, nullptr, nullptr, nullptr);
  HWND text = child(window, "STATIC", "&Datei", 10, RECT{8, 13, 100, 35},
                    WS_CHILD | WS_VISIBLE | SS_CENTERIMAGE);
  screen().clearDrawing();
  UpdateWindow(window);
  UpdateWindow(text);
  std::vector<std::string> calls;
  for (const DrawCall& call : screen().drawing()) calls.push_back(call.what);
  EXPECT_EQ(calls, (std::vector<std::string>{"#FFFFFF", "#F0F0F0", "Datei"}));
  const DrawCall& drawn = screen().drawing().back();
  EXPECT_EQ(drawn.window, text);
  EXPECT_EQ(drawn.rect.top, (22 - 13) / 2);
}

}  // namespace
