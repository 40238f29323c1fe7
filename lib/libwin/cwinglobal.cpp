#include "libwin/cwinglobal.h"

#include "libwin/csyswindowmng.h"
#include "win32/window.h"

namespace {

std::uint32_t fontSize = DefaultFontSize;
HINSTANCE moduleInstance = nullptr;

}  // namespace

void setFontSize(std::int32_t size) {
  if (size < MinFontSize || size > MaxFontSize) return;
  fontSize = static_cast<std::uint32_t>(size);
}

std::uint32_t getFontSize() { return fontSize; }

std::uint32_t getFontSizePlus3() { return fontSize + 3; }

void setModuleInstance(HINSTANCE instance) { moduleInstance = instance; }

HINSTANCE getModuleInstance() { return moduleInstance; }

HINSTANCE getWindowInstance(HWND window) {
  if (window == nullptr) {
    const CSysWindowMng* manager = getSysWindowMng();
    window = manager != nullptr ? manager->getMainWindow() : nullptr;
  }
  const LONG_PTR instance = window != nullptr ? GetWindowLongPtrA(window, GWLP_HINSTANCE) : 0;
  return instance != 0 ? reinterpret_cast<HINSTANCE>(instance) : moduleInstance;
}
