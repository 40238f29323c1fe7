// Rules of the X11 display that need no server: keys, scale, names.
// Before the X headers, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "layer/resources.h"
#include "win32/keys.h"
#include "x11/x11connection.h"
#include "x11/x11images.h"
#include "x11/x11keys.h"
#include "x11/x11windowprops.h"

#include <X11/keysym.h>

#include <limits>

namespace {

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

TEST(X11Scale, XftDpiOutsideASaneRangeCountsAs96) {
  const std::pair<const char*, double> cases[] = {
      {"96", 96},         {"192", 192},    {"144.5", 144.5}, {" 120\t", 120}, {"48", 48},
      {"960", 960},       {"1.92e2", 192}, {"", 96},         {"   ", 96},     {"47.9", 96},
      {"960.5", 96},      {"96000", 96},   {"1e12", 96},     {"1e400", 96},  {"-192", 96},
      {"0", 96},          {"nan", 96},     {"inf", 96},      {"-inf", 96},   {"96dpi", 96},
      {"9 6", 96},        {"0x60", 96},    {"abc", 96},
  };
  for (const auto& [text, dpi] : cases) EXPECT_EQ(dpiFromResource(text), dpi) << '"' << text << '"';
}

TEST(X11Scale, TheFactorIsTheRoundedDpiOver96AndLeavesRoomForADialog) {
  struct Case {
    double dpi;
    int width, height;
    int scale;
  };
  const Case cases[] = {
      {96, 1920, 1080, 1},   {143, 1920, 1080, 1},  {144, 1920, 1080, 2}, {192, 1920, 1080, 2},
      {288, 3840, 2160, 3},  {960, 7680, 4320, 9},  {288, 1920, 1080, 2}, {960, 1920, 1080, 2},
      {192, 1024, 768, 1},   {192, 640, 480, 1},    {192, 320, 200, 1},   {192, 0, 0, 1},
      {96000, 3840, 2160, 1}, {1e12, 1920, 1080, 1}, {-1, 1920, 1080, 1},
      {std::numeric_limits<double>::quiet_NaN(), 1920, 1080, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scaleFor(c.dpi, c.width, c.height), c.scale)
        << c.dpi << " dpi on " << c.width << " x " << c.height;
  }
}

TEST(X11Names, ClassTitleAndIconValues) {
  EXPECT_EQ(programClass("/usr/local/bin/ZKGetMachId").instance, "zkgetmachid");
  EXPECT_EQ(programClass("/usr/local/bin/ZKGetMachId").className, "ZKGetMachId");
  EXPECT_EQ(programClass("ZK").instance, "zk");
  // Latin-1 has no euro sign and no typographic quotes; umlauts stay.
  EXPECT_EQ(latin1FromCp1252("Gr\xF6\xDF"
                             "e \x80 \x93x\x94"),
            "Gr\xF6\xDF"
            "e ? ?x?");
  const ImagePixels small{2, 1, {0xFF000000, 0x80FFFFFF}};
  const ImagePixels big{1, 2, {1, 2}};
  EXPECT_EQ(netWmIcon({&small, &big}),
            (std::vector<long>{2, 1, 0xFF000000L, 0x80FFFFFFL, 1, 2, 1, 2}));
}

TEST(X11Images, ScalingRepeatsEachPixelAndSystemIconsHaveShapes) {
  const ImagePixels image{2, 1, {1, 2}};
  const ImagePixels twice = scaledPixels(image, 2);
  EXPECT_EQ(twice.width, 4);
  EXPECT_EQ(twice.height, 2);
  EXPECT_EQ(twice.argb, (std::vector<std::uint32_t>{1, 1, 2, 2, 1, 1, 2, 2}));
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
