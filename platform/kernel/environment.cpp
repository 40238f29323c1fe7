#include "win32/env.h"

#include "layer/cp1252.h"
#include "layer/hostpath.h"
#include "layer/winbuffer.h"
#include "win32/error.h"

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace {

bool holdsPath(const std::string& upperName) {
  for (const char* name : {"TEMP", "TMP", "ZENTIKDIR", "ZENTIK", "QUODRAN"}) {
    if (upperName == name) return true;
  }
  return false;
}

// The Linux value (UTF-8) of a variable named without regard to case.
std::optional<std::string> hostValue(const std::string& name) {
  if (const char* exact = std::getenv(name.c_str())) return std::string(exact);
  const std::string wanted = cp1252UpperCase(name);
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    if (cp1252UpperCase(text.substr(0, equals)) == wanted) {
      return std::string(text.substr(equals + 1));
    }
  }
  return std::nullopt;
}

std::optional<std::string> environmentValue(const std::string& name) {
  const std::string upperName = cp1252UpperCase(name);
  std::optional<std::string> value = hostValue(name);
  if (!value && (upperName == "TEMP" || upperName == "TMP")) {
    const char* system = std::getenv("TMPDIR");
    value = system != nullptr && system[0] == '/' ? system : "/tmp";
  }
  if (!value) return std::nullopt;
  return holdsPath(upperName) ? windowsPath(*value) : cp1252FromUtf8(*value);
}

}  // namespace

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
  const std::optional<std::string> value = environmentValue(name != nullptr ? name : "");
  if (!value) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  if (value->empty()) SetLastError(ERROR_SUCCESS);
  return copyOutOrSize(*value, buffer, size);
}

const char* CrtGetenv(const char* name) {
  static std::mutex lock;
  static auto* values = new std::map<std::string, std::string>;  // by upper-case name
  if (name == nullptr) return nullptr;
  std::optional<std::string> value = environmentValue(name);
  if (!value) return nullptr;
  std::lock_guard<std::mutex> guard(lock);
  std::string& kept = (*values)[cp1252UpperCase(name)];
  if (kept != *value) kept = std::move(*value);
  return kept.c_str();
}
