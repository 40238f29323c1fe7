#include "layer/machinefacts.h"

#include "layer/sysfsnet.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <utility>

namespace {

constexpr unsigned long SectorSize = 512;

IMachineFacts* installed = nullptr;

// Counts of fragments beyond 32 bits keep their low 32 bits: the machine ID multiplies in
// 32 bits anyway, and so still gets the low 32 bits of the true sector count.
DWORD low32(unsigned long long count) { return static_cast<DWORD>(count & 0xFFFFFFFFull); }

}  // namespace

SystemMachineFacts::SystemMachineFacts(std::string netClassDir, std::string volumeRoot)
    : netDir(std::move(netClassDir)), root(std::move(volumeRoot)) {}

DWORD SystemMachineFacts::adapters(std::vector<AdapterFact>& list,
                                   std::vector<UnreadableAdapter>& unreadable) {
  return readNetClassAdapters(netDir, list, unreadable);
}

bool SystemMachineFacts::systemVolume(VolumeFact& volume) {
  struct statvfs info;
  if (statvfs(root.c_str(), &info) != 0) return false;
  unsigned long fragment = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
  volume.bytesPerSector = SectorSize;
  volume.sectorsPerCluster = static_cast<DWORD>(std::max(1ul, fragment / SectorSize));
  volume.freeClusters = low32(info.f_bavail);
  volume.totalClusters = low32(info.f_blocks);
  return true;
}

IMachineFacts& machineFacts() {
  static SystemMachineFacts system;
  return installed != nullptr ? *installed : system;
}

void setMachineFacts(IMachineFacts* facts) { installed = facts; }
