// Start-up: the program's entry into the framework.
//
// The platform's GUI entry hands the module instance and the command line to startUp,
// which readies the framework and runs the application object (cwincmd.h). On a platform
// without that entry, main() calls startUpFromArguments, which builds the command line
// from its arguments the way Windows would have handed it over.
#pragma once

#include "libsys/csysstr.h"
#include "win32/types.h"

// Runs the application object and answers the process exit code:
//  1. without an application object: "no entry" on the error stream, -1;
//  2. a non-empty command line goes whole to ParseCommandLine; false answers 0 at once;
//  3. the collation locale becomes "German";
//  4. the program path is the running program's absolute path (the first argument given
//     to startUpFromArguments when the system cannot name it), also process-wide
//     (csysprogpath.h);
//  5. a FontSize value of 1 to 72 below HKEY_CURRENT_USER\software\zentik becomes the font
//     size; anything else keeps the default;
//  6. when another copy of the program runs, the single-instance check has said so: 0;
//     when the check could not make its mapping, it has shown its box: StartUpNotRun, since
//     the program did not run;
//  7. the instance and the command line go to the application object;
//  8. Run(); an exception out of it calls EmergencyExit and ends the process through the
//     fatal application exit ("Fataler Fehler (EXCEPTION_BREAK) ! " and the message, or
//     "Fataler Fehler (unhandled Exception) !"), without running destructors;
//  9. 0. The single-instance guard is held until the process ends.
int startUp(HINSTANCE instance, const char* commandLine);

// The exit code of a program that start-up could not run because its single-instance
// guard could not be made (nobody can tell whether another copy runs).
constexpr int StartUpNotRun = 2;

// The command line Windows hands a program started with these arguments, without the
// program name and the blanks after it: the arguments joined by one blank, each quoted
// only where it has to be, so that the run-time library's splitting gives them back
// unchanged. An empty argument is "", blanks and tabs need quotes, a double quote is \",
// and backslashes are doubled only before a double quote, including the closing one.
String commandLineFromArguments(int argc, const char* const* argv);

// The body of main(): converts the arguments to code page 1252 (the run-time library's
// own conversion), keeps the first as the fallback program path and calls startUp with
// the command line built from the others.
int startUpFromArguments(HINSTANCE instance, int argc, const char* const* argv);
