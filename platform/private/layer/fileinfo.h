// What the layer reports about a file from its Linux status. Not for lib/ or app/.
#pragma once

#include <sys/stat.h>

#include <string_view>

// CRT_A_* bits of an entry with this status and this (last component of a) name.
unsigned crtAttributes(const struct stat& status, std::string_view name);
