// Where the platform layer learns the machine facts behind GetAdaptersInfo,
// IsAdapterHardwareBacked and GetDiskFreeSpaceA. Not for lib/ or app/: those see the facts
// only through the Windows-shaped calls. Tests install a source of their own.
#pragma once

#include "win32/zentik.h"

#include <string>
#include <vector>

struct AdapterFact {
  std::string name;
  DWORD index = 0;
  bool hardwareBacked = false;
  std::vector<BYTE> address;  // as the system reports it, of any length
};

// Something of the adapter list that exists but could not be read.
struct UnreadableAdapter {
  std::string name;                // the adapter's name; empty for the list itself
  DWORD part = ADAPTER_PART_LIST;  // ADAPTER_PART_...
  DWORD error = ERROR_INVALID_DATA;
};

struct VolumeFact {
  DWORD sectorsPerCluster = 0;
  DWORD bytesPerSector = 0;
  DWORD freeClusters = 0;
  DWORD totalClusters = 0;
};

class IMachineFacts {
 public:
  virtual ~IMachineFacts() = default;
  // Fills list with the adapters in the order GetAdaptersInfo reports them, and unreadable
  // with what exists but could not be read (the list itself first, then by name).
  // ERROR_SUCCESS, or the error that GetAdaptersInfo is to answer; an error whenever
  // unreadable is not empty.
  virtual DWORD adapters(std::vector<AdapterFact>& list,
                         std::vector<UnreadableAdapter>& unreadable) = 0;
  // The geometry of the system volume; false when it cannot be read.
  virtual bool systemVolume(VolumeFact& volume) = 0;
};

// The system's facts: adapters from a directory laid out as /sys/class/net, the volume
// from the file system holding volumeRoot.
class SystemMachineFacts : public IMachineFacts {
 public:
  explicit SystemMachineFacts(std::string netClassDir = "/sys/class/net",
                              std::string volumeRoot = "/");
  DWORD adapters(std::vector<AdapterFact>& list,
                 std::vector<UnreadableAdapter>& unreadable) override;
  bool systemVolume(VolumeFact& volume) override;

 private:
  std::string netDir;
  std::string root;
};

// The source that the layer answers from: the one installed, else a SystemMachineFacts
// with the system's paths. Installing null goes back to the system's. The caller keeps
// ownership and keeps the source alive while it is installed.
IMachineFacts& machineFacts();
void setMachineFacts(IMachineFacts* facts);
