// The single-instance guard: only one copy of a program runs at a time.
//
// The first copy creates a named mapping and keeps it open while it runs; a later copy finds
// it there. The name comes from the program's file name alone, so copies started from other
// directories or under a name in other letter case count as the same program. The mapping
// lives in the user's own namespace and goes with the last process that holds it, however
// that process ends.
#pragma once

#include "libsys/csysstr.h"
#include "win32/types.h"

// The mapping name of a program: its file name (after the last "\" or a drive prefix "x:")
// without leading "." characters, cut at the next ".", in upper case. "c:\x\ZKGetMachId.exe"
// gives "ZKGETMACHID".
String instanceMappingName(const String& programPath);

// False when this is the first copy: the mapping stays open until the process ends, and
// its handle goes to *mappingHandle when mappingHandle is not null. True when another copy
// runs, after "Programm l\xE4uft schon" on the error stream, or when the mapping cannot be
// made, after a box "Error creating mapping"; *mappingHandle is then null.
bool checkSingleInstance(const String& programPath, HANDLE* mappingHandle);
