// What the command-line programs share at their edge to the terminal.
#pragma once

#include "libsys/csysstr.h"
#include "win32/types.h"

// Writes text to standard output or standard error (STD_OUTPUT_HANDLE, STD_ERROR_HANDLE) in
// the terminal's character set; false when not all of it could be written.
bool writeTo(DWORD stdHandle, const String& text);

// A command-line argument as code page 1252 text, as it would arrive on Windows.
String ansiArgument(const char* argument);

// An argument as it may be shown back: characters that could steer a terminal become "?".
String printableArgument(const String& argument);
