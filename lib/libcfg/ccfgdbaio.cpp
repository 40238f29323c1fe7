#include "libcfg/ccfgdbaio.h"

#include "libcfg/ccfgdba.h"
#include "libsys/csysbreak.h"
#include "libsys/csysfile.h"
#include "libsys/csysfstream.h"
#include "libsys/csysmsg.h"
#include "libsys/csyspath.h"

namespace {

ICfgDbaIO* localPtr = nullptr;

// Where the assertion about a second writer points: the store's own source file.
constexpr const char* SourceFile = "lib\\libcfg\\ccfgdba";
constexpr int SecondWriterLine = 36;

bool reportRenameFailure(const String& from, const String& to) {
  return ReportError("kann %s nicht umbenennen, nach %s", from, to);
}

// Moves a non-empty file to the backup name (an older backup is deleted first). backup is
// left empty when no backup is wanted or needed. False, reported, when the file cannot be
// moved; it is then untouched.
bool backUp(const String& fileName, const String& extension, const CSysFileInfo& before,
            String& backup) {
  backup.clear();
  if (extension.isEmpty() || !before.exists() || before.size() <= 0) return true;
  String name(fileName);
  setExtension(name, extension);
  // Deleting "the older backup" would delete the file itself.
  if (name.equalsIgnoreCase(fileName)) return reportRenameFailure(fileName, name);
  deleteFile(name);
  if (!renameFile(fileName, name)) return reportRenameFailure(fileName, name);
  backup = name;
  return true;
}

enum class WriteResult { Written, NotOpened, Incomplete };

WriteResult writeLines(const String& fileName, const StringArray& lines) {
  CSysOFStream out;
  if (!out.open(fileName)) {
    ShowError(
        CSysSentence("Die Datei %s kann nicht zum Schreiben ge\xF6"
                     "ffnet werden",
                     nullptr, fileName));
    return WriteResult::NotOpened;
  }
  bool ok = true;
  const std::uint32_t count = lines.count();
  for (std::uint32_t i = 0; ok && i < count; ++i) ok = out.writeLine(lines.at(i));
  // Only the close tells whether everything buffered reached the file.
  if (out.close() && ok) return WriteResult::Written;
  ShowError(CSysSentence("Die Datei %s konnte nicht vollst\xE4ndig geschrieben werden", nullptr,
                         fileName));
  return WriteResult::Incomplete;
}

// Leaves the file as it was before a failed write.
void undoWrite(const String& fileName, const String& backup, const CSysFileInfo& before,
               WriteResult result) {
  const bool incomplete = result == WriteResult::Incomplete;
  if (!backup.isEmpty()) {
    if (incomplete) deleteFile(fileName);
    if (!renameFile(backup, fileName)) reportRenameFailure(backup, fileName);
  } else if (incomplete && !before.exists()) {
    deleteFile(fileName);
  } else if (incomplete && before.size() == 0) {
    CSysOFStream emptied;
    if (emptied.open(fileName)) emptied.close();
  }
}

}  // namespace

ICfgDbaIO& ICfgDbaIO::instance() {
  if (localPtr == nullptr) new ICfgDbaIO;
  return *localPtr;
}

ICfgDbaIO::ICfgDbaIO() {
  if (localPtr != nullptr) {
    assertFailed("localPtr==NULL", SourceFile, SecondWriterLine);
    return;
  }
  localPtr = this;
}

ICfgDbaIO::~ICfgDbaIO() {
  if (localPtr == this) localPtr = nullptr;
}

bool ICfgDbaIO::readFile(const String& fileName, CCfgDba& store, bool create) {
  store.clearContents();
  CSysIFStream in;
  if (!in.open(fileName, create)) return false;
  String line;
  while (in.getLine(line)) store.lines_.append(line);
  return true;
}

bool ICfgDbaIO::writeFile(const String& fileName, CCfgDba& store) {
  const CSysFileInfo before(fileName);
  String backup;
  if (!backUp(fileName, store.backupExtension(), before, backup)) return false;
  const WriteResult result = writeLines(fileName, store.lines());
  if (result == WriteResult::Written) return true;
  undoWrite(fileName, backup, before, result);
  return false;
}
