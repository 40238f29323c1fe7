// Reading the adapters from a network class directory in the layout of /sys/class/net.
#pragma once

#include "layer/machinefacts.h"

#include <string>
#include <vector>

// The Ethernet-type interfaces (type 1) other than loopback, up or down, in adapter order:
// those with a "device" entry (backed by hardware) first, then the others, each group by
// interface index. An interface whose type, index or address cannot be read, or whose
// address is empty, is left out; an odd entry never stops the others from being read.
// ERROR_SUCCESS (possibly with an empty list), or the error that keeps the directory itself
// from being listed (ERROR_FILE_NOT_FOUND when it does not exist).
DWORD readNetClassAdapters(const std::string& netClassDir, std::vector<AdapterFact>& list);

// The text of a hardware address as the kernel writes it ("02:00:5e:10:0a:ff") as bytes;
// false for anything else, also for an empty text.
bool parseHardwareAddress(const std::string& text, std::vector<BYTE>& address);
