// The user's private directory for what lives only while programs run: named mappings,
// DDE sockets. Not for lib/ or app/.
//
// Where it is, in this order:
// 1. $XDG_RUNTIME_DIR/zentik, when XDG_RUNTIME_DIR is an absolute path. That directory
//    belongs to the user alone, so nobody else can be in the way there.
// 2. zentik-<uid> in the temporary directory ($TMPDIR when absolute, else /tmp), made with
//    mode 0700 when missing. Its name is fixed so that every process of the user finds it;
//    for the same reason any other user may create that name first.
// 3. When that name is in the way (another user's directory, a file, a symbolic link, or a
//    directory of the user's that others may enter), a replacement that nobody else can
//    take: zentik-<uid>-XXXXXX in the temporary directory, made by mkdtemp (a fresh name,
//    created by this call, mode 0700). For the next process of the user to find the same
//    one, its path is kept in the record runtime-<host> in $XDG_CACHE_HOME/zentik (else
//    ~/.cache/zentik; per machine, since a home directory may be shared over the network
//    while the temporary directory is not). The record is trusted only because that
//    directory is the user's own and closed to others (checked on the open directory, not
//    on its name); it is read and written under a lock, so that processes starting
//    together agree on one replacement, and a remembered replacement is used only while
//    it is still a private directory of the user with that form of name. The first
//    process that makes a replacement says on standard error (in German) what was in the
//    way and where the replacement is.
//    Where the record cannot be kept safely (no home directory, or its cache directory is
//    not private), there is no replacement: a directory that only this process knew would
//    let a second copy of a program run beside the first and would hide a DDE server
//    from its clients. The caller then fails and says why.
#pragma once

#include <optional>
#include <string>

// A directory that the user alone may enter and write to, made when missing. False, with
// the last error set, when it cannot be made or belongs to someone else, is a symbolic
// link, or others may enter it; *problem (when not null) then says why in German (code
// page 1252), naming the directory and its owner.
bool ensurePrivateDirectory(const std::string& dir, std::string* problem = nullptr);

// The directory as the header describes. None, with the last error set
// (ERROR_ACCESS_DENIED when something is in the way), when none can be had safely;
// *problem (when not null) then says in German which directory is in the way, whose it is
// and why no replacement could be had.
std::optional<std::string> userRuntimeDirectory(std::string* problem = nullptr);

// A short German reason (code page 1252) for an errno value, for messages of the layer.
std::string systemReasonOf(int error);
