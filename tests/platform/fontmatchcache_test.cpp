// The answers kept between starts: the file's form, and when a kept answer still counts.
#include "layer/fontmatchcache.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "scopedenv.h"
#include "scratchdir.h"

namespace {

const FontMatchRecord Sample{{"fontconfig\t21401", "path /etc/fonts\t1 2 3", "display\ta\\nb"},
                             {{"Arial|400|roman", "Liberation Sans:file=/x.ttf"},
                              {"System|700|roman", "Liberation Sans:weight=200"}}};

bool operator==(const FontMatchRecord& a, const FontMatchRecord& b) {
  return a.stamp == b.stamp && a.answers == b.answers;
}

TEST(FontMatchText, ReadsBackWhatItWrote) {
  const std::optional<FontMatchRecord> back = parseFontMatchText(fontMatchText(Sample));
  ASSERT_TRUE(back.has_value());
  EXPECT_TRUE(*back == Sample);
}

TEST(FontMatchText, RefusesWhatIsNotSuchAFile) {
  const std::string good = fontMatchText(Sample);
  const std::string cases[] = {
      "",
      "zentik font matches 2\n",
      "zentik font matches 1",                            // no line end after the header
      good.substr(0, good.size() - 1),                    // the last line cut short
      good + "answer\tArial|400|roman\n",                 // two fields
      good + "answer\ta\tb\tc\n",                         // four fields
      good + "guess\ta\tb\n",                             // an unknown kind
      good + "stamp\t\tb\n",                              // a stamp without a subject
      good + "answer\ta\t\n",                             // an empty answer
      good + "answer\ta\tb\r\n",                          // a line end of another system
  };
  for (const std::string& text : cases) EXPECT_FALSE(parseFontMatchText(text)) << text;
}

TEST(FontMatchText, WritesNothingItCouldNotReadBack) {
  FontMatchRecord record = Sample;
  record.answers["Tab\tface|400|roman"] = "x";
  record.answers["Line|400|roman"] = "a\nb";
  const std::optional<FontMatchRecord> back = parseFontMatchText(fontMatchText(record));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->answers, Sample.answers) << "answers that cannot be written are left out";
  record.stamp.push_back("path /odd\nname\t-");
  EXPECT_EQ(fontMatchText(record), "") << "a stamp that cannot be written keeps nothing";
}

// A home of its own: the cache, the user's configuration places and the variables that
// steer fontconfig are the test's.
class FontMatchCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { FcInit(); }

  FontMatchCache savedWith(const std::string& answer, const std::string& display = "screen 0") {
    FontMatchCache cache = FontMatchCache::load();
    cache.forDisplay(display);
    cache.enter("Arial|400|roman", answer);
    cache.save();
    return cache;
  }
  std::string loadedAnswer(const std::string& display = "screen 0") {
    FontMatchCache cache = FontMatchCache::load();
    cache.forDisplay(display);
    return cache.find("Arial|400|roman");
  }

  ScratchDir home;
  ScopedEnv homeVariable{"HOME", home.host().c_str()};
  ScopedEnv cacheHome{"XDG_CACHE_HOME", nullptr};
  ScopedEnv configHome{"XDG_CONFIG_HOME", nullptr};
  ScopedEnv dataHome{"XDG_DATA_HOME", nullptr};
  ScopedEnv lang{"LANG", "de_DE.UTF-8"};
};

TEST_F(FontMatchCacheTest, AnAnswerHoldsWhileNothingItCameFromChanged) {
  home.write("fonts/face.ttf", "a face");
  const std::string answer = "Face:file=" + home.host("fonts/face.ttf");
  savedWith(answer);
  EXPECT_EQ(FontMatchCache::path(), home.host(".cache/zentik/fontmatch-test_platform"));
  EXPECT_EQ(loadedAnswer(), answer);
  EXPECT_EQ(loadedAnswer("screen 1"), "") << "another display's answers do not count";
}

TEST_F(FontMatchCacheTest, AChangeOfWhatAnAnswerCameFromVoidsIt) {
  home.write("fonts/face.ttf", "a face");
  const std::string answer = "Face:file=" + home.host("fonts/face.ttf");
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"the matched font file", [&] { home.write("fonts/face.ttf", "another face"); }},
      {"a user configuration made afterwards",
       [&] { home.write(".config/fontconfig/fonts.conf", "<fontconfig/>"); }},
      {"a user font folder made afterwards", [&] { home.write(".local/share/fonts/x.ttf", "x"); }},
      {"the language", [] { setenv("LANG", "en_GB.UTF-8", 1); }},
      {"fontconfig's own file", [] { setenv("FONTCONFIG_FILE", "/etc/fonts/other.conf", 1); }},
      {"a damaged file",
       [&] { home.write(".cache/zentik/fontmatch-test_platform", "zentik font matches 1\nst"); }},
  };
  for (const auto& c : cases) {
    ScopedEnv keepLang("LANG", "de_DE.UTF-8");
    ScopedEnv keepFile("FONTCONFIG_FILE", nullptr);
    std::filesystem::remove_all(home.host(".config"));
    std::filesystem::remove_all(home.host(".local"));
    home.write("fonts/face.ttf", "a face");
    savedWith(answer);
    ASSERT_EQ(loadedAnswer(), answer) << c.what;
    c.change();
    EXPECT_EQ(loadedAnswer(), "") << c.what;
  }
}

TEST_F(FontMatchCacheTest, NothingIsWrittenWithoutANewAnswer) {
  FontMatchCache none;
  none.enter("Arial|400|roman", "Face");
  none.save();
  EXPECT_FALSE(std::filesystem::exists(FontMatchCache::path())) << "a cache that keeps nothing";
  FontMatchCache loaded = FontMatchCache::load();
  loaded.forDisplay("screen 0");
  loaded.save();
  EXPECT_FALSE(std::filesystem::exists(FontMatchCache::path()));
}

}  // namespace
