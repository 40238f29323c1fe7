// The command zkcfg: settings files for administrators who keep them in scripts.
//
//   zkcfg get FILE SECTION KEY          the value and a line feed
//   zkcfg set FILE SECTION KEY VALUE    stores KEY="VALUE", saved with backup (.OLD)
//   zkcfg delete FILE SECTION KEY       removes the entry, saved with backup
//   zkcfg sections FILE                 the section names, one per line
//   zkcfg keys FILE SECTION             the keys of the section, one per line
//   zkcfg --help                        what the command does
//
// Everything goes through the settings store (libcfg/ccfgdba.h). FILE is a path as the system
// resolves it; set and delete lock it (libcfg/ccfgfile.h) from reading to writing, so that
// runs at the same time apply their changes one after the other.
#pragma once

#include "libsys/csysstr.h"

constexpr int CfgExitOk = 0;
constexpr int CfgExitNotFound = 1;    // no such section or key (get, delete, keys)
constexpr int CfgExitUsage = 2;       // unknown command, wrong number of arguments
constexpr int CfgExitUnreadable = 3;  // the file cannot be read
constexpr int CfgExitRefused = 4;     // set: the store refused the value
constexpr int CfgExitNotSaved = 5;    // the file (set, delete) or the output could not be written
constexpr int CfgExitAborted = 6;     // out of memory (or a broken invariant); nothing changed

// Runs the command for the arguments after the program name, in code page 1252. out
// receives what belongs on standard output, err the command's own messages for standard
// error. The store's messages (why a value was refused, why a write failed) go to the error
// and hint streams as it writes them; the caller points both at standard error.
int runCfgCommand(const StringArray& arguments, String& out, String& err);
