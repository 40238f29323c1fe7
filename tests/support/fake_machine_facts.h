// Machine facts for tests: installed for the lifetime of the object, so that the
// Windows-shaped calls answer from these instead of from the system.
#pragma once

#include "layer/machinefacts.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

inline AdapterFact makeAdapter(std::string name, DWORD index, bool hardware,
                               std::initializer_list<BYTE> address) {
  AdapterFact adapter;
  adapter.name = std::move(name);
  adapter.index = index;
  adapter.hardwareBacked = hardware;
  adapter.address = address;
  return adapter;
}

// Installs a source for the lifetime of the object.
class ScopedMachineFacts {
 public:
  explicit ScopedMachineFacts(IMachineFacts& facts) { setMachineFacts(&facts); }
  ~ScopedMachineFacts() { setMachineFacts(nullptr); }
  ScopedMachineFacts(const ScopedMachineFacts&) = delete;
  ScopedMachineFacts& operator=(const ScopedMachineFacts&) = delete;
};

class FakeMachineFacts : public IMachineFacts {
 public:
  std::vector<AdapterFact> list;
  // The adapter query with this number (1 for the first) answers failWith instead.
  int failingQuery = 0;
  DWORD failWith = ERROR_ACCESS_DENIED;
  // From the query with this number on, newcomer is listed too (it appeared in between).
  int growingQuery = 0;
  AdapterFact newcomer = makeAdapter("late0", 99, false, {2, 0, 0, 0, 0, 0x99});
  // Entries that exist but cannot be read: while there are any, every query answers as the
  // system's source does (the list's error when the list is among them, else
  // ERROR_INVALID_DATA) and lists no adapter.
  std::vector<UnreadableAdapter> unreadable;
  std::optional<VolumeFact> volume;
  int queries = 0;
  ScopedMachineFacts installed{*this};

  void setVolume(DWORD sectorsPerCluster, DWORD totalClusters) {
    volume = VolumeFact{sectorsPerCluster, 512, 0, totalClusters};
  }

  DWORD adapters(std::vector<AdapterFact>& out,
                 std::vector<UnreadableAdapter>& failures) override {
    ++queries;
    out.clear();
    failures = unreadable;
    if (!failures.empty()) {
      return failures.front().part == ADAPTER_PART_LIST ? failures.front().error
                                                        : ERROR_INVALID_DATA;
    }
    if (queries == failingQuery) return failWith;
    out = list;
    if (growingQuery != 0 && queries >= growingQuery) out.push_back(newcomer);
    return ERROR_SUCCESS;
  }

  bool systemVolume(VolumeFact& out) override {
    if (volume) out = *volume;
    return volume.has_value();
  }
};
