#include "libsys/csysbreak.h"

#include <gtest/gtest.h>

#include <string>

TEST(Break, AssertionMessageNamesConditionFileAndLine) {
  try {
    assertFailed("p!=NULL", "lib\\libsys\\csysstr", 296);
    FAIL() << "no exception";
  } catch (const EXCEPTION_BREAK& e) {
    EXPECT_STREQ(e.message(), "p!=NULL\n file lib\\libsys\\csysstr, line296");
    EXPECT_TRUE(breakPending());
  }
  EXPECT_FALSE(breakPending()) << "destroying the caught exception clears break-pending";
  EXPECT_THROW(assertFailed("x", "f", 1), EXCEPTION_BREAK) << "the next assertion throws again";
}

TEST(Break, AssertionsAndFatalStopsReturnFalseWhileBreakPending) {
  EXCEPTION_BREAK inFlight("first");
  EXPECT_FALSE(assertFailed("x", "f", 1));
  EXPECT_FALSE(fatalStop("again"));
}

TEST(Break, MessageIsCutTo199Characters) {
  std::string text(250, 'x');
  try {
    fatalStop(text.c_str());
  } catch (const EXCEPTION_BREAK& e) {
    EXPECT_EQ(std::string(e.message()), std::string(199, 'x'));
  }
  try {
    fatalStop(nullptr);
  } catch (const EXCEPTION_BREAK& e) {
    EXPECT_STREQ(e.message(), "");
  }
}
