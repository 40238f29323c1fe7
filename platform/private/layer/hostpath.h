// Paths at the boundary of the layer. Above it, paths are Windows-style code page 1252
// text; below it, Linux paths in UTF-8. Not for lib/ or app/.
//
// Windows to Linux:
// - "\" and "/" both separate; "." and ".." are resolved by the text, as Windows does,
//   before anything is looked up; a relative path is taken from the current directory.
// - The drive "c:" (any case) is the root "/". Any other drive letter x stands for the
//   directory /mnt/x (lower case), where such a drive is mounted by convention; ".." never
//   climbs above a drive's root.
// - "\\?\" before a path takes the rest as it is, as on Windows: separators and a drive
//   prefix are converted, nothing else; the system resolves "." and "..", symbolic links
//   and a relative rest (from the current directory), and names match with their exact case.
// - Any other path beginning with two separators names a network share, which this system cannot
//   reach: ERROR_BAD_NETPATH.
// - A component that does not exist with its exact spelling is matched without regard to
//   case among the entries of its directory; of several matches the one first in byte order
//   of the Linux name wins, so the choice is stable. A component that matches nothing is
//   kept as written (a file about to be created gets the case its caller chose).
// - A trailing separator is kept, so that a path naming a file with one fails as on Windows.
//
// Linux to Windows: "/" becomes "\", an absolute path gets the drive "C:" (or "X:" for a
// path below /mnt/x), UTF-8 becomes code page 1252 with "?" for what it cannot show.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Empty with the last error set (ERROR_PATH_NOT_FOUND for an empty path or an unreadable
// current directory, ERROR_BAD_NETPATH for a network path). With matchLast false the last
// component is kept as written, for giving a file a name that differs only in case.
std::optional<std::string> hostPath(std::string_view windowsPath, bool matchLast = true);

std::string windowsPath(std::string_view hostPath);
