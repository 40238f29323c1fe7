#include "libwin/cwinstatusbar.h"

#include <string>
#include <utility>
#include <vector>

#include "controltestsupport.h"
#include "layer/resources.h"
#include "libwin/cwinglobal.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"

namespace {

// A father that notes where and how the bar was clicked each time a click reaches it.
class ClickFather : public RecordingFather {
 public:
  bool onCommand(std::uint32_t id) override {
    if (bar != nullptr && id == bar->getId()) {
      clicks.emplace_back(bar->getClickedPart(), bar->getClickKind());
    }
    return RecordingFather::onCommand(id);
  }
  const CWinStatusBar* bar = nullptr;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> clicks;
};

class StatusBarTest : public WindowTest {
 protected:
  HWND openFather() {
    father.setFont(font.handle());
    const HWND window = father.open(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    EXPECT_NE(window, nullptr);
    father.bar = &bar;
    return window;
  }

  std::vector<int> edges() const {
    int got[8] = {};
    const auto count = SendMessageA(bar.getHwnd(), SB_GETPARTS, 8, reinterpret_cast<LPARAM>(got));
    return std::vector<int>(got, got + count);
  }

  // The bar's window in the father's client coordinates: left, top, right, bottom.
  std::vector<LONG> rectInFather() const {
    RECT area{};
    GetWindowRect(bar.getHwnd(), &area);
    POINT corner{area.left, area.top};
    ScreenToClient(father.getHwnd(), &corner);
    return {corner.x, corner.y, corner.x + area.right - area.left,
            corner.y + area.bottom - area.top};
  }

  RECT partRect(int part) const {
    RECT rect{};
    SendMessageA(bar.getHwnd(), SB_GETRECT, static_cast<WPARAM>(part),
                 reinterpret_cast<LPARAM>(&rect));
    return rect;
  }

  ModelFont font;
  ClickFather father;
  CWinStatusBar bar;
};

TEST_F(StatusBarTest, SpansTheFathersClientWidthAtTheBottomAndFollowsItsSize) {
  const HWND window = openFather();
  ASSERT_TRUE(bar.place(&father, true));
  ASSERT_NE(bar.getHwnd(), nullptr) << "made at once in an open father";
  const auto style = static_cast<DWORD>(GetWindowLongPtrA(bar.getHwnd(), GWL_STYLE));
  const DWORD wanted = WS_CHILD | WS_VISIBLE | WS_BORDER | SBARS_TOOLTIPS | SBARS_SIZEGRIP;
  EXPECT_EQ(style & wanted, wanted);

  // A status bar is the font's height (13) plus 11 pixels high.
  for (const SIZE size : {SIZE{400, 300}, SIZE{250, 180}}) {
    MoveWindow(window, 100, 50, size.cx, size.cy, TRUE);
    bar.reposition();
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(rectInFather(),
              (std::vector<LONG>{0, client.bottom - 24, client.right, client.bottom}))
        << size.cx << " x " << size.cy;
  }

  // A dialog places its bar at every open; the bar keeps its one entry.
  EXPECT_TRUE(bar.place(&father, false));
  EXPECT_EQ(father.getElement(0), &bar);
  EXPECT_EQ(father.getElement(1), nullptr);
}

TEST_F(StatusBarTest, PartsAreSetByWidthsInCellsOrPixels) {
  CWinStatusBar loose;
  EXPECT_FALSE(loose.setPartsInCells(16, 40, 30, 5, 0)) << "no father";
  EXPECT_FALSE(loose.setPartsInPixels(19, 34, 34, 100, 0));

  openFather();
  ASSERT_TRUE(bar.place(&father, false));
  struct Case {
    bool cells;
    int widths[5];
    std::vector<int> edges;
  };
  const Case cases[] = {
      {true, {16, 40, 30, 5, 0}, {128, 448, 688, 728}},  // cells of 8 pixels
      {true, {16, 30, 30, 16, 5}, {128, 368, 608, 736, 776}},
      {false, {19, 34, 34, 100, 0}, {19, 53, 87, 187}},
      // An inner zero is an empty part, so the mark keeps its part in a narrow window.
      {false, {19, 0, 0, 100, 0}, {19, 19, 19, 119}},
      {false, {19, 0, 34, 0, 5}, {19, 19, 53, 53, 58}},
  };
  for (const Case& c : cases) {
    const auto& w = c.widths;
    EXPECT_TRUE(c.cells ? bar.setPartsInCells(w[0], w[1], w[2], w[3], w[4])
                        : bar.setPartsInPixels(w[0], w[1], w[2], w[3], w[4]));
    EXPECT_EQ(edges(), c.edges) << w[0] << " " << w[1] << " " << w[2] << " " << w[3] << " " << w[4];
  }
}

TEST_F(StatusBarTest, PartsShowTextsLiterallyAndIconsOwnerDrawn) {
  openFather();
  ASSERT_TRUE(bar.place(&father, false));
  ASSERT_TRUE(bar.setPartsInPixels(19, 34, 34, 100, 0));

  EXPECT_TRUE(bar.setPartText("Z&K", 1, CSysSentence()));
  EXPECT_TRUE(bar.setPartText("C:\\ZK", 2, CSysSentence("Ablage")));
  EXPECT_TRUE(bar.setPartIcon("DIALOGSTATUSZK", 3, CSysSentence("Marke")));
  EXPECT_FALSE(bar.setPartIcon("DIALOGSTATUSZK", CWinStatusBar::NoPart, CSysSentence()));
  EXPECT_FALSE(bar.setPartText("zu weit", 7, CSysSentence()));
  EXPECT_EQ(bar.getPartIcon(3), "DIALOGSTATUSZK");
  EXPECT_EQ(bar.getPartIcon(1), "");
  EXPECT_EQ(dumpWindow(bar.getHwnd()).substr(dumpWindow(bar.getHwnd()).find('\n') + 1),
            "  part 0 0..19 \"\"\n"
            "  part 1 21..53 \"Z&K\"\n"
            "  part 2 55..87 \"C:\\\\ZK\" tip \"Ablage\"\n"
            "  part 3 89..187 ownerdraw tip \"Marke\"\n");

  headlessDisplay()->clearDrawing();
  InvalidateRect(bar.getHwnd(), nullptr, TRUE);
  UpdateWindow(bar.getHwnd());
  bool literal = false;
  for (const DrawCall& call : headlessDisplay()->drawing()) {
    if (call.kind == DrawCall::Kind::Text && call.what == "Z&K") literal = true;
  }
  EXPECT_TRUE(literal) << "\"&\" is no mnemonic in a status bar";

  // The one part of the simple mode, and back to the parts.
  EXPECT_TRUE(bar.setPartText("einfach", CWinStatusBar::NoPart, CSysSentence()));
  EXPECT_NE(dumpWindow(bar.getHwnd()).find("  simple 0.."), std::string::npos);
  EXPECT_TRUE(bar.setPartText("", 0, CSysSentence()));
  EXPECT_NE(dumpWindow(bar.getHwnd()).find("  part 3 89..187 ownerdraw"), std::string::npos);
}

TEST_F(StatusBarTest, ClicksTellThePartAndTheKind) {
  openFather();
  ASSERT_TRUE(bar.place(&father, false));
  ASSERT_TRUE(bar.setPartsInPixels(19, 34, 34, 100, 0));
  ASSERT_TRUE(bar.subclass()) << "mouse messages pass through the framework to the control";

  HeadlessDisplay& screen = *headlessDisplay();
  screen.click(Target::statusPart(1));
  screen.click(Target::statusPart(0), Mouse::Right);
  screen.doubleClick(Target::statusPart(3));
  runScript();
  using Click = std::pair<std::uint32_t, std::uint32_t>;
  EXPECT_EQ(father.clicks, (std::vector<Click>{{1, CWinStatusBar::CLICK_SINGLE},
                                               {0, CWinStatusBar::CLICK_RIGHT},
                                               {3, CWinStatusBar::CLICK_SINGLE},
                                               {3, CWinStatusBar::CLICK_DOUBLE},
                                               {3, CWinStatusBar::CLICK_SINGLE}}));

  // Right of the last part there is no part.
  const RECT last = partRect(3);
  SendMessageA(bar.getHwnd(), WM_RBUTTONUP, 0, MAKELPARAM(last.right + 3, 10));
  ASSERT_FALSE(father.clicks.empty());
  EXPECT_EQ(father.clicks.back(), (Click{CWinStatusBar::NoPart, CWinStatusBar::CLICK_RIGHT}));

  // Any other message is no click and is kept from onCommand; the last click is forgotten.
  NMMOUSE other{};
  other.hdr = NMHDR{bar.getHwnd(), bar.getId(), NM_RETURN};
  LRESULT result = 0;
  EXPECT_FALSE(bar.filterCommand(
      CWinMessage(father.getHwnd(), WM_NOTIFY, bar.getId(), reinterpret_cast<LPARAM>(&other)),
      result));
  EXPECT_EQ(bar.getClickedPart(), CWinStatusBar::NoPart);
  EXPECT_EQ(bar.getClickKind(), CWinStatusBar::CLICK_NONE);
  EXPECT_FALSE(
      bar.filterCommand(CWinMessage(father.getHwnd(), WM_COMMAND, bar.getId(), 0), result));
}

// The father has no instance of its own, so the bitmap comes from the module instance.
TEST_F(StatusBarTest, IconPartsBlitTheirBitmapCutToItsSize) {
  addBitmapResource("DIALOGSTATUSZK", 95, 17, 32);
  setModuleInstance(reinterpret_cast<HINSTANCE>(static_cast<UINT_PTR>(0x5A)));
  openFather();
  ASSERT_TRUE(bar.place(&father, false));
  ASSERT_TRUE(bar.setPartsInPixels(19, 34, 34, 100, 0));
  ASSERT_TRUE(bar.setPartIcon("DIALOGSTATUSZK", 3, CSysSentence()));
  ASSERT_TRUE(bar.setPartIcon("FEHLT", 1, CSysSentence()));

  headlessDisplay()->clearDrawing();
  InvalidateRect(bar.getHwnd(), nullptr, TRUE);
  UpdateWindow(bar.getHwnd());
  setModuleInstance(nullptr);

  // WM_DRAWITEM hands over the part less 1 pixel on every side: 96 x 18 here.
  const RECT part = partRect(3);
  std::vector<std::pair<std::string, RECT>> blits;
  for (const DrawCall& call : headlessDisplay()->drawing()) {
    if (call.kind == DrawCall::Kind::Blit && call.window == bar.getHwnd()) {
      blits.emplace_back(call.what, call.rect);
    }
  }
  ASSERT_EQ(blits.size(), 1u) << "a bitmap that cannot be loaded is not drawn";
  EXPECT_EQ(blits[0].first, "DIALOGSTATUSZK");
  const RECT& copied = blits[0].second;
  EXPECT_EQ(copied.left, part.left + 1);
  EXPECT_EQ(copied.top, part.top + 1);
  EXPECT_EQ(copied.right - copied.left, 95);
  EXPECT_EQ(copied.bottom - copied.top, 17);
}

}  // namespace
