#include "app/getmachid.h"

#include "win32/heap.h"
#include "win32/volume.h"

#include <memory>

namespace {

constexpr int AddressBytes = 6;

struct HeapBlockRelease {
  void operator()(void* block) const { HeapFree(GetProcessHeap(), 0, block); }
};

}  // namespace

DWORD visitAdapters(const std::function<void(const IP_ADAPTER_INFO&)>& visit) {
  ULONG size = 0;
  DWORD status = GetAdaptersInfo(nullptr, &size);
  if (status != ERROR_BUFFER_OVERFLOW) return status == ERROR_SUCCESS ? ERROR_NO_DATA : status;
  std::unique_ptr<void, HeapBlockRelease> block(
      HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size));
  if (!block) return ERROR_NOT_ENOUGH_MEMORY;
  auto* first = static_cast<IP_ADAPTER_INFO*>(block.get());
  status = GetAdaptersInfo(first, &size);
  if (status != ERROR_SUCCESS) return status;
  for (const IP_ADAPTER_INFO* adapter = first; adapter != nullptr; adapter = adapter->Next) {
    visit(*adapter);
  }
  return ERROR_SUCCESS;
}

String adapterAddressText(const BYTE* address) {
  String text;
  for (int i = 0; i < AddressBytes; ++i) {
    if (i > 0) text += STR_MINUS;
    text += String::fromHex(address[i]);
  }
  return text;
}

bool addAdapterAddress(StringArray& list, const String& text) {
  if (list.contains(text)) return false;
  list.append(text);
  return true;
}

namespace {

// GetAdapterAddresses with the query's answer.
DWORD readAdapterAddresses(StringArray& list) {
  list.reset();
  return visitAdapters([&list](const IP_ADAPTER_INFO& adapter) {
    addAdapterAddress(list, adapterAddressText(adapter.Address));
  });
}

}  // namespace

void GetAdapterAddresses(StringArray& list) { readAdapterAddresses(list); }

bool adaptersUnreadable(DWORD adapterStatus) {
  return adapterStatus != ERROR_SUCCESS && adapterStatus != ERROR_NO_DATA;
}

String macPart(const String& addressText) {
  String part(addressText);
  part.removeChars("-0");
  return part;
}

bool readDiskGeometry(DiskGeometry& disk) {
  DWORD perCluster = 0, perSector = 0, freeClusters = 0, totalClusters = 0;
  if (!GetDiskFreeSpaceA("c:\\", &perCluster, &perSector, &freeClusters, &totalClusters)) {
    return false;
  }
  disk.sectorsPerCluster = perCluster;
  disk.totalClusters = totalClusters;
  return true;
}

std::int32_t diskNumber(const DiskGeometry& disk) {
  const DWORD product = disk.sectorsPerCluster * disk.totalClusters;  // wraps modulo 2^32
  return static_cast<std::int32_t>(product);
}

String composeMachineId(const StringArray& adapterList, const DiskGeometry* disk) {
  String id;
  if (adapterList.count() > 0) id = macPart(adapterList.at(0));
  if (!id.isEmpty()) id += STR_MINUS;
  if (disk != nullptr) id += String::fromInt(diskNumber(*disk));
  return id;
}

String GetMachineId() {
  DWORD adapterStatus = ERROR_SUCCESS;
  return machineId(adapterStatus);
}

String machineId(DWORD& adapterStatus) {
  StringArray adapters;
  adapterStatus = readAdapterAddresses(adapters);
  if (adaptersUnreadable(adapterStatus)) return String();
  DiskGeometry disk;
  const bool diskRead = readDiskGeometry(disk);
  return composeMachineId(adapters, diskRead ? &disk : nullptr);
}
