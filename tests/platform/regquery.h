// Reading registry values through the layer, as a caller does, for the registry tests.
#pragma once

#include "win32/registry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

struct RegQueryResult {
  DWORD type;
  std::string data;
  bool operator==(const RegQueryResult&) const = default;
};

// Reads a value as a caller that does not know its size does: ask, then read.
inline std::optional<RegQueryResult> query(HKEY root, const char* path, const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  DWORD type = 0;
  DWORD size = 0;
  std::optional<RegQueryResult> value;
  if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
    std::string data(size, '\0');
    auto* bytes = reinterpret_cast<LPBYTE>(data.data());
    if (RegQueryValueExA(key, name, nullptr, &type, bytes, &size) == ERROR_SUCCESS) {
      value = RegQueryResult{type, data.substr(0, size)};
    }
  }
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  return value;
}
