// Reading regedit export files. Not for lib/ or app/.
#pragma once

#include "win32/types.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Root indices of keys.
constexpr unsigned RegClassesRoot = 0;
constexpr unsigned RegCurrentUser = 1;
constexpr unsigned RegLocalMachine = 2;
constexpr unsigned RegUsers = 3;
constexpr unsigned RegRootCount = 4;

struct RegValue {
  DWORD type = 0;    // REG_*
  std::string data;  // as RegQueryValueExA hands it out: strings in code page 1252
};

// One key section of a file.
struct RegFileKey {
  unsigned root = 0;
  std::string path;  // below the root, levels separated by "\", as written
  std::vector<std::pair<std::string, RegValue>> values;  // in file order, "" is the default
};

// The keys of a regedit export: "REGEDIT4" in code page 1252, or "Windows Registry Editor
// Version 5.00" in UTF-16LE (with byte-order mark, or without one) or in UTF-8 (with or
// without one). Everything comes out in code page 1252, including the UTF-16LE data of
// hex(1), hex(2) and hex(7) values in version 5 files.
//
// Understood: [ROOT\path] sections with the roots HKEY_CLASSES_ROOT, HKEY_CURRENT_USER,
// HKEY_LOCAL_MACHINE and HKEY_USERS; @ and "name" (escapes \\ and \") followed by "=" and
// "text" (same escapes; a backslash before another character is kept), dword:, hex: and
// hex(type): with lines continued by a final backslash; comment lines beginning with ";".
// Deletions ([-key], "name"=-) are for importing into a registry that already holds the
// key; this store only reads, so they add nothing and hide nothing.
//
// What cannot be read is left out: a file with another header gives nothing, a section
// with an unknown root or a malformed header gives none of its values, a malformed or
// truncated value line gives nothing, and the rest of the file is read on.
//
// The reader checks the syntax only; how deep a key is or how many a file holds is for
// the one who stores them to judge (see RegTree::addFile). Besides the decoded text it
// holds only the line or value it is reading, so its memory does not grow with the file.
class RegFileVisitor {
 public:
  // A key section; the values up to the next one belong to it. False stops the reading.
  virtual bool key(unsigned root, std::string_view path) = 0;
  // A value of the last key given. False stops the reading.
  virtual bool value(std::string_view name, RegValue value) = 0;

 protected:
  ~RegFileVisitor() = default;
};

// Hands the keys and values of a file to the visitor in file order.
void readRegFile(std::string_view bytes, RegFileVisitor& visitor);

// Everything readRegFile finds, collected.
std::vector<RegFileKey> parseRegFile(std::string_view bytes);
