#include "libwin/csyswindowmng.h"

namespace {

CSysWindowMng* currentManager = nullptr;

}  // namespace

CSysWindowMng::CSysWindowMng() { currentManager = this; }

CSysWindowMng::~CSysWindowMng() {
  if (currentManager == this) currentManager = nullptr;
}

HWND CSysWindowMng::getMainWindow() const { return nullptr; }

CSysWindowMng* getSysWindowMng() { return currentManager; }
