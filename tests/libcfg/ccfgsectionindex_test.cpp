// Lookups through the index of sections and keys answer as a scan of the lines does, through
// every change, save and reload of the store.
#include "libcfg/ccfgsectionindex.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cfgtestsupport.h"
#include "libcfg/ccfgline.h"

using CfgIndexTest = CfgFileTest;

namespace {

// What a lookup answers: found, value, comment and where the cursor stays.
struct Answer {
  bool found = false;
  std::string value;
  std::string comment;
  std::uint32_t cursor = 0;
};

bool operator==(const Answer& a, const Answer& b) {
  return a.found == b.found && a.value == b.value && a.comment == b.comment &&
         a.cursor == b.cursor;
}

std::ostream& operator<<(std::ostream& os, const Answer& a) {
  return os << (a.found ? "found \"" : "missing \"") << a.value << "\" # \"" << a.comment
            << "\", cursor " << a.cursor;
}

Answer lookup(CCfgDba& store, const String& section, const String& key) {
  Answer answer;
  String value;
  String comment;
  answer.found = store.getEntry(section, key, value, &comment);
  answer.value = value.c_str();
  answer.comment = comment.c_str();
  answer.cursor = store.cursor();
  return answer;
}

// The lookup worked out line by line from the line rule alone: the first header of the name,
// then the first line of its section with the key.
Answer scanLookup(const StringArray& lines, const String& section, const String& key) {
  Answer answer;
  const std::uint32_t count = lines.count();
  std::uint32_t line = 0;
  while (line < count &&
         !(isSectionHeader(lines.at(line)) && sectionNameOf(lines.at(line)).equalsIgnoreCase(section))) {
    ++line;
  }
  if (section.isEmpty() || line == count) return answer;
  answer.cursor = line + 1;
  if (key.isEmpty()) return answer;
  for (++line; line < count && !isSectionHeader(lines.at(line)); ++line) {
    const CCfgEntry entry = splitEntry(lines.at(line));
    if (canBeEntryKey(key) && entry.key.equalsIgnoreCase(key)) {
      return {true, entry.value.c_str(), entry.comment.c_str(), line};
    }
  }
  answer.cursor = line;
  return answer;
}

// Sections and keys that meet each other in several cases, duplicates, comments and lines
// the line rule reads in unusual ways.
const char* const Start =
    "# Kopf\n"
    "[Alpha]\n"
    "Root = c:\\zentik # Wurzel\n"
    "==k == eins\n"
    "# k = kommentar\n"
    "\n"
    "K = zwei\n"
    "[beta]\n"
    "x1 =\"a # b\" # c\n"
    "[Dup]\n"
    "k = erste\n"
    "[dup]\n"
    "k = zweite\n"
    "[Gr\xFC\xDF" "e]\n"
    "\xC4rger = ja\n";

const char* const Sections[] = {"Alpha", "ALPHA", "beta", "Beta", "Dup", "DUP", "Gamma",
                                "gr\xFC\xDF" "e", "GR\xDC\xDF" "E", "", "Alph"};
const char* const Keys[] = {"k", "K", "Root", "root", "x1", "X1", "\xE4rger", "\xC4RGER", "neu",
                            "", "k = kommentar", "# k", "Roo"};

template <std::size_t N>
const char* pick(std::mt19937& random, const char* const (&list)[N]) {
  return list[random() % N];
}

}  // namespace

TEST_F(CfgIndexTest, LookupsAgreeWithAScanThroughChangesSavesAndReloads) {
  std::mt19937 random(4711);
  CCfgDba store;
  loadText(store, Start);
  store.setBackupExtension("");
  int indexed = 0;
  for (int step = 0; step < 3000; ++step) {
    const String section = pick(random, Sections);
    const String key = pick(random, Keys);
    const String value = ("w" + std::to_string(step)).c_str();
    SCOPED_TRACE("step " + std::to_string(step) + ": [" + section.c_str() + "] " + key.c_str());
    switch (random() % 10) {
      case 0:
        store.setValue(section, key, value);
        break;
      case 1:
        store.deleteKey(section, key);
        break;
      case 2: {
        ASSERT_TRUE(store.save());
        // What was saved reads back as the store holds it.
        CCfgDba fresh;
        ASSERT_TRUE(fresh.load(win("store.cfg")));
        ASSERT_EQ(linesOf(fresh), linesOf(store));
        for (const char* s : Sections) {
          for (const char* k : Keys) {
            const Answer expected = scanLookup(store.lines(), s, k);
            ASSERT_EQ(lookup(fresh, s, k), expected) << '[' << s << "] " << k;
            ASSERT_EQ(lookup(store, s, k), expected) << '[' << s << "] " << k;
          }
        }
        break;
      }
      case 3:
        // Reloading drops unsaved changes; the lines then are the file's.
        ASSERT_TRUE(store.load(win("store.cfg")));
        break;
      default: {
        indexed += store.isModified() ? 0 : 1;
        const Answer expected = scanLookup(store.lines(), section, key);
        ASSERT_EQ(lookup(store, section, key), expected);
        ASSERT_STREQ(store.getValue(section, key).c_str(), expected.value.c_str());
      }
    }
  }
  EXPECT_GT(indexed, 500) << "enough lookups must go through the index";
}

// The cases of a scan that an index could get wrong, each on a store without changes.
TEST_F(CfgIndexTest, IndexedLookupsKeepTheScanRules) {
  struct Case {
    const char* section;
    const char* key;
    bool found;
    const char* value;
    std::uint32_t cursor;
  };
  const Case cases[] = {
      {"alpha", "k", true, "eins", 3},      // the first of two keys in two cases wins
      {"ALPHA", "ROOT", true, "c:\\zentik", 2},
      {"Alpha", "neu", false, "", 7},       // a missing key leaves the cursor on the next header
      {"Alpha", "k = kommentar", false, "", 7},  // a key no line can carry, likewise
      {"Alpha", "", false, "", 2},          // an empty key stays behind the header
      {"DUP", "k", true, "erste", 10},      // only the first section of a name is found
      {"dup", "neu", false, "", 11},
      {"GR\xDC\xDF" "E", "\xE4RGER", true, "ja", 14},  // umlauts lowered, sharp s as it is
      {"Gr\xFC\xDF" "e", "neu", false, "", 15},        // the last section ends at the end
      {"Gamma", "k", false, "", 0},
  };
  CCfgDba store;
  loadText(store, Start);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + " / " + c.key);
    const Answer got = lookup(store, c.section, c.key);
    EXPECT_EQ(got, (Answer{c.found, c.value, got.comment, c.cursor}));
    EXPECT_EQ(got, scanLookup(store.lines(), c.section, c.key));
  }
  EXPECT_FALSE(store.isModified());
}
