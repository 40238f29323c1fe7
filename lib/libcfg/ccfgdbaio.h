// ICfgDbaIO: the one reader and writer of settings files, shared by every store.
#pragma once

#include "libsys/csysstr.h"

class CCfgDba;

class ICfgDbaIO {
 public:
  // The one object, made on first use; it lives until the program ends.
  static ICfgDbaIO& instance();

  // Becomes the one object. A second one is a broken invariant (assertFailed); a subclass
  // made before the first instance() call takes the place of the plain writer.
  ICfgDbaIO();
  ICfgDbaIO(const ICfgDbaIO&) = delete;
  ICfgDbaIO& operator=(const ICfgDbaIO&) = delete;
  virtual ~ICfgDbaIO();

  // Empties the store (not modified, cursor 0, no cached section, no lines) and appends the
  // file's lines, read by the file stream's line reader, which drops every CR. With create,
  // a missing file is made empty first. False when the file cannot be opened.
  virtual bool readFile(const String& fileName, CCfgDba& store, bool create);

  // Writes the store's lines to the file, each with a CR LF.
  //
  // When the store has a backup extension and the file is not empty, the file is first
  // renamed to the backup name (its extension replaced), an older backup being deleted.
  // If that fails the file stays untouched, "kann <file> nicht umbenennen, nach <backup>"
  // goes to ReportError and the answer is false; a file that already has the backup's name
  // is never backed up onto itself and fails so as well.
  //
  // A file that cannot be opened for writing, or a write that fails part-way (disk full,
  // I/O error), is reported through ShowError and answers false, and the file is left as it
  // was: the incomplete file is removed and the backup gets the file's name back; a file
  // that was empty or missing is so again. Only with backups switched off does an
  // incomplete file stay. Should the backup keep its name, that is reported like the first
  // rename, and the previous contents are in the backup.
  virtual bool writeFile(const String& fileName, CCfgDba& store);
};
