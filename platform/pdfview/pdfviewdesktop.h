// Showing a document in the desktop's PDF viewer.
#pragma once

#include <string>

// Shows document (a path as a DDE client names it: Windows-style, code page 1252) at
// destination in the desktop's default PDF application, else through xdg-open without the
// destination. Whether a viewer was started; when not, *why (when not null) says why in
// German, code page 1252.
bool showOnDesktop(const std::string& document, const std::string& destination,
                   std::string* why = nullptr);

// The same for a path given on the command line (UTF-8): a Linux path as it stands, any
// other as a Windows-style path. An empty argument names no document.
bool showArgumentOnDesktop(const std::string& argument, std::string* why = nullptr);
