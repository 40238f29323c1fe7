/*
 * Tests CCfgDba, a line-based sectioned configuration store, and its file I/O through the
 * ICfgDbaIO singleton. Lookups ignore case in section and key names and take the first match. The
 * # comment is split off, and a quoted value may contain # itself. setValue writes key="value",
 * placing a new key before the next header or at the end. It refuses names and values that would
 * not read back. A store remembers its section position between calls, and each load or edit must
 * invalidate that. A modified store is rewritten with CR LF and a .OLD backup on save() or
 * destruction.
 */
#include "libcfg/ccfgdba.h"

#include "cfgtestsupport.h"
#include "libcfg/ccfgdbaio.h"
#include "libsys/csysbreak.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Lines = std::vector<std::string>;
using CfgStoreTest = CfgFileTest;

namespace {

// Sample holds the edge cases the lookups rely on. A blank before "[Indented]" makes it a key, not
// a header. "[ Spaced]" keeps its leading blank in the name. Dup and dup are two sections, and the
// first one wins.
const char* const Sample =
    "# Kopf\n"
    "[Alpha]\n"
    "Root = c:\\zentik # Wurzel\n"
    "Empty =\n"
    "# Kommentar\n"
    "Quoted = \"a # b\" # c\n"
    " [Indented] = x\n"
    "[ Spaced]\n"
    "k = spaced\n"
    "[Dup]\n"
    "k = first\n"
    "K = second\n"
    "[dup]\n"
    "k = third\n";

}  // namespace

TEST_F(CfgStoreTest, Lookups) {
  struct Case {
    const char* section;
    const char* key;
    bool found;
    const char* value;
    const char* comment;
  };
  // Case mismatches still match, because comparison ignores case. "k" is not in Alpha because
  // Alpha ends at "[ Spaced]". "Spaced" misses because the blank in " Spaced" is part of the name.
  // "Dup"/"K" finds "first", the first line whose key matches, not "K = second".
  const Case cases[] = {
      {"Alpha", "Root", true, "c:\\zentik", "Wurzel"},
      {"alpha", "ROOT", true, "c:\\zentik", "Wurzel"},
      {"ALPHA", "root", true, "c:\\zentik", "Wurzel"},
      {"Alpha", "Empty", true, "", ""},
      {"Alpha", "Quoted", true, "a # b", "c"},
      {"Alpha", "[Indented]", true, "x", ""},
      {"Alpha", "Missing", false, "", ""},
      {"Alpha", "k", false, "", ""},
      {"Alpha", "", false, "", ""},
      {"Indented", "k", false, "", ""},
      {"Spaced", "k", false, "", ""},
      {" Spaced", "k", true, "spaced", ""},
      {"Dup", "k", true, "first", ""},
      {"DUP", "K", true, "first", ""},
      {"Missing", "k", false, "", ""},
      {"", "k", false, "", ""},
  };
  CCfgDba store;
  loadText(store, Sample);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + " / " + c.key);
    // Preset so a miss can be seen to leave both outputs untouched.
    String value("untouched");
    String comment("untouched");
    EXPECT_EQ(store.getEntry(c.section, c.key, value, &comment), c.found);
    EXPECT_STREQ(value.c_str(), c.found ? c.value : "untouched");
    EXPECT_STREQ(comment.c_str(), c.found ? c.comment : "untouched");
    // getValue gives an empty string on a miss, which the cases store as "".
    EXPECT_STREQ(store.getValue(c.section, c.key).c_str(), c.value);
  }
  // Lookups alone leave the store unmodified.
  EXPECT_FALSE(store.isModified());
  EXPECT_EQ(store.getFileName(), win("store.cfg"));
  EXPECT_EQ(store.getInfoText(), "");
  EXPECT_FALSE(store.queryFlag());
}

TEST_F(CfgStoreTest, SectionNamesInFileOrder) {
  CCfgDba store;
  StringPairArray names;
  names.append("stale", "x", 7);
  // Stale entries are cleared, and an empty store still reports success.
  EXPECT_TRUE(store.getSectionNames(names)) << "an empty store answers true";
  EXPECT_EQ(names.count(), 0u);

  loadText(store, Sample);
  EXPECT_TRUE(store.getSectionNames(names));
  Lines got;
  for (std::uint32_t i = 0; i < names.count(); ++i) {
    got.emplace_back(names.at(i).key.c_str());
    EXPECT_EQ(names.at(i).value, "");
    EXPECT_EQ(names.at(i).tag, 0u);
  }
  // Listed in file order, with the differing-case duplicates both present.
  EXPECT_EQ(got, (Lines{"Alpha", " Spaced", "Dup", "dup"}));
}

TEST_F(CfgStoreTest, SectionKeysListEveryLineAndLeaveTheCursorOnTheNextHeader) {
  CCfgDba store;
  loadText(store, Sample);
  StringArray keys;
  keys.append("stale");
  EXPECT_EQ(store.getSectionKeys("alpha", keys), 5u);
  Lines got;
  for (std::uint32_t i = 0; i < keys.count(); ++i) got.emplace_back(keys.at(i).c_str());
  EXPECT_EQ(got, (Lines{"Root", "Empty", "", "Quoted", "[Indented]"}));
  EXPECT_EQ(store.cursor(), 7u) << "on the header of \" Spaced\"";

  EXPECT_EQ(store.getSectionKeys("dup", keys), 2u) << "the first of the two";
  // A missing section gives 0 and empties the list.
  EXPECT_EQ(store.getSectionKeys("Missing", keys), 0u);
  EXPECT_EQ(keys.count(), 0u);

  // Without a following header the cursor ends at the line count, here 3.
  loadText(store, "[Last]\na=1\nb=2");
  EXPECT_EQ(store.getSectionKeys("Last", keys), 2u);
  EXPECT_EQ(store.cursor(), 3u) << "at the end";
}

TEST_F(CfgStoreTest, PutRulePlacesTheLine) {
  struct Case {
    const char* name;
    const char* content;
    const char* section;
    const char* key;
    const char* value;
    Lines expected;
  };
  // A new key goes after a blank line that ends the section, not before it. A replaced line takes
  // the key's spelling given to setValue ("K") and loses its old comment.
  const Case cases[] = {
      {"a missing section goes to the end",
       "[Alpha]\nk=1\n",
       "Beta",
       "Root",
       "c:\\x",
       {"[Alpha]", "k=1", "[Beta]", "Root=\"c:\\x\""}},
      {"a store without lines", "", "Beta", "Root", "v", {"[Beta]", "Root=\"v\""}},
      {"a new key goes directly before the next header",
       "[A]\nx=1\n\n[B]\ny=2\n",
       "a",
       "k",
       "v",
       {"[A]", "x=1", "", "k=\"v\"", "[B]", "y=2"}},
      {"a new key in the last section goes to the end",
       "[A]\nx=1\n[B]\ny=2\n",
       "B",
       "k",
       "v",
       {"[A]", "x=1", "[B]", "y=2", "k=\"v\""}},
      {"a found line is replaced whole, comment and all",
       "[A]\nk = old # note\n[B]\n",
       "A",
       "K",
       "new",
       {"[A]", "K=\"new\"", "[B]"}},
      {"the first of two equal keys is replaced",
       "[A]\nk=1\nk=2\n",
       "A",
       "k",
       "v",
       {"[A]", "k=\"v\"", "k=2"}},
      {"the first of two equal sections takes it",
       "[A]\n[B]\n[a]\n",
       "A",
       "k",
       "v",
       {"[A]", "k=\"v\"", "[B]", "[a]"}},
      {"blanks and # inside the quotes", "[A]\n", "A", "k", " a # b ", {"[A]", "k=\" a # b \""}},
      {"an empty value", "[A]\nk=1\n", "A", "k", "", {"[A]", "k=\"\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCfgDba store;
    loadText(store, c.content);
    EXPECT_TRUE(store.setValue(c.section, c.key, c.value));
    EXPECT_TRUE(store.isModified());
    EXPECT_EQ(linesOf(store), c.expected);
    EXPECT_STREQ(store.getValue(c.section, c.key).c_str(), c.value) << "reads back unquoted";
    // The modified store is written when it goes out of scope. With no backup extension that write
    // makes no .OLD file.
    store.setBackupExtension("");
  }
}

TEST_F(CfgStoreTest, DeleteRemovesTheFirstMatchingLine) {
  CCfgDba store;
  // Deletion ignores case and removes only the first matching line.
  loadText(store, "[A]\nk=1\nK=2\n[B]\nk=3\n");
  EXPECT_FALSE(store.deleteKey("A", "missing"));
  EXPECT_FALSE(store.deleteKey("Missing", "k"));
  EXPECT_FALSE(store.deleteKey("A", ""));
  EXPECT_FALSE(store.isModified()) << "nothing found, nothing changed";

  // "a"/"K" removes "k=1", the first match, leaving "K=2" for the next call.
  EXPECT_TRUE(store.deleteKey("a", "K"));
  EXPECT_TRUE(store.isModified());
  EXPECT_EQ(linesOf(store), (Lines{"[A]", "K=2", "[B]", "k=3"}));
  EXPECT_TRUE(store.deleteKey("A", "k"));
  EXPECT_FALSE(store.deleteKey("A", "k"));
  EXPECT_EQ(store.getValue("B", "k"), "3");
}

TEST_F(CfgStoreTest, SetValueRefusesWhatWouldNotReadBack) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  };
  // Refused: empty names, brackets that would read as a header, '#' or '=' in keys, blanks at a
  // key's ends, quotes in values, and line breaks anywhere. A lone or leading CR in a key is
  // refused too.
  const Case refused[] = {
      {"", "k", "v"},    {"a]b", "k", "v"},        {"[a", "k", "v"},   {"A", "", "v"},
      {"A", "a#b", "v"}, {"A", "#", "v"},          {"A", "a=b", "v"},  {"A", "=k", "v"},
      {"A", "[k", "v"},  {"A", " k", "v"},         {"A", "k ", "v"},   {"A", "k", "say \"hi\""},
      {"A", "k", "\""},  {"A", "k", "two\nlines"}, {"A\nB", "k", "v"}, {"A", "k\nx", "v"},
      {"A", "\r", "v"},  {"A", "\rk", "v"},
  };
  const char* const content = "[A]\nk=1\n";
  for (const Case& c : refused) {
    SCOPED_TRACE(std::string(c.section) + " / " + c.key + " / " + c.value);
    CCfgDba store;
    loadText(store, content);
    errors.text.clear();
    EXPECT_FALSE(store.setValue(c.section, c.key, c.value));
    EXPECT_FALSE(store.isModified());
    EXPECT_EQ(linesOf(store), (Lines{"[A]", "k=1"}));
    // Each refusal must report an error beginning "Fehler: ", and leave the lines unchanged.
    EXPECT_EQ(errors.text.rfind("Fehler: ", 0), 0u) << errors.text;
  }

  // Close to the refused ones, but reading back as given.
  const Case stored[] = {{"A", "k\"q", "v"},  {"A", "tab\tkey", "v"}, {"A", "k", "\t# x \t"},
                         {" a b ", "k", "v"}, {"A#", "k", "v"},       {"A", "k", "a\rb"}};
  for (const Case& c : stored) {
    SCOPED_TRACE(std::string(c.section) + " / " + c.key + " / " + c.value);
    CCfgDba store;
    loadText(store, content);
    errors.text.clear();
    EXPECT_TRUE(store.setValue(c.section, c.key, c.value));
    EXPECT_EQ(errors.text, "");
    EXPECT_STREQ(store.getValue(c.section, c.key).c_str(), c.value);
    store.setBackupExtension("");
  }
}

TEST_F(CfgStoreTest, AValueIsReadUpToTheNextQuote) {
  CCfgDba store;
  // The inner quote ends the value, so everything after "say " is lost.
  loadText(store, "[A]\nk = \"say \"hi\"\"\n");
  EXPECT_EQ(store.getValue("A", "k"), "say ");
}

TEST_F(CfgStoreTest, TheRememberedSectionNeverOutlivesTheLines) {
  // After the first lookup the section A is remembered at line 1; in the file read next,
  // line 1 is the second of two sections A, which must not be taken for the first.
  makeFile("next.cfg", "[A]\n[a]\nk=2\n");
  CCfgDba store;
  loadText(store, "[B]\n[A]\nk=1\n");
  EXPECT_EQ(store.getValue("A", "k"), "1");
  ASSERT_TRUE(store.load(win("next.cfg")));
  EXPECT_EQ(store.getValue("A", "k"), "") << "the first A has no k";

  loadText(store, "[B]\n[A]\nk=1\n");
  EXPECT_EQ(store.getValue("A", "k"), "1");
  // readFile also replaces the lines, so it must drop the remembered section as load does.
  ASSERT_TRUE(ICfgDbaIO::instance().readFile(win("next.cfg"), store, false));
  EXPECT_EQ(store.getValue("A", "k"), "");

  // Edits move lines behind the remembered header.
  loadText(store, "[B]\nb=1\n[A]\n[A]\nk=second\n");
  EXPECT_EQ(store.getValue("A", "k"), "");
  ASSERT_TRUE(store.deleteKey("B", "b"));
  EXPECT_EQ(store.getValue("A", "k"), "");
  EXPECT_EQ(store.cursor(), 2u) << "stopped at the second [A]";
  store.setBackupExtension("");
}

TEST_F(CfgStoreTest, LookupsAfterASaveSeeTheNewLines) {
  std::string content;
  // Appended piece by piece: g++ 12 at -O3 takes "k" + temporary for an overlapping copy.
  for (int s = 0; s < 50; ++s) {
    content.append("[S").append(std::to_string(s)).append("]\n");
    for (int k = 0; k < 5; ++k) {
      content.append("k").append(std::to_string(k)).append("=").append(std::to_string(s)) += '\n';
    }
  }
  CCfgDba store;
  loadText(store, content);
  // "s40" matches "[S40]" despite the case.
  EXPECT_EQ(store.getValue("s40", "k3"), "40");
  EXPECT_EQ(store.getValue("S10", "k1"), "10");
  ASSERT_TRUE(store.setValue("S0", "new1", "x"));
  ASSERT_TRUE(store.setValue("S0", "new2", "y"));
  ASSERT_TRUE(store.deleteKey("S20", "k0"));
  // S99 does not exist, so it is appended at the end.
  ASSERT_TRUE(store.setValue("S99", "k", "z"));
  ASSERT_TRUE(store.save());
  EXPECT_FALSE(store.isModified());
  EXPECT_EQ(store.getValue("S40", "k3"), "40");
  EXPECT_EQ(store.getValue("S10", "k1"), "10");
  EXPECT_EQ(store.getValue("S20", "k0"), "");
  EXPECT_EQ(store.getValue("S20", "k1"), "20");
  EXPECT_EQ(store.getValue("S0", "new2"), "y");
  EXPECT_EQ(store.getValue("S99", "k"), "z");
  EXPECT_EQ(store.getValue("S49", "k4"), "49");
}

TEST_F(CfgStoreTest, LoadKeepsEveryCharacterButLineEndsAndNul) {
  struct Case {
    const char* name;
    std::string content;
    Lines expected;
  };
  // Line ends are LF or CR LF. Every CR at a line's end goes, and so do CRs at its start, even
  // behind a NUL. A CR inside a line stays, and NUL bytes vanish.
  const Case cases[] = {
      {"CR LF and LF", "a\r\nb\nc\r\n", {"a", "b", "c"}},
      {"every trailing CR goes, an inner one stays", "a\r\r\nb\rc\r\n", {"a", "b\rc"}},
      {"no line end at the end", "a\nlast", {"a", "last"}},
      {"empty lines", "\n\r\n\n", {"", "", ""}},
      {"NUL bytes are dropped", std::string("x\0y\n\0\n", 6), {"xy", ""}},
      {"leading CRs go, also behind a NUL", std::string("\r\ra\n\0\rb\n", 8), {"a", "b"}},
      {"an empty file", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCfgDba store;
    loadText(store, c.content);
    EXPECT_EQ(linesOf(store), c.expected);
  }
}

TEST_F(CfgStoreTest, LoadFlags) {
  CCfgDba store;
  // A failed load leaves no lines but still takes the file name.
  EXPECT_FALSE(store.load(win("missing.cfg")));
  EXPECT_EQ(store.lines().count(), 0u);
  EXPECT_EQ(store.getFileName(), win("missing.cfg"));
  // The second argument creates a missing file, and the third, noRead, skips reading. With only
  // noRead, a missing file still fails. With both flags it succeeds, yet no file is made.
  EXPECT_FALSE(store.load(win("missing.cfg"), false, true));
  EXPECT_TRUE(store.load(win("missing.cfg"), true, true));
  EXPECT_FALSE(exists("missing.cfg")) << "noRead makes nothing";

  // Creation makes an empty file.
  EXPECT_TRUE(store.load(win("made.cfg"), true));
  EXPECT_TRUE(exists("made.cfg"));
  EXPECT_EQ(readFile("made.cfg"), "");

  makeFile("there.cfg", "[A]\nk=1\n");
  EXPECT_TRUE(store.load(win("there.cfg"), false, true));
  EXPECT_EQ(store.lines().count(), 0u) << "noRead reads nothing";

  // A new load forgets everything, unsaved changes included.
  ASSERT_TRUE(store.load(win("there.cfg")));
  ASSERT_TRUE(store.setValue("A", "k", "2"));
  EXPECT_EQ(store.getValue("A", "k"), "2");
  // The reload replaces the lines and clears the unsaved change.
  ASSERT_TRUE(store.load(win("THERE.CFG")));
  EXPECT_FALSE(store.isModified());
  EXPECT_EQ(store.getValue("A", "k"), "1");
}

TEST_F(CfgStoreTest, DestroyingWithoutChangesWritesNothing) {
  const std::string content = "[A]\nk=1\n";
  makeFile("store.cfg", content);
  {
    CCfgDba store;
    ASSERT_TRUE(store.load(win("store.cfg")));
    EXPECT_EQ(store.getValue("A", "k"), "1");
    EXPECT_FALSE(store.deleteKey("A", "missing"));
  }
  // The unmodified store was not rewritten; a write would have used CR LF.
  EXPECT_EQ(readFile("store.cfg"), content) << "a rewrite would have made CR LF";
  EXPECT_FALSE(exists("store.OLD"));
}

TEST_F(CfgStoreTest, DestroyingAChangedStoreWritesWithBackupAndCrLf) {
  const std::string content = "# Kopf\n[A]\nk=1\n";
  makeFile("store.cfg", content);
  makeFile("store.OLD", "an older backup");
  {
    CCfgDba store;
    ASSERT_TRUE(store.load(win("store.cfg")));
    ASSERT_TRUE(store.setValue("A", "k", "2"));
  }
  // The backup is replaced by the file's previous content. The new file is written with CR LF, and
  // the value is quoted.
  EXPECT_EQ(readFile("store.OLD"), content);
  EXPECT_EQ(readFile("store.cfg"), "# Kopf\r\n[A]\r\nk=\"2\"\r\n");
  EXPECT_EQ(hints.text + errors.text, "");
}

TEST_F(CfgStoreTest, AnEmptyFileIsRewrittenWithoutBackup) {
  makeFile("store.cfg", "");
  {
    CCfgDba store;
    ASSERT_TRUE(store.load(win("store.cfg")));
    ASSERT_TRUE(store.setValue("A", "k", "v"));
  }
  // No backup is made for an empty file.
  EXPECT_EQ(readFile("store.cfg"), "[A]\r\nk=\"v\"\r\n");
  EXPECT_FALSE(exists("store.OLD"));
}

TEST_F(CfgStoreTest, NoBackupWithoutBackupExtension) {
  makeFile("store.cfg", "[A]\n");
  CCfgDba store;
  ASSERT_TRUE(store.load(win("store.cfg")));
  store.setBackupExtension("");
  ASSERT_TRUE(store.setValue("A", "k", "v"));
  EXPECT_TRUE(store.save());
  EXPECT_FALSE(store.isModified());
  EXPECT_EQ(readFile("store.cfg"), "[A]\r\nk=\"v\"\r\n");
  EXPECT_FALSE(exists("store.OLD"));
}

TEST_F(CfgStoreTest, LongLinesStayWhole) {
  const std::string longValue(70000, 'x');
  const std::string longLine = "long = " + longValue + "#end";
  // The 70000-character line must stay one line, not be split into pieces.
  makeFile("store.cfg", "[A]\n" + longLine + "\r\nk=1\n");
  {
    CCfgDba store;
    ASSERT_TRUE(store.load(win("store.cfg")));
    EXPECT_EQ(linesOf(store), (Lines{"[A]", longLine, "k=1"}));
    EXPECT_EQ(store.getValue("A", "long").length(), longValue.size());
    EXPECT_EQ(store.getValue("A", "k"), "1") << "the rest of the line made no line of its own";
    ASSERT_TRUE(store.setValue("A", "k", "2"));
  }
  EXPECT_EQ(readFile("store.cfg"), "[A]\r\n" + longLine + "\r\nk=\"2\"\r\n");
}

TEST_F(CfgStoreTest, SaveWritesNowAndClearsModified) {
  makeFile("store.cfg", "[A]\nk=1\n");
  CCfgDba store;
  ASSERT_TRUE(store.load(win("store.cfg")));
  // save() writes even without changes, making a backup and converting to CR LF.
  EXPECT_TRUE(store.save()) << "also without changes";
  EXPECT_EQ(readFile("store.cfg"), "[A]\r\nk=1\r\n");
  EXPECT_EQ(readFile("store.OLD"), "[A]\nk=1\n");
}

TEST_F(CfgStoreTest, ReadFileDropsEveryCarriageReturn) {
  makeFile("other.cfg", "[A]\r\nk=a\rb\r\n\n");
  CCfgDba store;
  loadText(store, "[B]\nx=1\n");
  ASSERT_TRUE(store.setValue("B", "y", "2"));
  // readFile drops every CR, even inside a line ("a\rb" becomes "ab"). It discards the unsaved
  // edit, clears modified, and keeps the old file name.
  EXPECT_TRUE(ICfgDbaIO::instance().readFile(win("other.cfg"), store, false));
  EXPECT_FALSE(store.isModified());
  EXPECT_EQ(linesOf(store), (Lines{"[A]", "k=ab", ""}));
  EXPECT_EQ(store.getFileName(), win("store.cfg")) << "readFile leaves the file name alone";
  EXPECT_EQ(store.getValue("A", "k"), "ab");

  // A missing file fails and leaves the store empty; with the create flag it is made.
  EXPECT_FALSE(ICfgDbaIO::instance().readFile(win("missing.cfg"), store, false));
  EXPECT_EQ(store.lines().count(), 0u);
  EXPECT_TRUE(ICfgDbaIO::instance().readFile(win("made.cfg"), store, true));
  EXPECT_TRUE(exists("made.cfg"));
}

TEST(CfgDbaIO, OneWriterOnly) {
  // instance() always returns the same object.
  ICfgDbaIO& first = ICfgDbaIO::instance();
  EXPECT_EQ(&ICfgDbaIO::instance(), &first);
  std::string message = "no EXCEPTION_BREAK";
  try {
    // A second ICfgDbaIO must throw EXCEPTION_BREAK with this message, and leave the existing
    // instance in place.
    ICfgDbaIO second;
  } catch (const EXCEPTION_BREAK& e) {
    message = e.message();
  }
  EXPECT_EQ(message, "localPtr==NULL\n file lib\\libcfg\\ccfgdba, line36");
  EXPECT_EQ(&ICfgDbaIO::instance(), &first);
}
