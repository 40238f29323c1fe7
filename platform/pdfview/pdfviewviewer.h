// How the desktop's PDF viewers are told to open a document at a named destination.
#pragma once

#include <string>
#include <vector>

// The words that start the viewer of command (a desktop file's Exec words, field codes
// kept) with file (a Linux path) at destination (empty: the document's start). Evince and
// its relatives take "--named-dest=", Okular a "#" fragment, the web browsers a file URI
// with "#nameddest="; any other viewer gets the document alone. The field codes %f %F %u %U
// become the file; a command without one gets the file at its end.
std::vector<std::string> pdfViewerWords(const std::vector<std::string>& command,
                                        const std::string& file, const std::string& destination);
