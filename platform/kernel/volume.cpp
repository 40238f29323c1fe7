#include "win32/volume.h"

#include "layer/machinefacts.h"

#include <strings.h>

namespace {

bool isSystemRoot(LPCSTR root) {
  if (root == nullptr) return true;
  for (const char* name : {"c:\\", "c:", "c:/", "\\", "/"}) {
    if (strcasecmp(root, name) == 0) return true;
  }
  return false;
}

void store(DWORD* to, DWORD value) {
  if (to != nullptr) *to = value;
}

}  // namespace

BOOL GetDiskFreeSpaceA(LPCSTR rootPathName, DWORD* sectorsPerCluster, DWORD* bytesPerSector,
                       DWORD* numberOfFreeClusters, DWORD* totalNumberOfClusters) {
  VolumeFact volume;
  if (!isSystemRoot(rootPathName) || !machineFacts().systemVolume(volume)) return FALSE;
  store(sectorsPerCluster, volume.sectorsPerCluster);
  store(bytesPerSector, volume.bytesPerSector);
  store(numberOfFreeClusters, volume.freeClusters);
  store(totalNumberOfClusters, volume.totalClusters);
  return TRUE;
}
