// What the String sources share among themselves; not for callers of String.
#pragma once

#include <cstdint>
#include <cstring>

#include "libsys/csysstr.h"

namespace csysstr {

// The file name compiled into the String assertions.
inline constexpr const char* SourceFile = "lib\\libsys\\csysstr";

// Spare room every new String buffer gets beyond its text.
inline constexpr std::uint32_t SpareRoom = String::SpareRoom;

inline std::uint32_t textLength(const char* text) {
  return text != nullptr ? static_cast<std::uint32_t>(std::strlen(text)) : 0;
}

// True when c is one of the count characters of set.
inline bool inSet(const char* set, std::size_t count, char c) {
  return count != 0 && std::memchr(set, c, count) != nullptr;
}

}  // namespace csysstr
