// Windows command lines. Not for lib/ or app/.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The arguments of a command line by the rules of the Microsoft C run-time library:
// - blanks and tabs outside double quotes separate arguments;
// - a double quote begins or ends a quoted part, which may be a piece of an argument
//   (a"b c"d is the one argument ab cd); inside a quoted part two double quotes in a row
//   give one double quote;
// - 2n backslashes before a double quote give n backslashes, and the quote acts as above;
//   2n+1 give n backslashes and a double quote;
// - backslashes anywhere else are themselves.
std::vector<std::string> splitArguments(std::string_view commandLine);

// A way to read the program at the start of a command line, and the text after it.
struct ProgramCandidate {
  std::string program;
  std::string_view rest;
};

// The readings of the program at the start of a command line, for a start without an
// application name: a program in double quotes is the text up to the next double quote
// (no escapes). An unquoted one may contain blanks, so the whole line and every text up to
// a blank are candidates. They come longest first: Windows tries the shortest first, and
// so runs C:\Program when asked for C:\Program Files\x, the very program the caller did
// not name; the longest reading that names a program is the one meant.
std::vector<ProgramCandidate> programCandidates(std::string_view commandLine);
