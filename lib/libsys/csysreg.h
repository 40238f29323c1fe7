// CSysRegKey: a read-only view of one registry key.
//
// The record names a key by root and path ("software\zentik" below the current user). Its
// operations probe the key, open it or a key below it, and read one value as text or as a
// number. Every failure is quiet: a missing key or value, a root index that names no root,
// a value of another type or one too large for the buffer gives false, "" or 0, and nothing
// is shown to the user.
//
// Value paths: "FontSize" names a value of the record's key itself; "sub\key\Name" a value
// of the key sub\key below it; a path ending in "\" ("sub\key\") the default value of that
// key. The split is the one of splitPath (csyspath.h), so a ":" in position 1 ends the key
// part too.
#pragma once

#include <cstdint>

#include "libsys/csysstr.h"
#include "win32/registry.h"

class CSysRegKey {
 public:
  // Root indexes. Any other value names no root, and every open of such a record fails.
  static constexpr std::uint32_t ClassesRoot = 0;
  static constexpr std::uint32_t CurrentUser = 1;
  static constexpr std::uint32_t LocalMachine = 2;
  static constexpr std::uint32_t Users = 3;

  // Buffer sizes of the reads: a value with more data reads as missing.
  static constexpr std::uint32_t StringBufferSize = 32000;
  static constexpr std::uint32_t NumberBufferSize = 1024;

  // The key path below root; nothing is opened.
  explicit CSysRegKey(std::uint32_t rootIndex = INONE, const String& keyPath = STR_EMPTY);

  // Keeps root and path (whatever the outcome) and answers whether the key exists, by
  // opening it for reading and closing it again.
  bool open(std::uint32_t rootIndex, const String& keyPath);

  // The record's key (subPath empty) or the key subPath below it, opened with access;
  // null when it cannot be opened. Backslashes at the end of the joined path are dropped.
  // The caller closes the handle with RegCloseKey.
  HKEY openKey(const String& subPath, REGSAM access) const;

  // The value's data up to its first NUL, or "".
  String readString(const String& valuePath) const;

  // A REG_DWORD value as it is; a REG_SZ value, or the first string of a REG_MULTI_SZ value,
  // read as a decimal number (leading white space, optional sign, digits up to the first
  // other character; no digit gives 0, values beyond 32 bits stop at the nearest limit);
  // 0 for every other type and for a missing value.
  std::int32_t readNumber(const String& valuePath) const;

  const String& path() const { return keyPath_; }
  std::uint32_t root() const { return root_; }

 private:
  // The key part of valuePath opened for reading (null when it cannot be), and the value
  // name in name.
  HKEY openValueKey(const String& valuePath, String& name) const;

  String keyPath_;
  std::uint32_t root_;
};
