// The table behind every handle of the layer's kernel objects. Not for lib/ or app/.
#pragma once

#include "win32/types.h"

#include <memory>

class KernelObject {
 public:
  virtual ~KernelObject() = default;
  // What WaitForSingleObject answers for this object; the base cannot be waited for.
  virtual DWORD wait(DWORD milliseconds);
};

// Takes the object into the table and answers its new handle: never null, never
// INVALID_HANDLE_VALUE, never one of the registry's predefined root keys, never reused.
HANDLE enterHandle(std::unique_ptr<KernelObject> object);

// The object of an open handle; null otherwise.
KernelObject* findHandle(HANDLE handle);

template <class T>
T* findHandleOf(HANDLE handle) {
  return dynamic_cast<T*>(findHandle(handle));
}

// Destroys the object of an open handle; false when the handle is not open.
bool removeHandle(HANDLE handle);
