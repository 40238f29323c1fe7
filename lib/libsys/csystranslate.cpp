#include "libsys/csystranslate.h"

#include <cstdio>

#include "win32/crtfile.h"

namespace {

CSysTranslationTable* installedTable = nullptr;

const String& escapeChar() {
  static const String chars("\n\r\t");
  return chars;
}

const String& escapeLetters() {
  static const String letters("nrt");
  return letters;
}

// The form in which texts are keyed and written: backslash escapes for the line breaks
// and tabs, so that every text is one line of the translator's file.
String escaped(const String& text) {
  String key(text);
  key.escape('\\', escapeChar(), escapeLetters());
  return key;
}

void dropPrefix(String& text, const char* prefix) {
  if (text.left(5) == prefix) text.cutHead(5);
}

const char* missingPrefix(std::uint32_t tag) {
  switch (tag) {
    case 1:
      return "var: ";
    case 2:
      return "fix: ";
    default:
      return "";
  }
}

}  // namespace

CSysTranslationTable* translationTable() { return installedTable; }

void setTranslationTable(CSysTranslationTable* table) { installedTable = table; }

bool CSysTranslationTable::lookup(const String& text, String& out, std::uint32_t tag) const {
  if (table.count() == 0 || text == "%s") {
    out = text;
    return true;
  }
  const String key = escaped(text);
  out = table.valueWithTag(key, tag);
  if (out.isEmpty()) out = table.valueOf(key);
  if (out.isEmpty()) {
    out = text;
    return false;
  }
  out.unescape('\\', escapeLetters(), escapeChar());
  if (tag == 2) dropPrefix(out, "fix: ");
  if (tag == 1) dropPrefix(out, "var: ");
  return true;
}

bool CSysTranslationTable::recordMissing(const String& text, std::uint32_t tag) {
  const String key = escaped(text);
  if (missing.contains(key)) return true;
  missing.append(key);
  std::FILE* file = CrtFopen(missingName.c_str(), "a");
  if (file == nullptr) return false;
  String line(missingPrefix(tag));
  line += '"';
  line += key;
  line += '"';
  line.pad(60, true);
  line += "= \"TBC:";
  line += key;
  line += "\"\n";
  std::fwrite(line.c_str(), 1, line.length(), file);
  std::fclose(file);
  return true;
}
