#include "libsys/csysreg.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "libsys/csyspath.h"

namespace {

// The white space of the character class table: what a number text may start with and
// what ends its first word.
constexpr const char* WhiteSpace = "\t\n\v\f\r \xA0";

HKEY rootKey(std::uint32_t root) {
  switch (root) {
    case CSysRegKey::ClassesRoot:
      return HKEY_CLASSES_ROOT;
    case CSysRegKey::CurrentUser:
      return HKEY_CURRENT_USER;
    case CSysRegKey::LocalMachine:
      return HKEY_LOCAL_MACHINE;
    case CSysRegKey::Users:
      return HKEY_USERS;
    default:
      return nullptr;
  }
}

// The text in data up to its first NUL, never beyond size bytes.
String textOf(const std::vector<char>& data, DWORD size) {
  const char* end = data.data() + std::min<std::size_t>(size, data.size());
  String text;
  text.append(data.data(),
              static_cast<std::uint32_t>(std::find(data.data(), end, '\0') - data.data()));
  return text;
}

// Reads the value into data, whose size is the buffer size, and closes the key. False when
// the value is missing or larger than the buffer.
bool queryAndClose(HKEY key, const String& name, std::vector<char>& data, DWORD& size,
                   DWORD* type) {
  size = static_cast<DWORD>(data.size());
  const LSTATUS status = RegQueryValueExA(key, name.c_str(), nullptr, type,
                                          reinterpret_cast<LPBYTE>(data.data()), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

}  // namespace

CSysRegKey::CSysRegKey(std::uint32_t rootIndex, const String& keyPath)
    : keyPath_(keyPath), root_(rootIndex) {}

bool CSysRegKey::open(std::uint32_t rootIndex, const String& keyPath) {
  root_ = rootIndex;
  keyPath_ = keyPath;
  const HKEY key = openKey(STR_EMPTY, KEY_READ);
  if (key == nullptr) return false;
  RegCloseKey(key);
  return true;
}

HKEY CSysRegKey::openKey(const String& subPath, REGSAM access) const {
  const HKEY root = rootKey(root_);
  if (root == nullptr) return nullptr;
  String fullPath = subPath.isEmpty() ? keyPath_ : makePath(keyPath_, subPath);
  fullPath.trimRight("\\");
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, fullPath.c_str(), 0, access, &key) != ERROR_SUCCESS) return nullptr;
  return key;
}

HKEY CSysRegKey::openValueKey(const String& valuePath, String& name) const {
  String subPath;
  splitPath(valuePath, subPath, name);
  return openKey(subPath, KEY_READ);
}

String CSysRegKey::readString(const String& valuePath) const {
  String name;
  const HKEY key = openValueKey(valuePath, name);
  if (key == nullptr) return String();
  std::vector<char> data(StringBufferSize);
  DWORD size = 0;
  if (!queryAndClose(key, name, data, size, nullptr)) return String();
  return textOf(data, size);
}

std::int32_t CSysRegKey::readNumber(const String& valuePath) const {
  String name;
  const HKEY key = openValueKey(valuePath, name);
  if (key == nullptr) return 0;
  std::vector<char> data(NumberBufferSize, '\0');
  DWORD size = 0;
  DWORD type = REG_NONE;
  if (!queryAndClose(key, name, data, size, &type)) return 0;
  switch (type) {
    case REG_DWORD: {
      std::int32_t value = 0;
      std::memcpy(&value, data.data(), sizeof value);  // a shorter value stays zero-filled
      return value;
    }
    case REG_SZ:
    case REG_MULTI_SZ:
      return textOf(data, size).intOfWord(WhiteSpace, 0);
    default:
      return 0;
  }
}
