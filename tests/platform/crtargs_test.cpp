#include "win32/crtargs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets LC_ALL for one test and puts the old value back.
class LocaleAll {
 public:
  explicit LocaleAll(const char* value) {
    if (const char* old = std::getenv("LC_ALL")) saved_ = old;
    setenv("LC_ALL", value, 1);
  }
  ~LocaleAll() {
    if (saved_) {
      setenv("LC_ALL", saved_->c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
  }
  LocaleAll(const LocaleAll&) = delete;
  LocaleAll& operator=(const LocaleAll&) = delete;

 private:
  std::optional<std::string> saved_;
};

std::string converted(const char* argument) {
  char buffer[64];
  const DWORD length = CrtArgumentToAnsi(argument, buffer, sizeof buffer);
  EXPECT_EQ(length, std::string(buffer).size());
  return buffer;
}

}  // namespace

TEST(CrtArguments, Utf8LocaleConvertsToCp1252) {
  LocaleAll locale("C.UTF-8");
  EXPECT_EQ(converted("Gr\xC3\xB6\xC3\x9F"
                      "e"),
            "Gr\xF6\xDF"
            "e");
  EXPECT_EQ(converted("\xE2\x82\xAC 5"), "\x80 5");
  EXPECT_EQ(converted("\xE4\xB8\xAD \xFF"), "? ?") << "not in code page 1252, malformed";
  EXPECT_EQ(converted(nullptr), "");
}

TEST(CrtArguments, OtherLocalesKeepTheBytes) {
  LocaleAll locale("C");
  EXPECT_EQ(converted("Gr\xF6\xDF"
                      "e"),
            "Gr\xF6\xDF"
            "e");
  EXPECT_EQ(converted("Gr\xC3\xB6"), "Gr\xC3\xB6");
}

TEST(CrtArguments, ShortBuffers) {
  LocaleAll locale("C.UTF-8");
  char buffer[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(CrtArgumentToAnsi("\xC3\xA4"
                              "bcdef",
                              buffer, sizeof buffer),
            6u);
  EXPECT_STREQ(buffer,
               "\xE4"
               "bc");
  EXPECT_EQ(CrtArgumentToAnsi("abc", nullptr, 0), 3u) << "the size needed";
  buffer[0] = 'x';
  EXPECT_EQ(CrtArgumentToAnsi("abc", buffer, 0), 3u);
  EXPECT_EQ(buffer[0], 'x') << "nothing written for size 0";
}
