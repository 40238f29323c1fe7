// Where the registry comes from. Not for lib/ or app/.
//
// The store is made of the regedit export files (names ending in ".reg", any case) of two
// directories: the user's, $XDG_CONFIG_HOME/zentik/registry (by default
// ~/.config/zentik/registry), and the machine's, /etc/zentik/registry. The root a key
// belongs to comes from its section header in the file, so one file may hold keys of
// several roots. A value found in several files is taken from the user's directory
// before the machine's, and within a directory from the file first in byte order of its
// name. Of a file larger than 16 MiB only the first 16 MiB are read; an unreadable file is
// passed over.
#pragma once

#include "layer/regtree.h"

#include <memory>

// The store as the files are now: read again when a file was added, removed or changed
// since the last call.
std::shared_ptr<const RegTree> registryStore();

// For tests: other directories (Linux paths) for the user's and the machine's files; null
// for the default of either.
void setRegistryStoreDirectories(const char* userDir, const char* machineDir);
