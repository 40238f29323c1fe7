// The command zkmachid: the machine ID for servers, scripts and support, without a window.
//
//   zkmachid            the machine ID and a line feed, nothing else
//   zkmachid --explain  how the ID came about (see machidexplain.h)
//   zkmachid --help     what the command does
#pragma once

#include "libsys/csysstr.h"

constexpr int MachIdExitOk = 0;
constexpr int MachIdExitNoId = 1;
constexpr int MachIdExitUsage = 2;

// Runs the command for the arguments after the program name. out and err receive what
// belongs on standard output and standard error, in code page 1252. Answers the exit code:
// MachIdExitOk, MachIdExitNoId when the machine ID is empty (err then holds
// "Fehler: beim Auslesen der Maschinenkennung."), MachIdExitUsage for an unknown option or
// argument (err says which and how to call the command; out stays empty).
int runMachIdCommand(const StringArray& arguments, String& out, String& err);
