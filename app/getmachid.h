// Machine identification: the machine ID, a short text made of the hardware address of the
// first network adapter and the size of drive c:\, which users paste into request forms.
//
// The text's format is fixed: address bytes in upper-case hexadecimal without leading
// zeros, "-" and "0" removed from the address text, the sector count multiplied in 32 bits
// and written as a signed number. A machine without adapters, or a drive whose size cannot
// be read, leaves its piece out. Adapters that cannot be read are different: the ID would
// silently become another one (the next adapter's, or the drive's number alone), so the ID
// is then empty, which every caller treats as failure. No operation here reports an error
// or keeps state between calls.
#pragma once

#include "libsys/csysstr.h"
#include "win32/adapters.h"

#include <functional>

// Empties list and fills it with the address texts of all network adapters, in the order
// the system reports them, each text once; empty when they cannot be read.
void GetAdapterAddresses(StringArray& list);

// The machine ID; empty when neither an adapter nor the drive size could be read, or when
// the adapters could not be read (see machineId).
String GetMachineId();

// The machine ID as GetMachineId gives it; adapterStatus receives the adapter query's answer
// (visitAdapters). Unless that is ERROR_SUCCESS or ERROR_NO_DATA (no adapters), the adapters
// could not be read and the ID is empty.
String machineId(DWORD& adapterStatus);

// Whether an adapter query's answer means that the adapters could not be read.
bool adaptersUnreadable(DWORD adapterStatus);

// --- The pieces of the machine ID, for callers that show how an ID came about ----------

// Asks the system for its adapter records (two-call size protocol, block from the process
// heap) and calls visit for each, in order. Answers ERROR_SUCCESS, or why there is no
// record: the first query's answer (ERROR_NO_DATA: no adapters), ERROR_NOT_ENOUGH_MEMORY,
// or the second query's answer (ERROR_BUFFER_OVERFLOW: an adapter appeared in between).
// A failed second query visits nothing: a failure never passes for an adapter.
DWORD visitAdapters(const std::function<void(const IP_ADAPTER_INFO&)>& visit);

// The address text of the first six bytes of address: 02 00 5E 10 0A FF gives 2-0-5E-10-A-FF.
String adapterAddressText(const BYTE* address);

// Appends text to list unless list holds it already (exact comparison); false then.
bool addAdapterAddress(StringArray& list, const String& text);

// An address text without its "-" and "0" characters: 2-0-5E-10-A-FF gives 25E1AFF.
String macPart(const String& addressText);

struct DiskGeometry {
  DWORD sectorsPerCluster = 0;
  DWORD totalClusters = 0;
};

// The geometry of drive c:\; false when it cannot be read.
bool readDiskGeometry(DiskGeometry& disk);

// Sectors per cluster times total clusters in unsigned 32-bit arithmetic, as the signed
// 32-bit number that bit pattern is.
std::int32_t diskNumber(const DiskGeometry& disk);

// The machine ID from an adapter list that could be read and, unless disk is null, the
// drive's geometry.
String composeMachineId(const StringArray& adapterList, const DiskGeometry* disk);
