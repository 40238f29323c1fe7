#include "win32/adapters.h"
#include "win32/zentik.h"

#include "layer/machinefacts.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr std::size_t NameCapacity = sizeof(IP_ADAPTER_INFO::AdapterName) - 1;

// Copies a name, cut to the capacity of the records' name fields, into a zeroed field.
void copyName(char* field, const std::string& name) {
  std::memcpy(field, name.data(), std::min(name.size(), NameCapacity));
}

void fillRecord(IP_ADAPTER_INFO& record, const AdapterFact& adapter) {
  std::memset(&record, 0, sizeof record);
  copyName(record.AdapterName, adapter.name);
  std::size_t addressLength =
      std::min<std::size_t>(adapter.address.size(), MAX_ADAPTER_ADDRESS_LENGTH);
  std::copy_n(adapter.address.begin(), addressLength, record.Address);
  record.AddressLength = static_cast<UINT>(addressLength);
  record.Index = adapter.index;
}

}  // namespace

DWORD GetAdaptersInfo(IP_ADAPTER_INFO* adapterInfo, ULONG* sizePointer) {
  if (sizePointer == nullptr) return ERROR_INVALID_PARAMETER;
  std::vector<AdapterFact> adapters;
  std::vector<UnreadableAdapter> unreadable;
  DWORD status = machineFacts().adapters(adapters, unreadable);
  if (status != ERROR_SUCCESS) return status;
  if (adapters.empty()) return ERROR_NO_DATA;
  if (adapters.size() > std::numeric_limits<ULONG>::max() / sizeof(IP_ADAPTER_INFO)) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  const auto needed = static_cast<ULONG>(adapters.size() * sizeof(IP_ADAPTER_INFO));
  if (adapterInfo == nullptr || *sizePointer < needed) {
    *sizePointer = needed;
    return ERROR_BUFFER_OVERFLOW;
  }
  for (std::size_t i = 0; i < adapters.size(); ++i) {
    fillRecord(adapterInfo[i], adapters[i]);
    adapterInfo[i].Next = i + 1 < adapters.size() ? &adapterInfo[i + 1] : nullptr;
  }
  return ERROR_SUCCESS;
}

BOOL IsAdapterHardwareBacked(LPCSTR adapterName) {
  if (adapterName == nullptr) return FALSE;
  std::vector<AdapterFact> adapters;
  std::vector<UnreadableAdapter> unreadable;
  if (machineFacts().adapters(adapters, unreadable) != ERROR_SUCCESS) return FALSE;
  for (const AdapterFact& adapter : adapters) {
    if (adapter.name.compare(0, NameCapacity, adapterName) == 0) {
      return adapter.hardwareBacked ? TRUE : FALSE;
    }
  }
  return FALSE;
}

ULONG GetAdapterReadFailures(ADAPTER_READ_FAILURE* failures, ULONG capacity) {
  std::vector<AdapterFact> adapters;
  std::vector<UnreadableAdapter> unreadable;
  machineFacts().adapters(adapters, unreadable);
  const std::size_t filled = failures != nullptr ? std::min<std::size_t>(capacity, unreadable.size()) : 0;
  for (std::size_t i = 0; i < filled; ++i) {
    std::memset(&failures[i], 0, sizeof failures[i]);
    copyName(failures[i].AdapterName, unreadable[i].name);
    failures[i].Part = unreadable[i].part;
    failures[i].Error = unreadable[i].error;
  }
  return static_cast<ULONG>(std::min<std::size_t>(unreadable.size(), std::numeric_limits<ULONG>::max()));
}
