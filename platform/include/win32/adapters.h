// Network adapter enumeration (the IP helper's GetAdaptersInfo), declared by us with the
// record fields that callers here read.
#pragma once

#include "win32/types.h"

constexpr UINT MAX_ADAPTER_NAME_LENGTH = 256;
constexpr UINT MAX_ADAPTER_ADDRESS_LENGTH = 8;

// One adapter. GetAdaptersInfo fills a caller's block with a chain of these records.
struct IP_ADAPTER_INFO {
  IP_ADAPTER_INFO* Next;  // the next record in the same block; null after the last
  char AdapterName[MAX_ADAPTER_NAME_LENGTH + 4];  // the interface name, NUL-terminated
  UINT AddressLength;  // bytes of Address in use, at most MAX_ADAPTER_ADDRESS_LENGTH
  BYTE Address[MAX_ADAPTER_ADDRESS_LENGTH];  // hardware address; unused bytes are zero
  DWORD Index;                               // the interface index
};

// Two-call size protocol. With adapterInfo null or *sizePointer too small: stores the size
// needed in *sizePointer and answers ERROR_BUFFER_OVERFLOW. With a block of at least that
// size: fills it with the chain and answers ERROR_SUCCESS. No adapters: ERROR_NO_DATA.
// sizePointer null: ERROR_INVALID_PARAMETER. Each call looks at the system afresh, so a
// second call answers ERROR_BUFFER_OVERFLOW again when an adapter appeared in between.
//
// The adapters are the Ethernet-type network interfaces other than loopback, up or down:
// first those backed by a hardware device, then the others, each group in interface-index
// order. Addresses longer than MAX_ADAPTER_ADDRESS_LENGTH bytes are cut to that length.
// An adapter that exists but cannot be read is never left out, since the adapters behind it
// would then pass for the first: the answer is ERROR_INVALID_DATA, and when the list itself
// cannot be read, the system's error (ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ...);
// GetAdapterReadFailures (win32/zentik.h) says what could not be read.
DWORD GetAdaptersInfo(IP_ADAPTER_INFO* adapterInfo, ULONG* sizePointer);
