#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libsys/csyscont.h"
#include "libsys/csyssent.h"
#include "msgtestsupport.h"

namespace {

using Texts = std::vector<std::string>;

struct FormatCase {
  const char* text;
  Texts params;  // at most three, given to the three-parameter constructor
  const char* expected;
};

class FormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, FillsDirectives) {
  const FormatCase& c = GetParam();
  String p[3];
  for (std::size_t i = 0; i < c.params.size(); ++i) p[i] = c.params[i].c_str();
  const CSysSentence sentence(c.text, nullptr, p[0], p[1], p[2]);
  String out("stale");
  sentence.formattedText(out);
  EXPECT_EQ(out, String(c.expected));
  EXPECT_FALSE(sentence.resolve(out, 1, true)) << "no table: the own text, not translated";
  EXPECT_EQ(out, String(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Sentences, FormatTest,
    ::testing::Values(
        FormatCase{"Pfad c:\\tmp\n\tEnde", {}, "Pfad c:\\tmp\n\tEnde"},
        FormatCase{"Wert: %s %s", {"A"}, "Wert: A "},
        FormatCase{"Summe %d", {"12.3456"}, "Summe 12.346"},
        FormatCase{"Summe %1d", {"12.3456"}, "Summe 12.3"},
        FormatCase{"Summe %0.5d", {"12.3456"}, "Summe 12   "},
        FormatCase{"Summe %2.3d", {"12.3456"}, "Summe 12."},  // cut at the end
        FormatCase{"%2d m", {"3.14159 Meter"}, "3.14 m"},     // the first word is the number
        FormatCase{"%d", {"abc"}, "0.000"}, FormatCase{"%d", {"-0.5"}, "-0.500"},
        FormatCase{"100%%", {}, "100%"}, FormatCase{"100%%", {"x"}, "100%"},
        FormatCase{"50%", {}, "50"}, FormatCase{"%%d", {"1"}, "%d"},
        FormatCase{"%x-s", {"A"}, "A"},  // other characters inside a directive are skipped
        FormatCase{"%s/%s", {"", "b"}, "/b"}, FormatCase{"%s", {"a", "b"}, "a"},
        FormatCase{"%99999999999.3d", {"1"}, "1.0"}));

struct ParamCase {
  Texts given;  // three or seven
  Texts expected;
};

class ParameterRuleTest : public ::testing::TestWithParam<ParamCase> {};

TEST_P(ParameterRuleTest, KeepsPositions) {
  const ParamCase& c = GetParam();
  std::vector<String> p;
  for (const std::string& s : c.given) p.emplace_back(s.c_str());
  const CSysSentence sentence =
      p.size() == 3 ? CSysSentence("t", nullptr, p[0], p[1], p[2])
                    : CSysSentence("t", nullptr, p[0], p[1], p[2], p[3], p[4], p[5], p[6]);
  EXPECT_EQ(paramsOf(sentence), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Constructors, ParameterRuleTest,
    ::testing::Values(ParamCase{{"", "", ""}, {}}, ParamCase{{"", "x", ""}, {"", "x"}},
                      ParamCase{{"", "", "z"}, {"", "", "z"}},
                      ParamCase{{"a", "", "c"}, {"a", "", "c"}},
                      ParamCase{{"", "", "", "", "", "", ""}, {"", "", "", ""}},
                      ParamCase{{"a", "", "", "", "", "", "z"}, {"a", "", "", "", "", "", "z"}},
                      ParamCase{{"", "", "", "", "", "f", ""}, {"", "", "", "", "", "f"}},
                      ParamCase{{"", "", "", "", "e", "", ""}, {"", "", "", "", "e"}}));

TEST(SentenceTest, KeyFlagAndCopies) {
  const CSysSentence plain("Text");
  EXPECT_EQ(plain.key(), "");
  EXPECT_TRUE(plain.translates());
  EXPECT_TRUE(CSysSentence().translates());

  CSysSentence keyed(String("Datei %s"), "K7", "a.txt");
  keyed.setTranslate(false);
  const CSysSentence copy(keyed);
  CSysSentence assigned("anders", "X", "1", "2", "3");
  assigned = keyed;
  for (const CSysSentence* s : {&copy, static_cast<const CSysSentence*>(&assigned)}) {
    EXPECT_EQ(static_cast<const String&>(*s), "Datei %s");
    EXPECT_EQ(s->key(), "K7");
    EXPECT_EQ(paramsOf(*s), Texts{"a.txt"});
    EXPECT_FALSE(s->translates());
  }
}

// An installed table with a missing-texts file, and the hint stream captured.
class TranslationTest : public ::testing::Test {
 protected:
  TranslationTest()
      : targets(nullptr, &hints, nullptr), table(scratch.file("missing.txt").c_str()) {
    setTranslationTable(&table);
  }
  ~TranslationTest() override { setTranslationTable(nullptr); }

  void entry(const char* key, const char* value, std::uint32_t tag) {
    table.entries().append(key, value, tag);
  }
  std::string missingFile() const { return fileText(table.missingFile().c_str()); }

  ScratchDir scratch;
  CaptureStream hints;
  StreamTargets targets;
  CSysTranslationTable table;
};

TEST_F(TranslationTest, FoundTranslationsFillParameters) {
  entry("Datei %s fehlt.", "fix: File %s is missing.", 2);
  entry("Datei %s fehlt.", "plain %s", 0);
  entry("Zeile 1\\nZeile 2", "Line 1\\nLine 2\\\\", 0);
  entry("K1", "Keyed", 0);
  entry("%d Teile", "%d pieces", 0);
  String out;
  const CSysSentence fileGone("Datei %s fehlt.", nullptr, "a.cfg");
  EXPECT_TRUE(fileGone.resolveForMessage(out));
  EXPECT_EQ(out, "File a.cfg is missing.") << "tag 2 entry, its fix: prefix dropped";
  EXPECT_EQ(fileGone.text(), "plain a.cfg") << "class 0 prefers the tag 0 entry";
  EXPECT_TRUE(CSysSentence("Zeile 1\nZeile 2").resolveForMessage(out))
      << "any tag when its own is missing";
  EXPECT_EQ(out, "Line 1\nLine 2\\");
  EXPECT_EQ(CSysSentence("nicht der Text", "K1").text(), "Keyed") << "a key is looked up";
  EXPECT_EQ(CSysSentence("%d Teile", nullptr, "3").text(), "3.000 pieces");
  EXPECT_TRUE(CSysSentence("%s", nullptr, "Name").resolve(out, 0, true));
  EXPECT_EQ(out, "Name") << "\"%s\" translates to itself";
  EXPECT_TRUE(CSysSentence().resolve(out, 1, true)) << "nothing to translate";
  EXPECT_EQ(out, "");
  EXPECT_EQ(hints.text, "");
  EXPECT_EQ(missingFile(), "");
}

TEST_F(TranslationTest, MissingTextsAreReportedAndRecordedOnce) {
  entry("anderes", "other", 0);
  String out;
  const CSysSentence plain("Unbekannt %s", nullptr, "x");
  EXPECT_FALSE(plain.resolveForMessage(out));
  EXPECT_EQ(out, "Unbekannt x");
  EXPECT_FALSE(plain.resolveForMessage(out));
  EXPECT_FALSE(CSysSentence("Zwei\nZeilen", "K9").resolve(out, 0, true));
  EXPECT_EQ(out, "Zwei\nZeilen");
  EXPECT_FALSE(CSysSentence("still").resolve(out, 1, false)) << "recorded without report";

  EXPECT_EQ(hints.text,
            "\nno translation: (\"Unbekannt %s\")\n"
            "\nno translation: (\"Unbekannt %s\")\n"
            "\nno translation: (K9) \"Zwei\nZeilen\"\n");
  const std::string fix = "fix: \"Unbekannt %s\"";
  const std::string keyed = "\"K9\"";
  const std::string still = "fix: \"still\"";
  EXPECT_EQ(missingFile(), fix + std::string(60 - fix.size(), ' ') + "= \"TBC:Unbekannt %s\"\n" +
                               keyed + std::string(60 - keyed.size(), ' ') + "= \"TBC:K9\"\n" +
                               still + std::string(60 - still.size(), ' ') + "= \"TBC:still\"\n");
}

TEST_F(TranslationTest, TranslateOffNeitherLooksUpNorReports) {
  entry("Text %s", "Translated %s", 0);
  CSysSentence sentence("Text %s", nullptr, "1");
  sentence.setTranslate(false);
  String out;
  EXPECT_FALSE(sentence.resolveForMessage(out));
  EXPECT_EQ(out, "Text 1");
  CSysSentence unknown("Fremd");
  unknown.setTranslate(false);
  EXPECT_FALSE(unknown.resolveForMessage(out));
  EXPECT_EQ(hints.text, "");
  EXPECT_TRUE(table.missingTexts().count() == 0);
}

TEST_F(TranslationTest, TableWithoutEntriesIsInactive) {
  String out;
  EXPECT_FALSE(table.isActive());
  EXPECT_FALSE(CSysSentence("Fremd").resolveForMessage(out));
  EXPECT_FALSE(CSysSentence().resolveForMessage(out)) << "empty and untranslated without entries";
  EXPECT_EQ(hints.text, "");
  EXPECT_TRUE(table.lookup("Fremd", out, 0)) << "lookup itself answers the text as found";
  EXPECT_EQ(out, "Fremd");
}

TEST_F(TranslationTest, LookupAndRecordByTag) {
  entry("a", "var: A", 0);
  entry("b", "fix: B", 0);
  String out;
  EXPECT_TRUE(table.lookup("a", out, 1));
  EXPECT_EQ(out, "A");
  EXPECT_TRUE(table.lookup("a", out, 0));
  EXPECT_EQ(out, "var: A") << "only tags 1 and 2 drop their prefix";
  EXPECT_TRUE(table.lookup("b", out, 1));
  EXPECT_EQ(out, "fix: B");
  EXPECT_FALSE(table.lookup("c", out, 0));
  EXPECT_EQ(out, "c");

  const std::string longKey(70, 'x');
  EXPECT_TRUE(table.recordMissing("tab\there", 1));
  EXPECT_TRUE(table.recordMissing(longKey.c_str(), 0));
  const std::string var = "var: \"tab\\there\"";
  EXPECT_EQ(missingFile(), var + std::string(60 - var.size(), ' ') + "= \"TBC:tab\\there\"\n\"" +
                               longKey + "\"= \"TBC:" + longKey + "\"\n")
      << "escaped keys; nothing cut when longer than 60";

  table.setMissingFile(scratch.file("no-such-dir/missing.txt").c_str());
  EXPECT_FALSE(table.recordMissing("neu", 0)) << "the file cannot be opened";
  EXPECT_TRUE(table.recordMissing("neu", 0)) << "recorded all the same";
}

TEST(SentenceArrayTest, ListOfSentences) {
  SentenceArray none;
  EXPECT_EQ(none.count(), 0u);
  EXPECT_EQ(breakText([&] { none.at(0); }), "dat!=NULL\n file lib\\libsys\\csyssent, line282");
  const SentenceArray& view = none;
  EXPECT_EQ(breakText([&] { view.at(0); }), "dat!=NULL\n file lib\\libsys\\csyssent, line282");

  SentenceArray list(2);
  EXPECT_EQ(list.count(), 2u);
  EXPECT_TRUE(list.at(1).isEmpty());
  EXPECT_TRUE(list.at(1).translates());
  CSysSentence keyed(String("Datei %s"), "K", "a");
  keyed.setTranslate(false);
  list.append(keyed);
  list.append("Text");
  SentenceArray copy(list);
  list.reset(1);
  EXPECT_EQ(list.count(), 1u);
  ASSERT_EQ(copy.count(), 4u);
  EXPECT_EQ(copy.at(2).key(), "K");
  EXPECT_EQ(paramsOf(copy.at(2)), Texts{"a"});
  EXPECT_FALSE(copy.at(2).translates());
  EXPECT_EQ(static_cast<const String&>(copy.at(3)), "Text");
  list = none;
  EXPECT_EQ(list.count(), 0u);
  EXPECT_EQ(breakText([&] { list.at(0); }), "dat!=NULL\n file lib\\libsys\\csyssent, line282");

  setAllocHooks([](std::size_t) -> void* { return nullptr; }, nullptr, nullptr);
  EXPECT_EQ(breakText([&] { none.reset(1); }), "dat\n file lib\\libsys\\csyssent, line309");
  setAllocHooks(nullptr, nullptr, nullptr);
}

}  // namespace
