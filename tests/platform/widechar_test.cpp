#include <gtest/gtest.h>

#include <string>

#include "win32/error.h"
#include "win32/widechar.h"

namespace {

TEST(MultiByteToWideChar, ConvertsEveryCodePage1252ByteAndCountsTheTerminator) {
  WCHAR wide[8] = {};
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, "\xC4\x80\x81z", -1, wide, 8), 5);
  EXPECT_EQ(std::u16string(wide), u"\u00C4\u20AC\u0081z");
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, "abc", -1, nullptr, 0), 4);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, "abc", 2, wide, 8), 2);
}

TEST(MultiByteToWideChar, NeverWritesPastTheBuffer) {
  WCHAR wide[4] = {u'-', u'-', u'-', u'-'};
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, "abcd", -1, wide, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(wide[3], u'-');
  EXPECT_EQ(MultiByteToWideChar(65001, MB_PRECOMPOSED, "a", -1, wide, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
