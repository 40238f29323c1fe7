// The translation table that sentences are resolved through.
//
// Entries map a source text to its translation; the key of an entry is the source text
// with the backslash as escape character ("\\" for a backslash, "\n", "\r", "\t" for line
// feed, carriage return and tab), as a translator's file writes it, and the translation is
// stored in the same escaped form. An entry's tag says which kind of text it is for: 0
// plain texts, 2 message output; a lookup prefers an entry of its own tag and takes one of
// any tag otherwise.
//
// Texts that have no translation are recorded once each and appended to the missing-texts
// file as lines for a translator to complete:
//     fix: "Datei fehlt"                                    = "TBC:Datei fehlt"
//
// The table is reached through one process-wide pointer. The language object owns the
// table and installs it; while none is installed sentences are not translated.
#pragma once

#include <cstdint>

#include "libsys/csysstr.h"

class CSysTranslationTable {
 public:
  CSysTranslationTable() = default;
  explicit CSysTranslationTable(const String& missingFile) : missingName(missingFile) {}

  // The entries: key = escaped source text, value = escaped translation, tag = class.
  StringPairArray& entries() { return table; }
  const StringPairArray& entries() const { return table; }
  // The texts (escaped) recorded as missing so far.
  const StringArray& missingTexts() const { return missing; }
  const String& missingFile() const { return missingName; }
  void setMissingFile(const String& path) { missingName = path; }

  // Holds at least one entry.
  bool isActive() const { return table.count() > 0; }

  // The translation of text for tag into out: true and the translation, with a leading
  // "fix: " (tag 2) or "var: " (tag 1) taken off; false and text itself when there is
  // none. A table without entries, and the text "%s", answer true with text itself.
  bool lookup(const String& text, String& out, std::uint32_t tag) const;
  // Records text as missing for tag, once per text: the first time it appends one line to
  // the missing-texts file. False only when that file cannot be opened.
  bool recordMissing(const String& text, std::uint32_t tag);

 private:
  StringPairArray table;
  StringArray missing;
  String missingName;
};

// The installed table, or null.
CSysTranslationTable* translationTable();
// Installs table (not owned; null removes it). The caller keeps it alive while installed.
void setTranslationTable(CSysTranslationTable* table);
