// Where the registry comes from. Not for lib/ or app/.
//
// The store is made of the regedit export files (names ending in ".reg", any case) of two
// directories: the user's, $XDG_CONFIG_HOME/zentik/registry (by default
// ~/.config/zentik/registry), and the machine's, /etc/zentik/registry. The root a key
// belongs to comes from its section header in the file, so one file may hold keys of
// several roots. A value found in several files is taken from the user's directory
// before the machine's, and within a directory from the file first in byte order of its
// name. An unreadable file is passed over. A file beyond the limits of RegTree (by default
// larger than 16 MiB, or with more than 500000 keys and values) counts as missing as a
// whole; a file with keys deeper than 512 levels is used without them. Each of these is
// told with one German line on standard error naming the file, once per file and process
// however often the store is read again.
#pragma once

#include "layer/regtree.h"

#include <memory>

// The store as the files are now: read again when a file was added, removed or changed
// since the last call.
std::shared_ptr<const RegTree> registryStore();

// For tests: other directories (Linux paths) for the user's and the machine's files; null
// for the default of either.
void setRegistryStoreDirectories(const char* userDir, const char* machineDir);

// For tests and fuzzing: other limits for each file; null for RegDefaultLimits.
void setRegistryStoreLimits(const RegLimits* limits);
