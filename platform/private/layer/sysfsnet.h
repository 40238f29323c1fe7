// Reading the adapters from a network class directory in the layout of /sys/class/net.
#pragma once

#include "layer/machinefacts.h"

#include <string>
#include <vector>

// The Ethernet-type interfaces (type 1) other than loopback, up or down, in adapter order:
// those with a "device" entry (backed by hardware) first, then the others, each group by
// interface index. An entry without a type attribute (a file such as bonding_masters, an
// interface that went away while it was read) is no interface. An interface that is there
// but whose type, flags, index or address cannot be read, or holds a text that is no such
// fact (an empty address included), goes to unreadable with what and why; it is never just
// left out, since the adapters behind it would then pass for the first. The other entries
// are still read. Attribute files are opened without waiting, so a FIFO in place of one
// cannot block the reader.
// Answers ERROR_SUCCESS (possibly with an empty list); ERROR_INVALID_DATA when an interface
// is unreadable; or the error that keeps the directory itself from being listed
// (ERROR_FILE_NOT_FOUND when it does not exist), which unreadable then holds as the list's.
DWORD readNetClassAdapters(const std::string& netClassDir, std::vector<AdapterFact>& list,
                           std::vector<UnreadableAdapter>& unreadable);

// The text of a hardware address as the kernel writes it ("02:00:5e:10:0a:ff") as bytes;
// false for anything else, also for an empty text.
bool parseHardwareAddress(const std::string& text, std::vector<BYTE>& address);
