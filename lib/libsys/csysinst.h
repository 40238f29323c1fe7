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

// What the check found.
enum class InstanceCheck {
  First,         // this is the first copy; the mapping stays open until the process ends
  OtherRunning,  // another copy runs: "Programm l\xE4uft schon" was said
  Failed,        // the mapping could not be made: the box "Error creating mapping" was shown
};

// Runs the check and says what it found. The first copy's handle goes to *mappingHandle
// when mappingHandle is not null; otherwise *mappingHandle is null. A copy that finds
// another running closes its own handle before it says so: while its error box is up it
// must not be what keeps the next copy out once the first has ended.
InstanceCheck runSingleInstanceCheck(const String& programPath, HANDLE* mappingHandle);

// False when this is the first copy; true when another copy runs or the mapping cannot be
// made, as runSingleInstanceCheck found.
bool checkSingleInstance(const String& programPath, HANDLE* mappingHandle);
