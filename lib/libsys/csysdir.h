// The directory walker: lists a directory and hands each entry's full path to a hook.
#pragma once

#include "libsys/csysstr.h"

class CSysDir {
 public:
  virtual ~CSysDir() = default;

  // Called with the full path of each entry that is not a directory; false ends the walk.
  virtual bool onFile(const String& path);
  // Called with the full path (no trailing backslash) of each subdirectory whose name does
  // not begin with "." before a recursive walk would go into it; false leaves it out.
  virtual bool onEnterDir(const String& path);
  // Called after the walk through a subdirectory that onEnterDir let in. Its answer ends
  // nothing: the subdirectory is done by then.
  virtual bool onLeaveDir(const String& path);

  // Calls onFile for every file of dir (a trailing backslash is optional), and with
  // recursive set then goes through its subdirectories, depth first, in name order.
  // False when a listing cannot be started (dir is no readable directory) or a hook ended
  // the walk; true otherwise.
  bool walk(const String& dir, bool recursive);

 private:
  bool walkFiles(const String& dir);
  bool walkSubdirs(const String& dir);
};
