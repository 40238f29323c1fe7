#include "win32/adapters.h"

#include "layer/machinefacts.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr std::size_t NameCapacity = sizeof(IP_ADAPTER_INFO::AdapterName) - 1;

void fillRecord(IP_ADAPTER_INFO& record, const AdapterFact& adapter) {
  std::memset(&record, 0, sizeof record);
  std::size_t nameLength = std::min(adapter.name.size(), NameCapacity);
  std::memcpy(record.AdapterName, adapter.name.data(), nameLength);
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
  DWORD status = machineFacts().adapters(adapters);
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
  if (machineFacts().adapters(adapters) != ERROR_SUCCESS) return FALSE;
  for (const AdapterFact& adapter : adapters) {
    if (adapter.name.compare(0, NameCapacity, adapterName) == 0) {
      return adapter.hardwareBacked ? TRUE : FALSE;
    }
  }
  return FALSE;
}
