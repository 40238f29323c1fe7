#include "layer/codepage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

TEST(Codepage, Cp1252ToUtf8) {
  struct Case {
    std::string cp1252;
    std::string utf8;
  };
  const Case cases[] = {
      {"Maschinenkennung 2FC1-528", "Maschinenkennung 2FC1-528"},
      {"F\xFCgen \xC4\xD6\xDC\xE4\xF6\xDF",
       "F\xC3\xBCgen \xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\x9F"},
      {"\x80 \x96 \x84\x93", "\xE2\x82\xAC \xE2\x80\x93 \xE2\x80\x9E\xE2\x80\x9C"},
      {"\x9F\xFF\xA0", "\xC5\xB8\xC3\xBF\xC2\xA0"},
      {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8FromCp1252(c.cp1252), c.utf8) << c.cp1252;
}

namespace {

// Sets the locale variables for one check and puts the old values back.
class LocaleEnvironment {
 public:
  LocaleEnvironment() {
    for (int i = 0; i < 3; ++i) {
      const char* value = std::getenv(Names[i]);
      if (value != nullptr) saved[i] = value;
      unsetenv(Names[i]);
    }
  }
  ~LocaleEnvironment() {
    for (int i = 0; i < 3; ++i) {
      if (saved[i]) {
        setenv(Names[i], saved[i]->c_str(), 1);
      } else {
        unsetenv(Names[i]);
      }
    }
  }
  static constexpr const char* Names[3] = {"LC_ALL", "LC_CTYPE", "LANG"};
  std::optional<std::string> saved[3];
};

}  // namespace

TEST(Codepage, TheLocaleDecidesWhetherTheTerminalIsUtf8) {
  struct Case {
    const char* variable;
    const char* value;
    bool utf8;
  };
  const Case cases[] = {
      {"LC_ALL", "C.UTF-8", true},
      {"LC_ALL", "C", false},
      {"LANG", "POSIX", false},
      {"LANG", "C.UTF-8", true},
      {"LC_CTYPE", "zz_ZZ.utf8", true},  // not installed: the name tells
      {"LC_CTYPE", "zz_ZZ.UTF-8@euro", true},
      {"LC_CTYPE", "zz_ZZ.ISO-8859-15", false},
      {"LC_CTYPE", "zz_ZZ", false},
  };
  for (const Case& c : cases) {
    LocaleEnvironment environment;
    setenv(c.variable, c.value, 1);
    EXPECT_EQ(localeIsUtf8(), c.utf8) << c.variable << "=" << c.value;
  }
  LocaleEnvironment environment;
  setenv("LC_ALL", "C", 1);
  setenv("LANG", "C.UTF-8", 1);
  EXPECT_FALSE(localeIsUtf8()) << "LC_ALL wins";
}
