#include "libwin/cwindde.h"

#include <array>

namespace {

struct Registration {
  DWORD instance = 0;
  std::array<CWinDde*, CWinDde::SlotCount> slots{};
  int living = 0;
};

Registration& registration() {
  static Registration r;
  return r;
}

}  // namespace

CWinDde::CWinDde() {
  Registration& r = registration();
  ++r.living;
  for (int i = 0; i < SlotCount; ++i) {
    if (r.slots[i] == nullptr) {
      r.slots[i] = this;
      slot = i;
      return;
    }
  }
}

CWinDde::~CWinDde() {
  Registration& r = registration();
  // An object that never got a slot must not free another's.
  if (slot >= 0) r.slots[slot] = nullptr;
  if (--r.living == 0 && r.instance != 0) {
    DdeUninitialize(r.instance);
    r.instance = 0;
  }
}

bool CWinDde::ownsConversation(HCONV) const { return true; }

HDDEDATA CWinDde::handleCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
  return nullptr;
}

DWORD CWinDde::instance() { return registration().instance; }

int CWinDde::livingObjects() { return registration().living; }

bool CWinDde::ensureInstance() {
  Registration& r = registration();
  if (r.instance != 0) return true;
  DWORD id = 0;
  if (DdeInitializeA(&id, &CWinDde::callback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR)
    return false;
  r.instance = id;
  return true;
}

HDDEDATA CWinDde::callback(UINT type, UINT format, HCONV conversation, HSZ hsz1, HSZ hsz2,
                           HDDEDATA data, ULONG_PTR data1, ULONG_PTR data2) {
  for (CWinDde* object : registration().slots) {
    if (object != nullptr && object->ownsConversation(conversation)) {
      return object->handleCallback(type, format, conversation, hsz1, hsz2, data, data1, data2);
    }
  }
  return nullptr;
}
