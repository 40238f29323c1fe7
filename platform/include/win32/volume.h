// Volume geometry.
#pragma once

#include "win32/types.h"

// The geometry of the volume whose root is rootPathName. The system volume "c:\\" (any
// case; also "c:", "c:/", "\\", "/" and null) is the file system holding "/". Sectors are
// 512 bytes; a cluster is the file system's fragment (at least one sector); the cluster
// counts are in fragments, cut to their low 32 bits on volumes of more than 2^32
// fragments (so the product of sectors per cluster and total clusters, taken modulo 2^32,
// is still the sector count's). Every out-pointer may be null. FALSE, leaving the
// out-values alone, for another root or when the file system cannot be asked.
BOOL GetDiskFreeSpaceA(LPCSTR rootPathName, DWORD* sectorsPerCluster, DWORD* bytesPerSector,
                       DWORD* numberOfFreeClusters, DWORD* totalNumberOfClusters);
