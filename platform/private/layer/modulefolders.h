// Where the layer's run-time modules (the displays, the accessibility export) are found: beside
// the program, then in the module folder relative to the program's folder
// (<bindir>/../<libdir>/zentik, the same in the build tree and in an installed tree whatever its
// prefix), then in the installed module folders. Not for lib/ or app/.
#pragma once

#include <string>
#include <vector>

// The running program's file, from /proc; empty when the system does not say.
std::string programFile();

// The folders to look in, in order.
std::vector<std::string> moduleFolders();

// The path of the first module of that file name found in moduleFolders(); empty when none.
std::string findModule(const std::string& file);
