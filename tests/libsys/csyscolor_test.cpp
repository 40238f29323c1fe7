#include "libsys/csyscolor.h"

#include <gtest/gtest.h>

#include "strtestsupport.h"

TEST(CSysColor, NewColourIsNotSet) {
  const CSysColor color;
  EXPECT_FALSE(color.isSet());
  EXPECT_EQ(color.index(), INONE);
  EXPECT_EQ(color.weight(), 1.0f);
  EXPECT_EQ(color.toText(), "");
  EXPECT_FALSE(DefaultColor.isSet());
  EXPECT_TRUE(CSysColor(0).isSet());
  EXPECT_TRUE(CSysColor(0, 0, 1).isSet());
  EXPECT_EQ(CSysColor(255, 128, 0).toText(), "255,128,0,1.000");
}

TEST(CSysColor, FromTextAndBack) {
  struct Case {
    const char* text;
    std::uint32_t index;
    int red, green, blue;
    float weight;
    const char* back;
  };
  const Case cases[] = {
      {"3", 3, 0, 0, 0, 1.0f, "3"},
      {"  7 blau", 7, 0, 0, 0, 1.0f, "7"},
      {"", INONE, 0, 0, 0, 1.0f, ""},
      {"-1", INONE, 0, 0, 0, 1.0f, ""},
      {"-5", 0xFFFFFFFBu, 0, 0, 0, 1.0f, "-5"},
      {"10,20,30", INONE, 10, 20, 30, 1.0f, "10,20,30,1.000"},
      {"255,128,0,0.5", INONE, 255, 128, 0, 0.5f, "255,128,0,0.500"},
      {"256,-1,3,0", INONE, 0, 255, 3, 1.0f, "0,255,3,1.000"},  // bytes; weight 0 is 1.0
      {"0,0,0,2", INONE, 0, 0, 0, 2.0f, ""},                    // black without index: not set
      {"1,,2", INONE, 1, 2, 0, 1.0f, "1,2,0,1.000"},            // comma runs count as one
      {"1,2,3,1e999", INONE, 1, 2, 3, 1.0f, "1,2,3,1.000"},     // no float: 1.0
      {"1,2,3,1e300", INONE, 1, 2, 3, 1.0f, "1,2,3,1.000"},
      {"1,2,3,1e-99", INONE, 1, 2, 3, 1.0f, "1,2,3,1.000"},  // 0 as a float
      {"1,2,3,-2.25", INONE, 1, 2, 3, -2.25f, "1,2,3,-2.250"},
  };
  for (const Case& c : cases) {
    CSysColor color(9, 9, 9, 9.0f);
    EXPECT_TRUE(color.fromText(c.text));
    EXPECT_EQ(color.index(), c.index) << c.text;
    EXPECT_EQ(color.red(), c.red) << c.text;
    EXPECT_EQ(color.green(), c.green) << c.text;
    EXPECT_EQ(color.blue(), c.blue) << c.text;
    EXPECT_EQ(color.weight(), c.weight) << c.text;
    EXPECT_EQ(color.toText(), c.back) << c.text;

    CSysColor again;
    again.fromText(color.toText());
    EXPECT_EQ(again.toText(), color.toText()) << c.text;
    EXPECT_EQ(again.index(), color.index()) << c.text;
  }
}
