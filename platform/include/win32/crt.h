// The run-time library facilities the framework uses beyond the C++ standard library.
#pragma once

// Locale categories for CrtSetLocale.
constexpr int CRT_LC_COLLATE = 1;

// Sets (locale != nullptr) or reads (locale == nullptr) the locale name of a category,
// as the C run-time's setlocale does; answers the name now in force.
//
// Only the name is kept: the framework collates with tables of its own and merely reads
// the name back to choose its mode, so a name such as "German" is accepted whether or not
// the system has a locale of that name installed. The name at process start is "C".
const char* CrtSetLocale(int category, const char* locale);
