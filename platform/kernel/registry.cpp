#include "win32/registry.h"

#include "layer/cp1252.h"
#include "layer/handles.h"
#include "layer/regstore.h"
#include "win32/error.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr REGSAM ChangingRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK |
                                  0x00010000 /* DELETE */ | 0x00040000 /* WRITE_DAC */ |
                                  0x00080000 /* WRITE_OWNER */;

constexpr std::string_view ClassesBelow = "SOFTWARE\\CLASSES\\";

struct KeyName {
  unsigned root;
  std::string path;  // upper case, levels separated by one "\"
};

class OpenKey : public KernelObject {
 public:
  explicit OpenKey(KeyName keyName) : name(std::move(keyName)) {}
  const KeyName name;
};

std::optional<KeyName> nameOf(HKEY key) {
  const auto value = reinterpret_cast<ULONG_PTR>(key);
  const auto first = reinterpret_cast<ULONG_PTR>(HKEY_CLASSES_ROOT);
  if (value >= first && value < first + RegRootCount) {
    return KeyName{static_cast<unsigned>(value - first), {}};
  }
  if (const auto* open = findHandleOf<OpenKey>(reinterpret_cast<HANDLE>(key))) {
    return open->name;
  }
  return std::nullopt;
}

std::string joinPath(const std::string& path, const char* subKey) {
  std::string joined = path;
  for (std::string& level : regPathLevels(subKey != nullptr ? subKey : "")) {
    if (!joined.empty()) joined += '\\';
    joined += level;
  }
  return joined;
}

// The keys that make up a key, in the order their values are looked for. Classes are
// merged from the user's and the machine's classes, as Windows does.
std::vector<const RegNode*> nodesOf(const RegTree& tree, const KeyName& name) {
  std::vector<const RegNode*> nodes;
  auto take = [&](unsigned root, const std::string& path) {
    if (const RegNode* node = tree.find(root, path)) nodes.push_back(node);
  };
  if (name.root == RegClassesRoot) {
    take(RegCurrentUser, std::string(ClassesBelow) + name.path);
    take(RegClassesRoot, name.path);
    take(RegLocalMachine, std::string(ClassesBelow) + name.path);
  } else {
    take(name.root, name.path);
  }
  return nodes;
}

}  // namespace

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD /*options*/, REGSAM desired, PHKEY result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  const std::optional<KeyName> parent = nameOf(key);
  if (!parent) return ERROR_INVALID_HANDLE;
  if ((desired & ChangingRights) != 0) return ERROR_ACCESS_DENIED;
  KeyName name{parent->root, joinPath(parent->path, subKey)};
  if (nodesOf(*registryStore(), name).empty()) return ERROR_FILE_NOT_FOUND;
  *result = static_cast<HKEY>(enterHandle(std::make_unique<OpenKey>(std::move(name))));
  return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                         LPDWORD dataSize) {
  const std::optional<KeyName> name = nameOf(key);
  if (!name) return ERROR_INVALID_HANDLE;
  if (reserved != nullptr || (data != nullptr && dataSize == nullptr)) {
    return ERROR_INVALID_PARAMETER;
  }
  const std::shared_ptr<const RegTree> tree = registryStore();
  const std::string wanted = cp1252UpperCase(valueName != nullptr ? valueName : "");
  const RegValue* value = nullptr;
  for (const RegNode* node : nodesOf(*tree, *name)) {
    const auto found = node->values.find(wanted);
    if (found != node->values.end()) {
      value = &found->second;
      break;
    }
  }
  if (value == nullptr) return ERROR_FILE_NOT_FOUND;
  if (type != nullptr) *type = value->type;
  if (dataSize == nullptr) return ERROR_SUCCESS;
  const auto size = static_cast<DWORD>(value->data.size());
  if (data != nullptr && *dataSize < size) {
    *dataSize = size;
    return ERROR_MORE_DATA;
  }
  if (data != nullptr) std::memcpy(data, value->data.data(), size);
  *dataSize = size;
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
  const auto value = reinterpret_cast<ULONG_PTR>(key);
  const auto first = reinterpret_cast<ULONG_PTR>(HKEY_CLASSES_ROOT);
  if (value >= first && value < first + RegRootCount) return ERROR_SUCCESS;
  if (findHandleOf<OpenKey>(reinterpret_cast<HANDLE>(key)) == nullptr) {
    return ERROR_INVALID_HANDLE;
  }
  removeHandle(reinterpret_cast<HANDLE>(key));
  return ERROR_SUCCESS;
}
