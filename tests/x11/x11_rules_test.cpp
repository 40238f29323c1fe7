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

TEST(X11Scale, TheFactorIsTheRoundedDpiOver96AndAtLeastOne) {
  const std::pair<double, int> cases[] = {{0, 1},   {-10, 1}, {72, 1},  {96, 1},  {120, 1},
                                          {143, 1}, {144, 2}, {192, 2}, {240, 3}, {288, 3}};
  for (const auto& [dpi, scale] : cases) EXPECT_EQ(scaleForDpi(dpi), scale) << dpi;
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
