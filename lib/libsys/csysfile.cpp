#include "libsys/csysfile.h"

#include "libsys/csysdir.h"
#include "libsys/csysmsg.h"
#include "libsys/csyspath.h"
#include "win32/crtfile.h"
#include "win32/directory.h"

namespace {

// The next backslash-separated part of path at or after pos; pos moves behind its backslash.
String nextPart(const String& path, std::uint32_t& pos) {
  const std::uint32_t begin = pos;
  while (pos < path.length() && path[pos] != '\\') ++pos;
  String part(SubString(path, begin, pos - begin));
  if (pos < path.length()) ++pos;
  return part;
}

// Where the directory chain of path (with its trailing backslash) starts: "\\server\share"
// for a network path, "\" for a path from the root of the current drive, "" otherwise;
// pos is put on the first part after it. False for a network path without server or share.
bool chainStart(const String& path, String& start, std::uint32_t& pos) {
  pos = 0;
  start.clear();
  if (path.startsWith("\\\\")) {
    pos = 2;
    const String server = nextPart(path, pos);
    const String share = nextPart(path, pos);
    if (server.isEmpty() || share.isEmpty()) return false;
    start = "\\\\" + server + "\\" + share;
  } else if (path.firstChar() == '\\') {
    pos = 1;
    start = STR_BACKSLASH;
  }
  return true;
}

// Makes the directory dir when it does not exist yet; reports what failed.
bool makeOneDir(const String& dir, const String& savedDir) {
  if (SetCurrentDirectoryA(dir.c_str())) {
    // Only a test: the next part of a relative path is still taken from the caller's
    // directory.
    SetCurrentDirectoryA(savedDir.c_str());
    return true;
  }
  if (CreateDirectoryA(dir.c_str(), nullptr)) return true;
  ShowError(CSysSentence("CreateDirectory failed: %s", nullptr, dir));
  if (CrtMkdir(dir.c_str()) == 0) return true;
  ShowError(CSysSentence("mkdir failed: %s", nullptr, dir));
  return false;
}

bool makeChain(const String& path, const String& savedDir) {
  String dir;
  std::uint32_t pos = 0;
  if (!chainStart(path, dir, pos)) return false;
  while (pos < path.length()) {
    const String part = nextPart(path, pos);
    if (part.isEmpty()) continue;
    if (!dir.isEmpty() && dir[dir.length() - 1] != '\\') dir += '\\';
    dir += part;
    if (dir[dir.length() - 1] == ':') continue;  // a bare drive
    if (!makeOneDir(dir, savedDir)) return false;
  }
  return true;
}

}  // namespace

CSysFileInfo::CSysFileInfo(const String& path) : path_(path) {
  CrtStatInfo status{};
  if (path.isEmpty() || CrtStat64(path.c_str(), &status) != 0) return;
  exists_ = true;
  size_ = (status.attrib & CRT_A_SUBDIR) != 0 ? 0 : status.size;
  modifyTime_ = status.modifyTime;
}

bool fileExists(const String& path) { return CSysFileInfo(path).exists(); }

bool fileNotEmpty(const String& path) {
  const CSysFileInfo info(path);
  return info.exists() && info.size() > 0;
}

std::int32_t fileSize(const String& path) {
  const std::int64_t size = CSysFileInfo(path).size();
  return size > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(size);
}

bool deleteFile(const String& path) { return !path.isEmpty() && CrtRemove(path.c_str()) == 0; }

bool renameFile(const String& oldPath, const String& newPath) {
  return !oldPath.isEmpty() && !newPath.isEmpty() &&
         CrtRename(oldPath.c_str(), newPath.c_str()) == 0;
}

bool dirExists(const String& path) {
  if (path.isEmpty()) return false;
  CSysDir lister;
  return lister.walk(path, false);
}

bool makeDirs(const String& path) {
  if (path.isEmpty()) return true;
  const String savedDir = currentDir();
  const bool made = makeChain(withTrailingBackslash(path), savedDir);
  SetCurrentDirectoryA(savedDir.c_str());
  return made;
}
