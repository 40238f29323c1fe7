// The command zkmachid: the machine ID for servers, scripts and support, without a window.
//
//   zkmachid            the machine ID and a line feed, nothing else
//   zkmachid --explain  how the ID came about (see machidexplain.h)
//   zkmachid --explain --json   the same as one JSON object (see machidjson.h)
//   zkmachid --copy     also puts the ID and its line feed on the clipboard
//   zkmachid --help     what the command does
#pragma once

#include "app/clipboardroutes.h"
#include "libsys/csysstr.h"

constexpr int MachIdExitOk = 0;
constexpr int MachIdExitNoId = 1;
constexpr int MachIdExitUsage = 2;
constexpr int MachIdExitNotCopied = 3;

// Runs the command for the arguments after the program name. out and err receive what
// belongs on standard output and standard error, in code page 1252. Answers the exit code:
// MachIdExitOk, MachIdExitNoId when the machine ID is empty (err then holds
// "Fehler: beim Auslesen der Maschinenkennung." and, when the network adapters could not be
// read, a line for each entry that could not be read), MachIdExitUsage for an unknown option or
// argument, or --json without --explain (err says which and how to call the command; out
// stays empty). With --explain, also --explain --json, out holds the explanation even when
// the ID is empty, and err and the answer are those of the plain command.
//
// With --copy the ID and its line feed go to the display's clipboard; without a display,
// when standard output is a terminal, out ends with the terminal's clipboard escape
// sequence after the ID; with neither, out still holds the ID, err says why nothing was
// copied, and the answer is MachIdExitNotCopied. An empty ID is never copied.
int runMachIdCommand(const StringArray& arguments, String& out, String& err,
                     ClipboardRoutes& routes);

// The same with the console's routes (consoleClipboardRoutes).
int runMachIdCommand(const StringArray& arguments, String& out, String& err);
