// A settings file on disk: read whole and only when it is a regular file of sane size,
// replaced so that its name always holds a complete file, and locked so that two programs
// changing it one after the other never lose each other's changes.
//
// A symbolic link as the file name is followed on purpose, the same way every time: its final
// target is read, locked beside and replaced in the target's own directory, with the backup
// there too. A link that leads nowhere is refused, never created through.
#pragma once

#include "libsys/csysstr.h"
#include "libsys/csysstrarr.h"

#include <cstdint>
#include <vector>

// Settings files above this size are refused: no settings file is that large, and reading
// one would only exhaust memory.
constexpr std::int64_t CfgFileLimit = 64 * 1024 * 1024;

// Reads the whole file into bytes. With create, a missing file is made empty first (never
// through a symbolic link). Opening never blocks: a FIFO, a device or a directory is refused
// at once. False, the last error set and nothing said, when the file cannot be read:
// ERROR_BAD_FILE_TYPE, ERROR_FILE_TOO_LARGE (above CfgFileLimit),
// ERROR_CANT_RESOLVE_FILENAME (a link to nothing), or what the system reported.
bool readCfgFile(const String& fileName, bool create, std::vector<char>& bytes);

// Writes the lines, each with CR LF, to a new file beside the file's final target, flushed
// to the disk, and puts it in place of the old one in one step, with the old one's
// permissions (and owner and group where the process may set them). With a backup extension
// and an old file that is not empty, a copy of the old file replaces the backup only once the
// new file is in place. Any failure is said through ShowError with the reason, and then the
// file and its previous backup are as they were and the answer is false. A name whose backup
// would be the file itself is refused. A new file that could not become the backup (rare: the
// new contents are saved) is said as well but answers true.
bool replaceCfgFile(const String& fileName, const StringArray& lines, const String& extension);

// How a file name reads in a message: as it was given, without the prefix that asks the
// system to take a path literally.
String shownFileName(const String& fileName);

// The exclusive lock of one settings file, on a lock file beside its final target (the name
// with ".lock" added), so that it outlives the replacing of the file. Advisory: it keeps out
// those who ask for it, which every writer through this store does. Released on destruction
// and when the process ends in any way.
class CCfgFileLock {
 public:
  CCfgFileLock() = default;
  ~CCfgFileLock();
  CCfgFileLock(const CCfgFileLock&) = delete;
  CCfgFileLock& operator=(const CCfgFileLock&) = delete;

  // Takes the lock, waiting up to waitMilliseconds while another program holds it. A lock
  // held before is released first. False, said through ShowError, when the lock file cannot
  // be made or the wait ends. A name that is no regular file (a link to nothing, a FIFO, a
  // directory) or whose directory is missing gets no lock and no lock file, and the answer is
  // true: reading it fails and says why.
  bool acquire(const String& fileName, std::uint32_t waitMilliseconds);
  void release();
  bool isHeld() const { return handle_ != nullptr; }

 private:
  void* handle_ = nullptr;
};
