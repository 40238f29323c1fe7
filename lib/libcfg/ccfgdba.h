// CCfgDba: one settings file held in memory as its list of lines.
//
// The file is read whole by load, looked up and edited in place, and written back (with
// the previous file kept under the backup extension, "OLD") by save or, when changes are
// still unsaved, by the destructor. Lines keep their text exactly as read, without line
// ends; how a line reads is worked out from its text each time (ccfgline.h). Lines of any
// length are kept whole, so a write loses nothing of the file.
//
//   CCfgDba store;
//   if (store.load(path)) {
//     String root = store.getValue("KUNDE", "Root");
//     store.setValue("KUNDE", "Root", "c:\\zentik");
//   }  // written back here, old file as ...\name.OLD
//
// Every lookup starts at the section's first header line: with two sections of one name,
// or two entries of one key in a section, the first is read, replaced and deleted.
// Lookups in a store without unsaved changes go through an index of sections and keys
// instead of scanning the file.
#pragma once

#include <cstdint>

#include "libcfg/ccfgfile.h"
#include "libcfg/ccfgsectionindex.h"
#include "libcfg/isyscfgsettings.h"
#include "libsys/csysstr.h"

class ICfgDbaIO;

// How long lockForUpdate waits for another writer by default.
constexpr std::uint32_t CfgLockWait = 10000;

class CCfgDba : public ISysCfgSettings {
 public:
  // Empty, no file name, not modified, backup extension "OLD".
  CCfgDba();
  // Saves when modified. A failed write has been reported by the writer; the changes are
  // then lost with the store (call save first where that matters).
  ~CCfgDba() override;

  // Forgets everything and reads the file into the store; the file name is kept for
  // writing back. With create, a missing file is made empty first (never through a symbolic
  // link). With noRead nothing is read: the answer is create || the file exists. False
  // (store empty, nothing said, the last error telling why) when the file cannot be read:
  // only a regular file of at most CfgFileLimit bytes is read, and opening it never blocks
  // (see ccfgfile.h). NUL bytes of the file are dropped; CR and LF at either end of a line
  // are not kept, a CR inside a line is.
  bool load(const String& fileName, bool create = false, bool noRead = false);

  // For a program that reads, changes and writes a file while others may do the same: takes
  // the file's exclusive lock before load, waiting up to waitMilliseconds for another writer
  // to finish, and holds it until the store is gone (after its last save) or unlock. Every
  // store that locks this way applies its changes to the contents the one before it saved.
  // False, said through ShowError, when the lock cannot be had.
  bool lockForUpdate(const String& fileName, std::uint32_t waitMilliseconds = CfgLockWait);
  void unlock();

  // Writes the lines to the file name now, through ICfgDbaIO::instance() (backup first, CR
  // LF line ends), whether or not anything changed. True when the whole file was written:
  // the store then counts as saved. False when the write failed; the user has been told,
  // the store stays modified and the file keeps its previous contents where they could be
  // kept (see ICfgDbaIO::writeFile).
  bool save();

  const String& getFileName() const override { return file_; }
  bool getSectionNames(StringPairArray& list) override;
  // Leaves the cursor on the header behind the section, or at the end.
  std::uint32_t getSectionKeys(const String& section, StringArray& list) override;
  String getValue(const String& section, const String& key) override;
  // The empty text: a settings file has no information text.
  String getInfoText() override;
  bool deleteKey(const String& section, const String& key) override;
  // Stores key="value" in the section: replaces the first entry of the key as a whole (a
  // comment on it goes), or inserts the line directly before the next section's header, or
  // appends "[section]" and the line at the end when the section is missing. Refused, with
  // the reason on the error output and nothing changed, is what would not read back as
  // given: an empty section name or one with "[" or "]"; an empty key, one with "#" or "=",
  // one beginning with "[" or a CR, or beginning or ending with a blank; a value with a double
  // quote; a line feed in any of the three.
  bool setValue(const String& section, const String& key, const String& value) override;

  // Finds the entry as getValue does. True with value (and comment, when asked for) set
  // when there is one; false with both untouched otherwise.
  bool getEntry(const String& section, const String& key, String& value, String* comment = nullptr);

  bool isModified() const { return modified_; }
  const StringArray& lines() const { return lines_; }
  // The line a lookup left off: after a found header, on a found entry, or on the header
  // that ended the search (the number of lines at the end).
  std::uint32_t cursor() const { return cursor_; }
  // The extension the previous file is renamed to before a write; empty: no backup.
  const String& backupExtension() const { return backupExt_; }
  void setBackupExtension(const String& extension) { backupExt_ = extension; }

 private:
  friend class ICfgDbaIO;

  // Not modified, cursor 0, no cached section, no lines; the file name is kept.
  void clearContents();
  // The store changed: modified, and the section index no longer fits the lines.
  void markModified();
  // Puts the cursor on the line after the section's first header; false (cursor 0) when no
  // header names it.
  bool findSection(const String& name);
  // Builds the index when it is missing; false for a store with unsaved changes, which has
  // none and is scanned instead.
  bool indexReady();
  std::uint32_t firstHeaderNamed(const String& name);
  // Right after a successful findSection, so that the cursor stands behind the header: puts
  // the cursor on the first entry of the section with the key, or on the line that ends the
  // section.
  bool findKey(const String& key);

  String file_;
  std::uint32_t cursor_ = 0;
  std::uint32_t cachedIndex_ = INONE;
  String cachedName_;
  bool modified_ = false;
  String backupExt_;
  StringArray lines_;
  CCfgSectionIndex sections_;
  // Held from lockForUpdate; like every member, released after the destructor's save.
  CCfgFileLock lock_;
};
