// The desktop's own PDF viewer, for the program that makes it answer DDE. Not for lib/ or
// app/ code that is meant to run on Windows too.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The command line (UTF-8 words, field codes such as "%U" kept) of the desktop's default
// application for PDF files: the first entry for application/pdf under [Default
// Applications], then [Added Associations], of the mimeapps.list files in the order the
// XDG specifications give ($XDG_CONFIG_HOME, $XDG_CONFIG_DIRS, then the applications
// folders of $XDG_DATA_HOME and $XDG_DATA_DIRS), else of the desktop database
// (mimeinfo.cache); the first application whose desktop file can be read wins. An
// application whose program is named skip is passed over, and so is a desktop file id that
// could name a file outside the applications folders (desktopIdIsSafe). Empty when there
// is none.
std::vector<std::string> desktopPdfViewer(const std::string& skip);

// The value of key in [section] of a desktop file's or mimeapps.list's text (the first
// such line; blanks around "=" dropped, a CR before the line end too); nothing when there
// is none.
std::optional<std::string> desktopEntryValue(std::string_view text, std::string_view section,
                                             std::string_view key);

// Whether id can only name a file directly inside an applications folder: it ends in
// ".desktop" after at least one character and holds no "/", no "\" and no control
// character, so that "..", absolute paths and every other way out are refused.
bool desktopIdIsSafe(std::string_view id);

// Splits the Exec value of a desktop file into words by its quoting rules.
std::vector<std::string> desktopExecWords(const std::string& exec);

// Starts words[0] (looked for in PATH when it has no "/") with the other words as its
// arguments, without waiting and without a shell; the program outlives the caller. False
// when it could not be started.
bool startDetached(const std::vector<std::string>& words);
