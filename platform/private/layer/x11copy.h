// Putting text on the X clipboard from a program without windows (a command-line tool):
// the text stays pasteable after the program ends, kept by the clipboard manager or by a
// background process. Not for lib/ or app/.
#pragma once

#include <string>

// Connects to the display named by DISPLAY, takes CLIPBOARD for the text (code page 1252;
// served as UTF-8 or Latin-1 as each reader asks) and hands it on before returning. False
// with a German reason in why (code page 1252) when there is no display, the clipboard
// cannot be taken, or nothing could keep the text.
bool copyTextToX11Clipboard(const std::string& textCp1252, std::string& why);
