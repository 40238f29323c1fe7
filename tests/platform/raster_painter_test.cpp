// The software painter: what it paints lands where the layer's rounding rule puts it, inside
// the clip, in the X display's look, with text measured as it is drawn.
#include "dialogframe.h"
#include "layer/devicescale.h"
#include "layer/resources.h"
#include "pngdump.h"
#include "raster/rasterpainter.h"
#include "scopedenv.h"
#include "scratchdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

// fontconfig loses a few bytes while it parses its configuration, once per process, whoever
// asks it first; the leak checker of the sanitizer build is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

constexpr COLORREF White = RGB(0xFF, 0xFF, 0xFF);

std::uint32_t opaque(COLORREF color) {
  return 0xFF000000u | static_cast<std::uint32_t>(GetRValue(color)) << 16 |
         static_cast<std::uint32_t>(GetGValue(color)) << 8 | GetBValue(color);
}

// A transparent buffer with a stride wider than its rows (a painter that confuses the two
// shows), and targets that paint into all of it.
class Pixels {
 public:
  Pixels(int width, int height)
      : width_(width), height_(height), data_(static_cast<std::size_t>(width + 3) * height, 0) {}

  RasterTarget target(double scale, int originX = 0, int originY = 0) {
    RasterTarget t;
    t.buffer = RasterBuffer{data_.data(), width_, height_, width_ + 3};
    t.originX = originX;
    t.originY = originY;
    t.scale = scale;
    t.clip = {RECT{0, 0, width_, height_}};
    return t;
  }
  std::uint32_t at(int x, int y) const {
    return data_[static_cast<std::size_t>(y) * (width_ + 3) + x];
  }
  bool operator==(const Pixels& other) const { return data_ == other.data_; }
  // The bounds of the pixels that differ from other (empty when none does).
  RECT differences(const Pixels& other) const {
    RECT r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        if (at(x, y) == other.at(x, y)) continue;
        r = RECT{std::min<LONG>(r.left, x), std::min<LONG>(r.top, y),
                 std::max<LONG>(r.right, x + 1), std::max<LONG>(r.bottom, y + 1)};
      }
    }
    return r.left > r.right ? RECT{} : r;
  }
  // Writes the pixels as NAME.png into the directory ZK_RASTER_DUMP names, if it is set.
  void dump(const std::string& name) const {
    if (const char* dir = std::getenv("ZK_RASTER_DUMP")) {
      pngdump::write(std::string(dir) + "/" + name + ".png", data_.data(), width_, height_,
                     width_ + 3);
    }
  }

  int width_;
  int height_;
  std::vector<std::uint32_t> data_;
};

bool inside(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

DrawCall callOf(DrawCall::Kind kind, RECT rect, COLORREF color = 0, std::string what = {}) {
  DrawCall call{};
  call.kind = kind;
  call.rect = rect;
  call.color = color;
  call.what = std::move(what);
  return call;
}

DrawCall textCall(RECT rect, std::string text, const FontSpec& font, COLORREF color,
                  int mnemonic = -1) {
  DrawCall call = callOf(DrawCall::Kind::Text, rect, color, std::move(text));
  call.font = font;
  call.mnemonic = mnemonic;
  return call;
}

const FontSpec Arial11{"Arial", -11, 400};

// The fonts resolve "Arial" to a face with Arial's design (Liberation Sans, or Arial).
bool haveArialMetrics(RasterFonts& fonts) {
  const TEXTMETRICA design = fonts.metrics(FontSpec{"Arial", -2048, 400});
  return design.tmAscent == 1854 && design.tmDescent == 434;
}

struct Painting : testing::Test {
  RasterFonts fonts;
  RasterPainter painter{fonts};
};

// Fills and lines at each scale, client origin (3, 2): every edge on the pixel the rounding
// rule gives, nothing around them touched.
TEST_F(Painting, FillsAndLinesLandOnTheDeviceEdgesOfTheScale) {
  const struct {
    double scale;
    RECT fill, line;
  } cases[] = {{1, {10, 11, 26, 33}, {33, 6, 34, 42}},
               {1.25, {13, 14, 33, 41}, {41, 8, 43, 53}},
               {1.5, {15, 17, 39, 50}, {50, 9, 51, 63}},
               {2, {20, 22, 52, 66}, {66, 12, 68, 84}}};
  const COLORREF red = RGB(0xE0, 0x10, 0x20);
  const COLORREF blue = RGB(0x10, 0x20, 0xC0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    Pixels pixels(100, 100);
    painter.paint(pixels.target(c.scale, 3, 2), callOf(DrawCall::Kind::Fill, {7, 9, 23, 31}, red));
    painter.paint(pixels.target(c.scale, 3, 2),
                  callOf(DrawCall::Kind::Line, {30, 4, 31, 40}, blue));
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 100; ++x) {
        const std::uint32_t expected = inside(c.fill, x, y)   ? opaque(red)
                                       : inside(c.line, x, y) ? opaque(blue)
                                                              : 0u;
        ASSERT_EQ(pixels.at(x, y), expected) << x << "," << y;
      }
    }
  }
}

// A translucent bitmap painted through two overlapping clip rectangles (and one reaching
// past the buffer) is blended once everywhere inside them and touches nothing outside.
TEST_F(Painting, ClipLimitsWhatACallTouchesAndOverlapsBlendOnce) {
  addBitmapResource("RASTERTEST.HALF",
                    ImagePixels{8, 8, std::vector<std::uint32_t>(64, 0x80FF0000)}, 32);
  const DrawCall blit = callOf(DrawCall::Kind::Blit, {2, 2, 10, 10}, 0, "RASTERTEST.HALF");
  Pixels whole(60, 40);
  painter.paint(whole.target(1.5), blit);
  Pixels clipped(60, 40);
  RasterTarget target = clipped.target(1.5);
  const std::vector<RECT> clip{{0, 0, 9, 40}, {6, 0, 60, 12}, {50, 30, 100, 100}};
  target.clip = clip;
  painter.paint(target, blit);
  EXPECT_EQ(whole.at(4, 4) >> 24, 0x80u);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 60; ++x) {
      const bool allowed =
          std::any_of(clip.begin(), clip.end(), [&](const RECT& r) { return inside(r, x, y); });
      ASSERT_EQ(clipped.at(x, y), allowed ? whole.at(x, y) : 0u) << x << "," << y;
    }
  }
  Pixels untouched(60, 40);
  target = untouched.target(1.5);
  target.clip.clear();
  painter.paint(target, blit);
  EXPECT_EQ(untouched.differences(Pixels(60, 40)).right, 0) << "an empty clip paints nothing";
}

// Text lies inside the room its measured width and the font's height give it, at every
// scale, in its colour: fully covered pixels are the colour, the others lie between it and
// the background.
TEST_F(Painting, TextDrawsInsideItsRoomInItsColour) {
  const COLORREF ink = RGB(0x20, 0x40, 0x80);
  for (const double scale : {1.0, 1.25, 1.5, 2.0}) {
    SCOPED_TRACE(scale);
    fonts.measureAt(scale);
    const std::string text =
        "HELLO Welt, gr\xF6\xDF"
        "er";
    const int width = fonts.width(Arial11, text);
    const TEXTMETRICA metrics = fonts.metrics(Arial11);
    Pixels blank(200, 60);
    painter.paint(blank.target(scale), callOf(DrawCall::Kind::Fill, {0, 0, 200, 60}, White));
    Pixels pixels = blank;
    painter.paint(pixels.target(scale), textCall({10, 8, 150, 30}, text, Arial11, ink));
    const DeviceScale device(scale);
    const RECT room{device.edge(10), device.edge(8), device.edge(10 + width),
                    device.edge(8 + metrics.tmHeight)};
    const RECT drawn = pixels.differences(blank);
    EXPECT_GE(drawn.left, room.left);
    EXPECT_GE(drawn.top, room.top);
    EXPECT_LE(drawn.right, room.right);
    EXPECT_LE(drawn.bottom, room.bottom);
    EXPECT_GE(drawn.right - drawn.left, (room.right - room.left) * 9 / 10) << "all of it drawn";
    bool full = false;
    for (int y = drawn.top; y < drawn.bottom; ++y) {
      for (int x = drawn.left; x < drawn.right; ++x) {
        const std::uint32_t p = pixels.at(x, y);
        full = full || p == opaque(ink);
        // The share of ink in the red channel predicts the other two.
        const double share = (255.0 - ((p >> 16) & 0xFF)) / (255 - GetRValue(ink));
        ASSERT_NEAR(255 - share * (255 - GetGValue(ink)), (p >> 8) & 0xFF, 2) << x << "," << y;
        ASSERT_NEAR(255 - share * (255 - GetBValue(ink)), p & 0xFF, 2) << x << "," << y;
        ASSERT_EQ(p >> 24, 0xFFu);
      }
    }
    EXPECT_TRUE(full) << "horizontal stems are fully covered";
    pixels.dump("text-" + std::to_string(scale));
  }
}

// Widths are the advances of Arial's design (Liberation Sans has the same), each glyph's
// advance rounded to whole device pixels as drawn, the sum divided back by the scale and
// rounded up.
TEST_F(Painting, WidthsAreArialsAdvancesAtTheDeviceSize) {
  if (!haveArialMetrics(fonts)) GTEST_SKIP() << "no face with Arial's metrics installed";
  const struct {
    const char* text;
    int em;
    double scale;
    int width;
  } cases[] = {
      // H 1479, a 1139, l 455, o 1139, space 569, W 1933, e 1139, t 569 (of 2048)
      {"Hallo Welt", 11, 1, 8 + 6 + 2 + 2 + 6 + 3 + 10 + 6 + 2 + 3},
      // at 16.5 pixels: 11.92, 9.18, 3.67, 9.18, 4.58, 15.57, 9.18, 4.58; 77 / 1.5 rounded up
      {"Hallo Welt", 11, 1.5, 52},
      // W 1933, M 1706, i 455 at 20 pixels: 18.88, 16.66, 4.44
      {"WMi", 20, 1, 19 + 17 + 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    fonts.measureAt(c.scale);
    EXPECT_EQ(fonts.width(FontSpec{"Arial", -c.em, 400}, c.text), c.width) << c.scale;
  }
  fonts.measureAt(1);
  EXPECT_EQ(fonts.width(Arial11, ""), 0);
}

// The mnemonic's underline lies one device pixel (scaled) below the baseline, under the ink
// of its character and nowhere else.
TEST_F(Painting, MnemonicUnderlineLandsUnderItsCharacter) {
  for (const double scale : {1.0, 1.5}) {
    SCOPED_TRACE(scale);
    const DeviceScale device(scale);
    auto painted = [&](const std::string& text, int mnemonic) {
      Pixels pixels(120, 40);
      painter.paint(pixels.target(scale), callOf(DrawCall::Kind::Fill, {0, 0, 120, 40}, White));
      painter.paint(pixels.target(scale), textCall({6, 4, 100, 20}, text, Arial11, 0, mnemonic));
      return pixels;
    };
    const RECT underline = painted("Datei", 2).differences(painted("Datei", -1));
    const RECT t = painted("Dat", -1).differences(painted("Da", -1));
    const int baseline = device.edge(4 + static_cast<int>(fonts.metrics(Arial11).tmAscent));
    EXPECT_EQ(underline.top, baseline + device.measure(1));
    EXPECT_EQ(underline.bottom - underline.top, device.measure(1));
    EXPECT_LE(underline.left, t.left + 1);
    EXPECT_GE(underline.right, t.right - 1);
    EXPECT_LE(underline.right - underline.left, t.right - t.left + 2 * device.measure(1));
  }
}

// A push button's face in each state: its fill, its border (two layer pixels wide when it has
// the focus), and rounded corners, as the X display paints them.
TEST_F(Painting, FaceStatesChangeBorderAndFill) {
  const struct {
    UINT states;
    COLORREF border, fill;
    int borderWidth;
  } cases[] = {
      {0, RGB(0xC8, 0xC8, 0xC8), RGB(0xFD, 0xFD, 0xFD), 1},
      {face::Hot, RGB(0x8C, 0xB8, 0xE8), RGB(0xF2, 0xF7, 0xFD), 1},
      {face::Pressed | face::Hot, RGB(0x5A, 0x96, 0xD8), RGB(0xDD, 0xEB, 0xFB), 1},
      {face::Default, RGB(0x00, 0x67, 0xC0), RGB(0xFD, 0xFD, 0xFD), 1},
      {face::Focused | face::Default, RGB(0x00, 0x67, 0xC0), RGB(0xFD, 0xFD, 0xFD), 2},
      {face::Focused | face::Pressed, RGB(0x00, 0x67, 0xC0), RGB(0xDD, 0xEB, 0xFB), 2},
      {face::Disabled | face::Focused | face::Default, RGB(0xDE, 0xDE, 0xDE), RGB(0xF6, 0xF6, 0xF6),
       1},
  };
  for (const double scale : {1.0, 2.0}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "states " << c.states << " at " << scale);
      const DeviceScale device(scale);
      Pixels pixels(200, 80);
      DrawCall call = callOf(DrawCall::Kind::Face, {10, 10, 90, 36});
      call.item = c.states;
      painter.paint(pixels.target(scale), call);
      const int middle = device.edge(50);
      EXPECT_EQ(pixels.at(middle, device.edge(23)), opaque(c.fill));
      EXPECT_EQ(pixels.at(middle, device.edge(10)), opaque(c.border));
      EXPECT_EQ(pixels.at(middle, device.edge(11)), opaque(c.borderWidth == 2 ? c.border : c.fill));
      EXPECT_EQ(pixels.at(middle, device.edge(12)), opaque(c.fill));
      EXPECT_LT(pixels.at(device.edge(10), device.edge(10)) >> 24, 0x80u) << "a rounded corner";
      EXPECT_EQ(pixels.at(middle, device.edge(36)), 0u) << "nothing below the face";
    }
  }
}

// Bitmaps and icons come at the device size from the program's drawing nearest in size at
// or above it; a part of a bitmap is cut from the whole one as drawn.
TEST_F(Painting, BitmapsAndIconsLandAtTheDeviceSize) {
  auto pattern = [](int width, int height, std::uint32_t salt) {
    ImagePixels image{width, height, {}};
    for (int i = 0; i < width * height; ++i) {
      image.argb.push_back(0xFF000000u | (salt + static_cast<std::uint32_t>(i) * 0x010305u));
    }
    return image;
  };
  const ImagePixels large = pattern(16, 8, 0x102030);
  addBitmapResource("RASTERTEST.BMP", {pattern(8, 4, 0x405060), large}, 32);
  addIconResource("RASTERTEST.ICO",
                  {ImagePixels{16, 16, std::vector<std::uint32_t>(256, 0xFFFF0000)},
                   ImagePixels{32, 32, std::vector<std::uint32_t>(1024, 0xFF0000FF)}});
  Pixels pixels(60, 60);
  painter.paint(pixels.target(2), callOf(DrawCall::Kind::Blit, {5, 5, 13, 9}, 0, "RASTERTEST.BMP"));
  DrawCall part = callOf(DrawCall::Kind::Blit, {5, 20, 9, 24}, 0, "RASTERTEST.BMP");
  part.source = POINT{4, 0};
  painter.paint(pixels.target(2), part);
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 60; ++x) {
      std::uint32_t expected = 0;
      if (inside(RECT{10, 10, 26, 18}, x, y)) expected = large.argb[(y - 10) * 16 + (x - 10)];
      if (inside(RECT{10, 40, 18, 48}, x, y)) expected = large.argb[(y - 40) * 16 + (x - 2)];
      ASSERT_EQ(pixels.at(x, y), expected) << x << "," << y;
    }
  }
  const struct {
    double scale;
    RECT at;
    std::uint32_t color;
  } icons[] = {{1, {4, 4, 20, 20}, 0xFFFF0000}, {1.5, {6, 6, 30, 30}, 0xFF0000FF}};
  for (const auto& icon : icons) {
    SCOPED_TRACE(icon.scale);
    Pixels drawn(40, 40);
    painter.paint(drawn.target(icon.scale),
                  callOf(DrawCall::Kind::Icon, {4, 4, 20, 20}, 0, "RASTERTEST.ICO"));
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) {
        ASSERT_EQ(drawn.at(x, y), inside(icon.at, x, y) ? icon.color : 0u) << x << "," << y;
      }
    }
  }
}

// A message box's system icon: its shape in its colour with the white sign in the middle.
TEST_F(Painting, SystemIconsCarryTheirSign) {
  Pixels pixels(70, 70);
  painter.paint(pixels.target(2), callOf(DrawCall::Kind::Icon, {1, 1, 33, 33}, 0, "IDI_WARNING"));
  EXPECT_EQ(pixels.at(34, 60), 0xFFF2A900u) << "the triangle's wide part";
  EXPECT_EQ(pixels.at(4, 4), 0u) << "beside the triangle's point";
  RECT white{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (int y = 0; y < 70; ++y) {
    for (int x = 0; x < 70; ++x) {
      if (pixels.at(x, y) != 0xFFFFFFFFu) continue;
      white = RECT{std::min<LONG>(white.left, x), std::min<LONG>(white.top, y),
                   std::max<LONG>(white.right, x + 1), std::max<LONG>(white.bottom, y + 1)};
    }
  }
  ASSERT_LT(white.left, white.right) << "a white sign";
  EXPECT_NEAR((white.left + white.right) / 2.0, 34, 3) << "centred across";
  EXPECT_GT(white.top, 14);
  EXPECT_LT(white.bottom, 64);
  pixels.dump("warning");
}

// The dialog's frame paints the same after the first time, when glyphs and images come from
// the caches; ZK_RASTER_DUMP=dir writes it as dialog.png for a look.
TEST_F(Painting, DialogFramePaintsTheSameFromTheCaches) {
  fonts.measureAt(1.25);
  auto frame = [&] {
    Pixels pixels(800, 600);
    for (const DrawCall& call : dialogFrame()) painter.paint(pixels.target(1.25, 0, 20), call);
    return pixels;
  };
  const Pixels first = frame();
  EXPECT_TRUE(frame() == first);
  EXPECT_NE(first.at(100, 30), 0u);
  first.dump("dialog");
}

}  // namespace

// A later start opens its faces from the answers an earlier one kept: the same measures; it
// is the kept answer that is used, not a new match; and one that does not open counts as none.
TEST(RasterFontMatches, KeptAnswersOpenTheSameFacesAtTheNextStart) {
  ScratchDir home;
  ScopedEnv homeVariable("HOME", home.host().c_str());
  ScopedEnv cacheVariable("XDG_CACHE_HOME", nullptr);
  const FontSpec arial{"Arial", -11};
  const FontSpec mono{"DejaVu Sans Mono", -11};
  const std::string text = "Maschinenkennung auslesen";
  const std::string file = ".cache/zentik/fontmatch-test_platform";
  int arialWidth = 0;
  int monoWidth = 0;
  {
    RasterFonts first(FontMatchCache::load());
    arialWidth = first.width(arial, text);
    monoWidth = first.width(mono, text);
    first.saveMatches();
  }
  ASSERT_NE(arialWidth, monoWidth);
  std::optional<FontMatchRecord> kept = parseFontMatchText(home.read(file));
  ASSERT_TRUE(kept.has_value());
  ASSERT_EQ(kept->answers.count("Arial|400|roman"), 1u);
  ASSERT_EQ(kept->answers.count("DejaVu Sans Mono|400|roman"), 1u);
  EXPECT_EQ(RasterFonts(FontMatchCache::load()).width(arial, text), arialWidth);

  std::string& answer = kept->answers["Arial|400|roman"];
  const std::string original = answer;
  answer = kept->answers["DejaVu Sans Mono|400|roman"];
  home.write(file, fontMatchText(*kept));
  EXPECT_EQ(RasterFonts(FontMatchCache::load()).width(arial, text), monoWidth);

  const std::size_t at = original.find(":file=");
  ASSERT_NE(at, std::string::npos);
  answer = original.substr(0, at) + ":file=/nowhere.ttf" + original.substr(original.find(':', at + 1));
  home.write(file, fontMatchText(*kept));
  EXPECT_EQ(RasterFonts(FontMatchCache::load()).width(arial, text), arialWidth);
}
