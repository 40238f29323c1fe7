// How one line of a settings file reads.
//
// A line whose first character is "[" is a section header; every other line is an entry
// line, split by the line rule into key, value and comment:
//
//   key = value # comment        key "key", value "value", comment "comment"
//   key = "a # b" # c            value "a # b" (the quotes keep blanks and "#"), comment "c"
//   # note      a # b = c        no entry: key, value and comment are empty
//   word                         key "word", empty value
//
// Leading "=" are skipped, the key runs to the next "=" and is trimmed of blanks (spaces,
// not tabs); the run of "=" after it is consumed. A key containing "#" means the line
// carries no entry. The value loses its leading blanks; in double quotes it is the text up
// to the next quote, unchanged, and the comment follows the first "#" after that quote;
// otherwise it is the text before the first "#" without trailing blanks and the comment
// follows that "#". A comment ends at the next "#" and is trimmed of blanks.
//
// Section names and keys compare without regard to case (the base library's lower-case
// mapping, byte for byte); values and comments are taken as they stand.
#pragma once

#include <cstdint>

#include "libsys/csysstr.h"

// A run of characters inside a line: where it starts and how long it is.
struct CCfgRange {
  std::uint32_t pos = 0;
  std::uint32_t count = 0;
};

inline bool isSectionHeader(const String& line) { return line.firstChar() == '['; }

// The name of a header line: the text after its "[" up to the next "[" or "]" or the end
// ("[Alpha]" names "Alpha", "[]" the empty text, "[ a ]" keeps its blanks: " a ").
CCfgRange sectionNameRange(const String& line);
String sectionNameOf(const String& line);

// The key of an entry line by the line rule; the empty range for a line without entry.
CCfgRange entryKeyRange(const String& line);
String entryKeyOf(const String& line);

// Where the three parts of an entry line lie; all empty for a line without entry.
struct CCfgEntryRanges {
  CCfgRange key;
  CCfgRange value;
  CCfgRange comment;
};
CCfgEntryRanges entryRanges(const String& line);

// The three parts of an entry line as texts.
struct CCfgEntry {
  String key;
  String value;
  String comment;
};
CCfgEntry splitEntry(const String& line);

// The characters of range inside line.
String textOf(const String& line, CCfgRange range);

// The characters of range inside line equal name without regard to case.
bool rangeMatches(const String& line, CCfgRange range, const String& name);

// Whether some entry line can have key as its key: it is not empty and has no "#", no "="
// and no blank at either end.
bool canBeEntryKey(const String& key);
// For a key that canBeEntryKey: the same answer as rangeMatches(line, entryKeyRange(line),
// key), without splitting the line. The lookups of the store go through it.
bool entryKeyMatches(const String& line, const String& key);
