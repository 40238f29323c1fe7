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
  // file's lines, split at line feeds, every CR and NUL dropped. With create, a missing file
  // is made empty first. False when the file cannot be read (see CCfgDba::load for which
  // files are read).
  virtual bool readFile(const String& fileName, CCfgDba& store, bool create);

  // Writes the store's lines to the file, each with a CR LF, without ever leaving a partial
  // file under its name: the new contents go to a file beside it, are flushed to the disk
  // and then take the name in one step, with the old file's permissions. When the store has
  // a backup extension and the old file is not empty, a copy of the old file becomes the
  // backup (its extension replaced, an older backup replaced) once the new file is in place.
  // A symbolic link is followed to its final target, which is replaced in its own directory;
  // a link to nothing, a file that is not a regular one, a read-only one and a file whose
  // backup would have its own name are refused. Every failure goes to ShowError with the
  // reason the system gave, and answers false with the file and its backup as they were.
  virtual bool writeFile(const String& fileName, CCfgDba& store);
};
