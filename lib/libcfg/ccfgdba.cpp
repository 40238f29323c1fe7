#include "libcfg/ccfgdba.h"

#include "libcfg/ccfgdbaio.h"
#include "libcfg/ccfgfile.h"
#include "libcfg/ccfgline.h"
#include "libsys/csysfile.h"
#include "libsys/csysmsg.h"

#include <vector>

namespace {

// load prepares room for one line per this many bytes of the file, and at least MinRoom.
constexpr std::size_t BytesPerLine = 20;
constexpr std::size_t MinRoom = 100;

// Splits the file's bytes into lines at line feeds, with no length limit. NUL bytes, which no
// String can hold, are dropped first; then CRs and LFs at either end of a line (a line that
// begins with a CR reads as the line without it, also where a NUL stood before the CR); a
// CR inside a line is kept.
void splitLines(const std::vector<char>& bytes, StringArray& lines) {
  std::size_t start = 0;
  const std::size_t size = bytes.size();
  while (start < size) {
    std::size_t end = start;
    while (end < size && bytes[end] != '\n') ++end;
    String& line = lines.append(STR_EMPTY);
    for (std::size_t piece = start; piece < end;) {
      std::size_t stop = piece;
      while (stop < end && bytes[stop] != '\0') ++stop;
      line.append(bytes.data() + piece, static_cast<std::uint32_t>(stop - piece));
      piece = stop + 1;
    }
    line.trimLeft("\r");
    line.trimRight("\r\n");
    start = end + 1;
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
  // A line that begins with a CR is read without it.
  if (key.firstChar() == '\r') {
    return refuse("Ein Schl\xFCssel darf nicht mit einem Wagenr\xFC" "cklauf (CR) beginnen.");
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
  std::vector<char> bytes;
  if (!readCfgFile(fileName, create, bytes)) return false;
  const std::size_t room = bytes.size() / BytesPerLine;
  lines_.reserve(static_cast<std::uint32_t>(room > MinRoom ? room : MinRoom));
  splitLines(bytes, lines_);
  return true;
}

bool CCfgDba::lockForUpdate(const String& fileName, std::uint32_t waitMilliseconds) {
  return lock_.acquire(fileName, waitMilliseconds);
}

void CCfgDba::unlock() { lock_.release(); }

bool CCfgDba::save() {
  if (!ICfgDbaIO::instance().writeFile(file_, *this)) return false;
  modified_ = false;
  return true;
}

bool CCfgDba::indexReady() {
  // Only a store without unsaved changes keeps an index: while edits come and go a scan
  // costs no more than rebuilding it would.
  if (modified_) return false;
  if (!sections_.isBuilt()) sections_.build(lines_);
  return true;
}

std::uint32_t CCfgDba::firstHeaderNamed(const String& name) {
  if (indexReady()) return sections_.find(name);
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
  if (indexReady()) {
    const std::uint32_t header = cursor_ - 1;
    const std::uint32_t line = sections_.findEntry(header, key, lines_);
    cursor_ = line != INONE ? line : sections_.sectionEnd(header, lines_.count());
    return line != INONE;
  }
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
