// Rules of the X11 display that need no server: keys, scale, names, images.
// Before the X headers, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "layer/resources.h"
#include "win32/keys.h"
#include "x11/x11connection.h"
#include "x11/x11images.h"
#include "x11/x11keys.h"
#include "x11/x11scale.h"
#include "x11/x11windowprops.h"

#include <X11/keysym.h>

#include <cmath>
#include <limits>

namespace {

// Each keysym gives the virtual key of its place on the layout. Both cases of a letter give the
// upper-case letter code, and a keypad key can share a code with its main-key twin. A keysym with
// no Windows key gives 0. The failure message names the keysym through XKeysymToString, so a
// failing case shows which key broke.
TEST(X11Keys, KeysymsMapToTheVirtualKeysOfTheirPlaceOnTheLayout) {
  struct Case {
    KeySym keysym;
    UINT key;
  };
  const Case cases[] = {
      {XK_a, 'A'},
      {XK_Z, 'Z'},
      {XK_z, 'Z'},
      {XK_0, '0'},
      {XK_9, '9'},
      {XK_Return, VK_RETURN},
      {XK_KP_Enter, VK_RETURN},
      {XK_Escape, VK_ESCAPE},
      {XK_Tab, VK_TAB},
      {XK_ISO_Left_Tab, VK_TAB},
      {XK_space, VK_SPACE},
      {XK_F1, VK_F1},
      {XK_F10, VK_F10},
      {XK_F12, VK_F12},
      {XK_Alt_L, VK_MENU},
      {XK_Control_R, VK_CONTROL},
      {XK_Shift_L, VK_SHIFT},
      {XK_KP_0, VK_NUMPAD0},
      {XK_KP_Home, VK_HOME},
      {XK_Delete, VK_DELETE},
      // German layout: umlauts and sharp s on the keys Windows calls OEM 7, 3, 1, 4.
      {XK_adiaeresis, VK_OEM_7},
      {XK_odiaeresis, VK_OEM_3},
      {XK_udiaeresis, VK_OEM_1},
      {XK_ssharp, VK_OEM_4},
      {XK_numbersign, VK_OEM_2},
      {XK_less, VK_OEM_102},
      {XK_plus, VK_OEM_PLUS},
      {XK_minus, VK_OEM_MINUS},
      {XK_comma, VK_OEM_COMMA},
      {XK_period, VK_OEM_PERIOD},
      // Keys the window system does not know.
      {XK_ISO_Level3_Shift, 0},
      {XK_eacute, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(virtualKeyFromKeysym(c.keysym), c.key) << XKeysymToString(c.keysym);
  }
}

// The text counts only if it is a whole decimal number from 48 to 960 inclusive, with surrounding
// whitespace allowed. Empty text, units, inner spaces, hex, NaN, infinities, negatives, zero and
// values that overflow a double ("1e400") all give 96. The edges are exact: 47.9 and 960.5 fall
// back to 96.
TEST(X11Scale, XftDpiOutsideASaneRangeCountsAs96) {
  const std::pair<const char*, double> cases[] = {
      {"96", 96},         {"192", 192},    {"144.5", 144.5}, {" 120\t", 120}, {"48", 48},
      {"960", 960},       {"1.92e2", 192}, {"", 96},         {"   ", 96},     {"47.9", 96},
      {"960.5", 96},      {"96000", 96},   {"1e12", 96},     {"1e400", 96},  {"-192", 96},
      {"0", 96},          {"nan", 96},     {"inf", 96},      {"-inf", 96},   {"96dpi", 96},
      {"9 6", 96},        {"0x60", 96},    {"abc", 96},
  };
  // The quotes around the text make whitespace-only cases readable in a failure.
  for (const auto& [text, dpi] : cases) EXPECT_EQ(dpiFromResource(text), dpi) << '"' << text << '"';
}

// The expected factors are dpi/96 rounded to the nearest quarter, never below 1. For example,
// 110/96 ≈ 1.146 is nearer 1.25 than 1, and 100/96 ≈ 1.04 gives 1. The screen size also caps the
// factor: 288 dpi gives 3 on 3840 x 2160 but 2.25 on 1920 x 1080, and 192 dpi on 640 x 480 stays
// at 1. Unusable dpi values (96000, 1e12, -1, NaN) give 1.
TEST(X11Scale, TheFactorIsDpiOver96ToAQuarterAndLeavesRoomForADialog) {
  struct Case {
    double dpi;
    int width, height;
    double scale;
  };
  const Case cases[] = {
      {96, 1920, 1080, 1},     {100, 1920, 1080, 1},      {110, 1920, 1080, 1.25},
      {120, 1920, 1080, 1.25}, {143, 1920, 1080, 1.5},    {144, 1920, 1080, 1.5},
      {168, 1920, 1080, 1.75}, {192, 1920, 1080, 2},      {60, 1920, 1080, 1},
      {288, 3840, 2160, 3},    {960, 7680, 4320, 9},      {288, 1920, 1080, 2.25},
      {960, 1920, 1080, 2.25}, {192, 1024, 768, 1.5},     {192, 640, 480, 1},
      {192, 320, 200, 1},      {192, 0, 0, 1},            {96000, 3840, 2160, 1},
      {1e12, 1920, 1080, 1},   {-1, 1920, 1080, 1},
      {std::numeric_limits<double>::quiet_NaN(), 1920, 1080, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scaleFor(c.dpi, c.width, c.height), c.scale)
        << c.dpi << " dpi on " << c.width << " x " << c.height;
  }
}

// Each edge is rounded on its own (halves up), so what meets in the layer meets on the
// screen, and a line one layer pixel wide never vanishes.
TEST(X11Scale, EdgesRoundOnTheirOwnSoRectanglesMeetAndLinesStay) {
  // A layer edge x maps to x * factor rounded half up. For example, 2 at 1.25 is 2.5 and becomes
  // 3, 3 at 1.5 is 4.5 and becomes 5, and -1 at 1.5 is -1.5 and becomes -1, toward plus infinity
  // rather than away from zero.
  const struct {
    double factor;
    int x, device;
  } edges[] = {{1, 7, 7},       {1.25, 2, 3},  {1.25, 3, 4},  {1.5, 1, 2},     {1.5, 3, 5},
               {1.5, -1, -1},   {1.75, 2, 4},  {1.75, 1, 2},  {2, -3, -6},     {2.25, 2, 5}};
  for (const auto& e : edges) {
    EXPECT_EQ(DeviceScale(e.factor).edge(e.x), e.device) << e.x << " at " << e.factor;
  }
  // For each factor and each x across negative and positive values, a rectangle ending at x and a
  // one-pixel line starting at x must abut with no gap. The line must be 1 to ceil(factor) device
  // pixels wide, and its first and last device pixels must map back to x through layerPixel.
  for (const double factor : {1.0, 1.25, 1.5, 1.75, 2.0, 2.25, 3.0}) {
    SCOPED_TRACE(factor);
    const DeviceScale scale(factor);
    for (int x = -40; x < 300; ++x) {
      const XRectangle left = xRectangle(scale.rect(RECT{x - 3, 5, x, 6}));
      const XRectangle line = xRectangle(scale.rect(RECT{x, 5, x + 1, 6}));
      ASSERT_EQ(left.x + left.width, line.x) << "no gap, no overlap at " << x;
      ASSERT_EQ(line.y, left.y);
      ASSERT_GE(line.width, 1) << x;
      ASSERT_LE(line.width, static_cast<int>(std::ceil(factor))) << x;
      ASSERT_EQ(scale.layerPixel(line.x), x) << "the first device pixel of " << x;
      ASSERT_EQ(scale.layerPixel(line.x + line.width - 1), x) << "the last device pixel of " << x;
      // Lengths are checked only for x >= 0, where lround's rounding of halves away from zero is
      // the same as rounding half up.
      if (x >= 0) {
        ASSERT_EQ(scale.length(x), std::lround(x * factor)) << x;
      }
    }
    // Worked values for measure(1): lround(1.25) = 1, lround(1.5) = 2, lround(2.25) = 2. The
    // result never drops below 1.
    EXPECT_EQ(scale.measure(1), std::max(1L, std::lround(factor)));
    EXPECT_EQ(scale.measure(0), 0);
  }
  // A rectangle whose right edge (8) lies before its left edge (10) keeps x = 10 * 1.5 = 15 and
  // gets width 0, not a negative width.
  const XRectangle empty = xRectangle(DeviceScale(1.5).rect(RECT{10, 10, 8, 10}));
  EXPECT_EQ(empty.x, 15);
  EXPECT_EQ(empty.width, 0);
  // A factor below 1, or NaN, is raised to 1.
  EXPECT_EQ(DeviceScale(0.5).factor(), 1) << "never below the layer's own pixels";
  EXPECT_EQ(DeviceScale(std::numeric_limits<double>::quiet_NaN()).factor(), 1);
}

// The instance is the basename of the path in lower case, and className is the basename as
// written. A bare name with no directory works the same way.
TEST(X11Names, ClassTitleAndIconValues) {
  EXPECT_EQ(programClass("/usr/local/bin/ZKGetMachId").instance, "zkgetmachid");
  EXPECT_EQ(programClass("/usr/local/bin/ZKGetMachId").className, "ZKGetMachId");
  EXPECT_EQ(programClass("ZK").instance, "zk");
  // Latin-1 has no euro sign and no typographic quotes; umlauts stay.
  EXPECT_EQ(latin1FromCp1252("Gr\xF6\xDF"
                             "e \x80 \x93x\x94"),
            "Gr\xF6\xDF"
            "e ? ?x?");
  // Each image becomes its width, its height, then its pixels, in the order given. Here that is 2,
  // 1 and two pixels for the first image, then 1, 2 and two pixels for the second.
  const ImagePixels small{2, 1, {0xFF000000, 0x80FFFFFF}};
  const ImagePixels big{1, 2, {1, 2}};
  EXPECT_EQ(netWmIcon({&small, &big}),
            (std::vector<long>{2, 1, 0xFF000000L, 0x80FFFFFFL, 1, 2, 1, 2}));
}

// The icon goes to the server in pieces; put together they are the whole value, whatever the
// piece size, and no piece is larger than asked.
TEST(X11Names, IconPiecesMakeUpTheWholeValue) {
  const ImagePixels small{2, 1, {0xFF000000, 0x80FFFFFF}};
  const ImagePixels big{3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}};
  const ImagePixels empty{0, 0, {}};
  const std::vector<const ImagePixels*> images{&small, &empty, &big};
  const std::vector<long> whole = netWmIcon(images);
  // The whole value is 4 longs for the 2 x 1 image and 11 for the 3 x 3 image. The 0 x 0 image
  // adds no width/height header at all.
  ASSERT_EQ(whole.size(), 4u + 11u);
  // The piece sizes run from below the length of one image's entry, through exact fits (4 and 15),
  // to more than the whole value. Every piece handed to the callback must be non-empty and no
  // longer than asked.
  for (std::size_t size : {3u, 4u, 7u, 15u, 100u}) {
    std::vector<long> joined;
    netWmIconPieces(images, size, [&](const std::vector<long>& piece) {
      EXPECT_LE(piece.size(), size);
      EXPECT_FALSE(piece.empty());
      joined.insert(joined.end(), piece.begin(), piece.end());
    });
    EXPECT_EQ(joined, whole) << size;
  }
}

// The smallest drawing whose width is at least the asked width is chosen, so 26 takes the 34
// drawing even though 17 is almost as close. A width past the largest (60) takes the largest, and
// an empty list gives nullptr.
TEST(X11Images, TheSmallestDrawingAtLeastAsLargeIsTaken) {
  const ImagePixels one{17, 17, {}};
  const ImagePixels two{34, 34, {}};
  const ImagePixels three{51, 51, {}};
  const std::vector<const ImagePixels*> drawings{&one, &two, &three};
  const std::pair<int, const ImagePixels*> cases[] = {
      {1, &one}, {17, &one}, {18, &two}, {26, &two}, {34, &two}, {35, &three}, {60, &three}};
  for (const auto& [width, expected] : cases) {
    EXPECT_EQ(drawingFor(drawings, width), expected) << width;
  }
  EXPECT_EQ(drawingFor({}, 17), nullptr);
}

// Smaller sizes average the area each pixel covers; larger ones interpolate; colours are
// weighed by alpha.
// g++ 12 at -O3 takes the vectors of the table of cases for "maybe uninitialized" where
// it destroys them (its cleanup path for an initializer that throws); every one is made.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
TEST(X11Images, ResamplingFiltersInsteadOfRepeatingPixels) {
  using Pixels = std::vector<std::uint32_t>;
  constexpr std::uint32_t Black = 0xFF000000;
  constexpr std::uint32_t White = 0xFFFFFFFF;
  // Worked cases: "three to two" gives each output pixel 1.5 source pixels, black plus half of a
  // white, so it is 1/3 white, or 0x55. "beside a clear pixel" averages alpha to 0x80 but keeps
  // the red pure, because the clear pixel's colour carries no weight. "two to four" interpolates
  // to about 1/4 and 3/4 white, 0x40 and 0xBF.
  const struct {
    const char* what;
    ImagePixels image;
    int width, height;
    Pixels expected;
  } cases[] = {
      {"own size", {2, 1, {0x12345678, 0x9ABCDEF0}}, 2, 1, {0x12345678, 0x9ABCDEF0}},
      {"blocks of two", {4, 2, {Black, Black, White, White, Black, Black, White, White}}, 2, 1,
       {Black, White}},
      {"a checkerboard", {2, 2, {Black, White, White, Black}}, 1, 1, {0xFF808080}},
      {"three to two", {3, 1, {Black, White, Black}}, 2, 1, {0xFF555555, 0xFF555555}},
      {"beside a clear pixel", {2, 1, {0x00000000, 0xFFFF0000}}, 1, 1, {0x80FF0000}},
      {"two to four", {2, 1, {Black, White}}, 4, 1, {Black, 0xFF404040, 0xFFBFBFBF, White}},
      {"one to three", {1, 1, {0x80102030}}, 3, 1, Pixels(3, 0x80102030)},
      {"to nothing", {1, 1, {Black}}, 0, 1, {}},
      {"from nothing", {0, 0, {}}, 2, 2, {}},
  };
  for (const auto& c : cases) {
    const ImagePixels scaled = resampledPixels(c.image, c.width, c.height);
    EXPECT_EQ(scaled.argb, c.expected) << c.what;
    // The width is checked only when pixels are expected, because the cases that resize to or from
    // nothing expect no pixels.
    if (!c.expected.empty()) {
      EXPECT_EQ(scaled.width, c.width) << c.what;
    }
  }
}
#pragma GCC diagnostic pop

// Each standard icon name gives size * size pixels with a clear corner, a solid pixel at row 20,
// column 16, and a non-empty sign. An unrecognised name gives no pixels.
TEST(X11Images, SystemIconsHaveShapes) {
  for (const char* name : {"IDI_INFORMATION", "IDI_ERROR", "IDI_QUESTION", "IDI_WARNING"}) {
    const ImagePixels icon = systemIconShape(name, 32);
    ASSERT_EQ(icon.argb.size(), 32u * 32u) << name;
    EXPECT_EQ(icon.argb[0] >> 24, 0u) << name << ": the corner is clear";
    EXPECT_EQ(icon.argb[20 * 32 + 16] >> 24, 0xFFu) << name << ": the middle is solid";
    EXPECT_FALSE(systemIconSign(name).empty()) << name;
  }
  EXPECT_TRUE(systemIconShape("DIALOGICON", 32).argb.empty());
}

}  // namespace
