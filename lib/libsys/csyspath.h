// Windows paths as text: a String with the backslash as separator and an optional drive
// prefix such as "c:". Nothing here looks at the file system except currentDir and
// tempDir, which ask the platform layer.
#pragma once

#include "libsys/csysstr.h"

// dir, a backslash unless dir is empty or already ends with one, and name; then for each
// non-empty sub a backslash and the sub. "c:\x\" + "a" gives "c:\x\a"; "" + "a" + "b"
// gives "a\b".
String makePath(const String& dir, const String& name, const String& sub1 = STR_EMPTY,
                const String& sub2 = STR_EMPTY);
// The same, written into result (which may be one of the arguments).
void makePath(String& result, const String& dir, const String& name, const String& sub1 = STR_EMPTY,
              const String& sub2 = STR_EMPTY);

// The text before the last backslash; empty when there is none.
String parentDir(const String& path);

// Splits at the last backslash, or at a ":" in position 1 ("c:name"): the directory part
// keeps that character ("c:\x\", "c:"). A path without either is all file part.
void splitPath(const String& path, String& dir, String& file);

// The file part of splitPath.
String fileNamePart(const String& path);

// The text after the last "." of the file name, in upper case: "a.cfg" gives "CFG". A "."
// in a directory name or in position 0 of the path does not count; empty when there is none.
String getExtension(const String& path);

// Replaces the extension (with its ".") by "." + extension, or removes it when extension
// is empty: "c:\x\Zentik.cfg" to "OLD" gives "c:\x\Zentik.OLD". False only for an empty
// path, which stays empty.
bool setExtension(String& path, const String& extension);

// The path with a backslash appended, unless it is empty or already ends with one.
String withTrailingBackslash(const String& path);

// The path contains a backslash, or is at least three characters long with ":" as its
// second ("c:x").
bool hasDirectory(const String& path);

// The process's current directory ("C:\work\x"); empty when it cannot be read.
String currentDir();

// The directory named by the environment variable TEMP, else "c:\tmp"; one trailing
// backslash removed ("c:\temp\" gives "c:\temp"), except from a drive root ("c:\").
String tempDir();
