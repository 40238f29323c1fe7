// The information text about a file, as the program's "about" views show it.
#pragma once

#include <cstdint>

#include "libsys/csyssent.h"
#include "libsys/csysstr.h"

// Appends one sentence per line to lines: the title (or "- - - Info \xFCber: - - -" when it is
// empty), the file name with its directory, the version text, and then either the file's
// date and time and its size, or " !!! existiert nicht !!! " when the file cannot be
// examined. The size is the whole size, also for files of 2 GB and more. Name and directory
// are shown as the user of this system knows them (GetDisplayPathA): on Linux the real path
// with "/", not the Windows-style path the program works with.
void fileInfoText(const String& path, const String& version, const String& title,
                  SentenceArray& lines);

// A number with a "." before every group of three digits from the right: 1234567 gives
// "1.234.567", 999 gives "999".
String groupedNumber(std::uint64_t value);
