// Tests and simple operations on files and directories, by Windows path. An empty path
// answers false or 0; a path that cannot be examined answers like a missing file.
#pragma once

#include "libsys/csysstr.h"

#include <cstdint>

// What the file system tells about one path, asked once when the record is made.
class CSysFileInfo {
 public:
  explicit CSysFileInfo(const String& path);

  const String& path() const { return path_; }
  // The path names an existing file or directory that could be examined.
  bool exists() const { return exists_; }
  // Size in bytes, 0 for a directory or a missing file.
  std::int64_t size() const { return size_; }
  // Last modification, seconds since 1970-01-01 00:00 UTC; 0 for a missing file.
  std::int64_t modifyTime() const { return modifyTime_; }

 private:
  String path_;
  bool exists_ = false;
  std::int64_t size_ = 0;
  std::int64_t modifyTime_ = 0;
};

// The path names an existing file or directory.
bool fileExists(const String& path);
// The path exists and has a size above 0.
bool fileNotEmpty(const String& path);
// The size in bytes; 0 when the file cannot be examined. A size of 2 GB or more answers
// INT32_MAX (2147483647): it is never cut to its low 32 bits. CSysFileInfo has the whole.
std::int32_t fileSize(const String& path);
// Deletes a file (not a directory).
bool deleteFile(const String& path);
// Renames or moves a file or directory; the new name must not exist yet.
bool renameFile(const String& oldPath, const String& newPath);
// A listing of the directory can be started: it exists and is readable.
bool dirExists(const String& path);

// Creates every missing directory of path ("c:\a\b", "\a\b", "a\b" from the current
// directory, "\\server\share\a"). Each directory that cannot be made is reported through
// ShowError ("CreateDirectory failed: ...", then "mkdir failed: ...") and ends the work
// with false. The process's current directory is the same afterwards; in between it moves,
// so this is for the GUI thread only, as everything here.
bool makeDirs(const String& path);
