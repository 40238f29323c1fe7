// The user's private directory for what lives only while programs run: named mappings,
// DDE sockets. Not for lib/ or app/.
#pragma once

#include <optional>
#include <string>

// A directory that the user alone may enter and write to, made when missing. False, with
// the last error set, when it cannot be made or belongs to someone else, is a symbolic
// link, or others may enter it.
bool ensurePrivateDirectory(const std::string& dir);

// $XDG_RUNTIME_DIR/zentik, or, where that is unset or unusable, zentik-<uid> in the
// temporary directory; made private when missing. None when neither can be had safely.
std::optional<std::string> userRuntimeDirectory();
