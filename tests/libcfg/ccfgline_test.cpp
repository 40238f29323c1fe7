#include "libcfg/ccfgline.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EntryCase {
  const char* line;
  const char* key;
  const char* value;
  const char* comment;
};

const EntryCase EntryCases[] = {
    {"k = v # note", "k", "v", "note"},
    {"k = \"a # b\" # c", "k", "a # b", "c"},
    {"k==\"x\"", "k", "x", ""},
    {"k=  \" padded \"  ", "k", " padded ", ""},
    {"k = \"open to the end", "k", "open to the end", ""},
    {"k = \"x\" tail # c # d", "k", "x", "c"},
    {"k = v # one # two", "k", "v", "one"},
    {"k = v#", "k", "v", ""},
    {"  Key Name  =  value with  blanks  ", "Key Name", "value with  blanks", ""},
    {"\tk\t=\tv\t", "\tk\t", "\tv\t", ""},
    {"===k===v", "k", "v", ""},
    {"k=a=b", "k", "a=b", ""},
    {"word", "word", "", ""},
    {"  word  ", "word", "", ""},
    {"k=", "k", "", ""},
    {"k=\"\"", "k", "", ""},
    {"", "", "", ""},
    {"   ", "", "", ""},
    {"=", "", "", ""},
    {"====", "", "", ""},
    {"= v", "v", "", ""},
    {"# comment = x", "", "", ""},
    {"a # b = c", "", "", ""},
    {"#", "", "", ""},
    {" [Indented]", "[Indented]", "", ""},
    {"k = \"quoted\"#c", "k", "quoted", "c"},
    {"k = \"a\" \"b\" # c", "k", "a", "c"},
    {"k = x # \"y\" ", "k", "x", "\"y\""},
};

}  // namespace

TEST(CfgLineRule, SplitsEntryLines) {
  for (const EntryCase& c : EntryCases) {
    SCOPED_TRACE(std::string("line: [") + c.line + "]");
    const String line(c.line);
    const CCfgEntry entry = splitEntry(line);
    EXPECT_STREQ(entry.key.c_str(), c.key);
    EXPECT_STREQ(entry.value.c_str(), c.value);
    EXPECT_STREQ(entry.comment.c_str(), c.comment);
    EXPECT_STREQ(entryKeyOf(line).c_str(), c.key) << "the quick key agrees with the split";
  }
}

TEST(CfgLineRule, SectionHeaders) {
  struct HeaderCase {
    const char* line;
    bool header;
    const char* name;
  };
  const HeaderCase cases[] = {
      {"[Alpha]", true, "Alpha"}, {"[]", true, ""},     {"[ a b ]", true, " a b "},
      {"[a]b]", true, "a"},       {"[a", true, "a"},    {"[", true, ""},
      {"[[x]]", true, ""},        {"[a]=x", true, "a"}, {" [Alpha]", false, ""},
      {"Alpha]", false, ""},      {"", false, ""},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(std::string("line: [") + c.line + "]");
    const String line(c.line);
    EXPECT_EQ(isSectionHeader(line), c.header);
    if (c.header) {
      EXPECT_STREQ(sectionNameOf(line).c_str(), c.name);
    }
  }
}

TEST(CfgLineRule, NamesMatchWithoutRegardToCase) {
  const String line(
      "[Gr\xD6\xDF"
      "e]");
  const CCfgRange name = sectionNameRange(line);
  EXPECT_TRUE(rangeMatches(line, name,
                           "gr\xF6\xDF"
                           "e"));
  EXPECT_TRUE(rangeMatches(line, name,
                           "GR\xD6\xDF"
                           "E"));
  EXPECT_FALSE(rangeMatches(line, name, "gr\xF6sse")) << "sharp s is no ss";
  EXPECT_FALSE(rangeMatches(line, name, "gr\xF6\xDF")) << "a prefix is no match";
  EXPECT_FALSE(rangeMatches(line, name,
                            " gr\xF6\xDF"
                            "e"));
}

TEST(CfgLineRule, QuickKeyMatchAgreesWithTheSplit) {
  const char* const keys[] = {"k",     "K",          "word",     "WORD", "wor",
                              "words", "Key Name",   "key name", "Key",  "\tk\t",
                              "v",     "[Indented]", "a",        "k\"",  "x"};
  for (const EntryCase& c : EntryCases) {
    const String line(c.line);
    for (const char* k : keys) {
      SCOPED_TRACE(std::string("line: [") + c.line + "] key: [" + k + "]");
      const String key(k);
      ASSERT_TRUE(canBeEntryKey(key));
      EXPECT_EQ(entryKeyMatches(line, key), rangeMatches(line, entryKeyRange(line), key));
    }
  }
  for (const char* k : {"", "#", "a#b", "a=b", "=", " k", "k "}) {
    EXPECT_FALSE(canBeEntryKey(k)) << k;
  }
}
