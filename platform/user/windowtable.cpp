#include "layer/windowtable.h"

#include "win32/error.h"

#include <algorithm>
#include <map>

namespace {

// Above every control identifier (10..159 in the framework) and menu identifier (170 up),
// and above 512, so that WM_NOTIFY's idFrom can tell a handle from an identifier.
constexpr ULONG_PTR FirstUserHandle = 0x10000;
constexpr ULONG_PTR UserHandleStep = 4;

struct WindowTable {
  std::map<HWND, std::shared_ptr<WindowRecord>> windows;
  std::vector<HWND> topLevel;
};

WindowTable& table() {
  static WindowTable* windows = new WindowTable;  // outlives every static destructor
  return *windows;
}

}  // namespace

ULONG_PTR newUserHandleValue() {
  static ULONG_PTR next = FirstUserHandle;
  const ULONG_PTR value = next;
  next += UserHandleStep;
  return value;
}

std::shared_ptr<WindowRecord> findWindow(HWND window) {
  if (window == nullptr) return nullptr;
  const auto found = table().windows.find(window);
  return found == table().windows.end() ? nullptr : found->second;
}

std::shared_ptr<WindowRecord> windowOrError(HWND window) {
  std::shared_ptr<WindowRecord> record = findWindow(window);
  if (record == nullptr) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return record;
}

HWND enterWindow(std::shared_ptr<WindowRecord> record) {
  HWND handle = reinterpret_cast<HWND>(newUserHandleValue());
  record->handle = handle;
  // A new child goes below its siblings (so z-order is creation order, the tab order of
  // a dialog); a new top-level window goes on top of every other, as the user sees it.
  if (auto parent = findWindow(record->parent)) {
    parent->children.push_back(handle);
  } else {
    table().topLevel.insert(table().topLevel.begin(), handle);
  }
  table().windows.emplace(handle, std::move(record));
  return handle;
}

void removeWindow(HWND window) {
  auto found = table().windows.find(window);
  if (found == table().windows.end()) return;
  std::vector<HWND>& siblings =
      found->second->parent != nullptr && findWindow(found->second->parent)
          ? findWindow(found->second->parent)->children
          : table().topLevel;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
  table().windows.erase(found);
}

std::vector<HWND>& topLevelWindows() { return table().topLevel; }

void moveToTop(std::vector<HWND>& windows, HWND window) {
  windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
  windows.insert(windows.begin(), window);
}

void raiseTopLevel(HWND window) {
  std::vector<HWND>& order = table().topLevel;
  if (std::find(order.begin(), order.end(), window) == order.end()) return;
  std::vector<HWND> owned;
  for (HWND other : order) {
    std::shared_ptr<WindowRecord> record = findWindow(other);
    if (record != nullptr && record->owner == window) owned.push_back(other);
  }
  moveToTop(order, window);
  // Owned windows (a box over its dialog) stay above their owner, in their own order.
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) raiseTopLevel(*it);
}

HWND topLevelOf(HWND window) {
  std::shared_ptr<WindowRecord> record = findWindow(window);
  while (record != nullptr && record->parent != nullptr) {
    std::shared_ptr<WindowRecord> parent = findWindow(record->parent);
    if (parent == nullptr) break;
    record = parent;
  }
  return record != nullptr ? record->handle : nullptr;
}

bool isSelfOrDescendant(HWND window, HWND ancestor) {
  for (std::shared_ptr<WindowRecord> record = findWindow(window); record != nullptr;
       record = findWindow(record->parent)) {
    if (record->handle == ancestor) return true;
  }
  return false;
}

bool isShown(const WindowRecord& record) {
  if (!record.visible) return false;
  std::shared_ptr<WindowRecord> parent = findWindow(record.parent);
  return parent == nullptr || isShown(*parent);
}
