// The system metrics every real display answers from its screen, its window manager's frame
// and its GUI font.
#include "layer/systemmetrics.h"

#include <gtest/gtest.h>

#include "win32/gdi.h"

namespace {

TEST(DisplaySystemMetrics, FollowTheScreenTheFrameAndTheFont) {
  // fontAsked counts calls to guiTextHeight. textHeight is captured by reference, so changing it
  // later changes the callback's answer.
  int fontAsked = 0;
  int textHeight = 16;
  const DisplayMetricInputs framed{.screenWidth = 1280,
                                   .screenHeight = 800,
                                   .frameSide = 4,
                                   .frameTop = 28,
                                   .frameBottom = 5,
                                   .guiTextHeight = [&] {
                                     ++fontAsked;
                                     return textHeight;
                                   }};
  DisplayMetricInputs frameless = framed;
  // With every frame size zero, the caption height, top minus bottom, is also 0.
  frameless.frameSide = frameless.frameTop = frameless.frameBottom = 0;
  struct Case {
    const DisplayMetricInputs& display;
    int index;
    int expected;
  } cases[] = {
      {framed, SM_CXSCREEN, 1280},
      {framed, SM_CYSCREEN, 800},
      {framed, SM_CYCAPTION, 23},  // the frame's top less its bottom border
      {framed, SM_CXSIZEFRAME, 4},
      {framed, SM_CXFIXEDFRAME, 4},
      {framed, SM_CYSIZEFRAME, 5},
      {framed, SM_CYFIXEDFRAME, 5},
      {frameless, SM_CYCAPTION, 0},
      {frameless, SM_CXSIZEFRAME, 0},
      {framed, 9999, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(displaySystemMetric(c.index, c.display), c.expected) << "index " << c.index;
  }
  EXPECT_EQ(fontAsked, 0) << "no metric but the menu bar's waits for the font";

  // Text height 16 plus 7 gives 23.
  EXPECT_EQ(displaySystemMetric(SM_CYMENU, framed), 23) << "the text and 7 pixels";
  textHeight = 8;
  // 8 plus 7 is 15, which is raised to the minimum of 20.
  EXPECT_EQ(displaySystemMetric(SM_CYMENU, framed), 20) << "never below 20";
  // Each of the two SM_CYMENU calls asked the font again; its height is not kept between calls.
  EXPECT_EQ(fontAsked, 2);
}

}  // namespace
