#include "libwin/cwindowmng.h"

#include "libwin/cwindowbase.h"

namespace {

CWindowMng* currentManager = nullptr;

}  // namespace

CWindowMng::CWindowMng() { currentManager = this; }

CWindowMng::~CWindowMng() {
  if (currentManager == this) currentManager = nullptr;
}

HWND CWindowMng::getMainWindow() const { return mainWindow; }

// The cache answers only while its entry still has the handle: an entry that closed its
// window, or one found by its creating flag before it knew its handle, is looked up again.
CWindowBase* CWindowMng::lookup(HWND window) {
  if (window == nullptr) return nullptr;
  if (window == lastHandle && lastIndex >= 0) {
    CWindowBase* cached = windows[lastIndex];
    if (cached != nullptr && cached->getHwnd() == window) return cached;
  }
  const std::int32_t index = scan(window);
  if (index < 0) return nullptr;
  lastHandle = window;
  lastIndex = index;
  return windows[index];
}

std::int32_t CWindowMng::scan(HWND window) const {
  for (std::uint32_t i = 0; i < MaxWindows; ++i) {
    const CWindowBase* entry = windows[i];
    if (entry == nullptr) continue;
    const HWND own = entry->getHwnd();
    if (own == window || (own == nullptr && entry->isCreating())) {
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

bool CWindowMng::enter(CWindowBase* object) {
  if (object == nullptr) return false;
  if (contains(object)) return true;
  for (CWindowBase*& entry : windows) {
    if (entry == nullptr) {
      entry = object;
      return true;
    }
  }
  return false;
}

void CWindowMng::remove(const CWindowBase* object) {
  for (std::uint32_t i = 0; i < MaxWindows; ++i) {
    if (object == nullptr || windows[i] != object) continue;
    windows[i] = nullptr;
    if (lastIndex == static_cast<std::int32_t>(i)) lastHandle = nullptr;
  }
}

bool CWindowMng::contains(const CWindowBase* object) const {
  for (const CWindowBase* entry : windows) {
    if (entry != nullptr && entry == object) return true;
  }
  return false;
}

void CWindowMng::addClassName(const String& name) {
  if (!classNames.contains(name)) classNames.append(name);
}

CWindowMng* getWindowMng() { return currentManager; }
