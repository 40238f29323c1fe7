#include "libcfg/ccfgdba.h"

#include "libcfg/ccfgdbaio.h"
#include "libcfg/ccfgline.h"
#include "libsys/csysfile.h"
#include "libsys/csysfstream.h"
#include "libsys/csysmsg.h"

namespace {

// load prepares room for one line per this many bytes of the file, and at least MinRoom.
constexpr std::int32_t BytesPerLine = 20;
constexpr std::int32_t MinRoom = 100;

// Characters are gathered in pieces of this size before they go into the line.
constexpr std::uint32_t LinePiece = 1024;

// Reads the lines of in, split at line feeds, with no length limit. The trailing CRs and
// LFs of each line are dropped, and NUL bytes, which no String can hold.
void readLines(CSysIFStream& in, StringArray& lines) {
  char piece[LinePiece];
  std::uint32_t filled = 0;
  String* line = nullptr;
  char c = 0;
  while (in.get(c)) {
    if (line == nullptr) line = &lines.append(STR_EMPTY);
    if (c == '\n' || filled == LinePiece) {
      line->append(piece, filled);
      filled = 0;
    }
    if (c == '\n') {
      line->trimRight("\r\n");
      line = nullptr;
    } else if (c != '\0') {
      piece[filled++] = c;
    }
  }
  if (line != nullptr) {
    line->append(piece, filled);
    line->trimRight("\r\n");
  }
}

bool refuse(const CSysSentence& reason) { return ShowError(reason); }

// Whether key="value" in section will read back as given; the reason goes to the error
// output when not.
bool canStore(const String& section, const String& key, const String& value) {
  if (section.isEmpty()) {
    return refuse("Ein Abschnitt ohne Namen kann nicht angelegt werden.");
  }
  if (section.find("[") || section.find("]")) {
    return refuse(CSysSentence("Der Abschnittsname %s darf keine eckige Klammer enthalten.",
                               nullptr, section));
  }
  if (key.isEmpty()) {
    return refuse("Ein Schl\xFCssel ohne Namen kann nicht gespeichert werden.");
  }
  if (key.find("#") || key.find("=")) {
    return refuse(
        CSysSentence("Der Schl\xFCssel %s darf weder \"#\" noch \"=\" enthalten.", nullptr, key));
  }
  if (key.firstChar() == '[') {
    return refuse(CSysSentence("Der Schl\xFCssel %s darf nicht mit \"[\" beginnen.", nullptr, key));
  }
  if (key.firstChar() == ' ' || key[key.length() - 1] == ' ') {
    return refuse(CSysSentence(
        "Der Schl\xFCssel \"%s\" darf nicht mit einem Leerzeichen beginnen oder enden.", nullptr,
        key));
  }
  if (value.find("\"")) {
    return refuse(CSysSentence("Der Wert f\xFCr %s darf kein Anf\xFChrungszeichen (\") enthalten.",
                               nullptr, key));
  }
  if (section.find("\n") || key.find("\n") || value.find("\n")) {
    return refuse("Abschnitt, Schl\xFCssel und Wert d\xFCrfen keinen Zeilenumbruch enthalten.");
  }
  return true;
}

}  // namespace

CCfgDba::CCfgDba() : backupExt_("OLD") {}

CCfgDba::~CCfgDba() {
  if (modified_) save();
}

void CCfgDba::clearContents() {
  modified_ = false;
  cursor_ = 0;
  cachedIndex_ = INONE;
  cachedName_.clear();
  lines_.reset();
  sections_.clear();
}

void CCfgDba::markModified() {
  modified_ = true;
  sections_.clear();
}

bool CCfgDba::load(const String& fileName, bool create, bool noRead) {
  clearContents();
  file_ = fileName;
  if (noRead) return create || fileExists(fileName);
  const std::int32_t room = fileSize(fileName) / BytesPerLine;
  lines_.reserve(static_cast<std::uint32_t>(room > MinRoom ? room : MinRoom));
  CSysIFStream in;
  if (!in.open(fileName, create)) return false;
  readLines(in, lines_);
  return true;
}

bool CCfgDba::save() {
  if (!ICfgDbaIO::instance().writeFile(file_, *this)) return false;
  modified_ = false;
  return true;
}

std::uint32_t CCfgDba::firstHeaderNamed(const String& name) {
  // Only a store without unsaved changes keeps an index: while edits come and go a scan
  // costs no more than rebuilding it would.
  if (!modified_) {
    if (!sections_.isBuilt()) sections_.build(lines_);
    return sections_.find(name);
  }
  const std::uint32_t count = lines_.count();
  for (std::uint32_t i = 0; i < count; ++i) {
    const String& line = lines_.at(i);
    if (isSectionHeader(line) && rangeMatches(line, sectionNameRange(line), name)) return i;
  }
  return INONE;
}

bool CCfgDba::findSection(const String& name) {
  cursor_ = 0;
  if (name.isEmpty()) return false;
  // The cache serves only a store without unsaved changes.
  if (modified_) cachedName_.clear();
  std::uint32_t header = INONE;
  if (cachedIndex_ != INONE && name.equals(cachedName_) && lines_.isValidIndex(cachedIndex_)) {
    const String& line = lines_.at(cachedIndex_);
    if (isSectionHeader(line) && rangeMatches(line, sectionNameRange(line), name)) {
      header = cachedIndex_;
    }
  }
  if (header == INONE) {
    header = firstHeaderNamed(name);
    if (header == INONE) return false;
    cachedIndex_ = header;
    cachedName_ = name;
  }
  cursor_ = header + 1;
  return true;
}

bool CCfgDba::findKey(const String& key) {
  if (key.isEmpty()) return false;
  // A key no line can carry finds nothing, but the cursor still goes to the section's end.
  const bool possible = canBeEntryKey(key);
  const std::uint32_t count = lines_.count();
  for (; cursor_ < count; ++cursor_) {
    const String& line = lines_.at(cursor_);
    if (isSectionHeader(line)) return false;
    if (possible && entryKeyMatches(line, key)) return true;
  }
  return false;
}

bool CCfgDba::getSectionNames(StringPairArray& list) {
  list.reset();
  const std::uint32_t count = lines_.count();
  for (std::uint32_t i = 0; i < count; ++i) {
    const String& line = lines_.at(i);
    if (isSectionHeader(line)) list.append(sectionNameOf(line), STR_EMPTY, 0);
  }
  return true;
}

std::uint32_t CCfgDba::getSectionKeys(const String& section, StringArray& list) {
  list.reset();
  if (!findSection(section)) return 0;
  const std::uint32_t count = lines_.count();
  for (; cursor_ < count; ++cursor_) {
    const String& line = lines_.at(cursor_);
    if (isSectionHeader(line)) break;
    list.append(entryKeyOf(line));
  }
  return list.count();
}

bool CCfgDba::getEntry(const String& section, const String& key, String& value, String* comment) {
  if (!findSection(section) || !findKey(key)) return false;
  const String& line = lines_.at(cursor_);
  const CCfgEntryRanges entry = entryRanges(line);
  value = SubString(line, entry.value.pos, entry.value.count);
  if (comment != nullptr) *comment = SubString(line, entry.comment.pos, entry.comment.count);
  return true;
}

String CCfgDba::getValue(const String& section, const String& key) {
  String value;
  getEntry(section, key, value);
  return value;
}

String CCfgDba::getInfoText() { return String(); }

bool CCfgDba::deleteKey(const String& section, const String& key) {
  if (!findSection(section) || !findKey(key)) return false;
  lines_.erase(cursor_);
  markModified();
  return true;
}

bool CCfgDba::setValue(const String& section, const String& key, const String& value) {
  if (!canStore(section, key, value)) return false;
  const String line = key + "=\"" + value + "\"";
  markModified();
  if (!findSection(section)) {
    lines_.append("[" + section + "]");
    lines_.append(line);
  } else if (findKey(key)) {
    lines_.at(cursor_) = line;
  } else {
    lines_.insert(cursor_, line);
  }
  return true;
}
