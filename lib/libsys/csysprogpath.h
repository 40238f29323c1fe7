// The program path: the file the running program was started from, as a Windows path.
//
// Start-up sets it once, before the application runs; the settings-file search and the
// program's file information read it. Empty until start-up has set it, and empty when
// the program's file could not be named at all.
#pragma once

#include "libsys/csysstr.h"

void setProgramPath(const String& path);
const String& getProgramPath();
