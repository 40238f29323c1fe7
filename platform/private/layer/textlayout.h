// Text broken into the lines a multi-line text control shows. Not for lib/ or app/.
#pragma once

#include "win32/gdi.h"

#include <string>
#include <string_view>
#include <vector>

// The lines of text in font: CR, LF and CR LF each end a line, TAB advances to the next
// stop (every 8 average character widths), and a line wider than maxWidth (> 0) breaks
// after its last blank that fits, or inside a word that alone is wider. The lines are
// code page 1252 with the tabs already turned into blanks; a text ending in a line break
// has an empty last line.
std::vector<std::string> layoutLines(HFONT font, std::string_view text, int maxWidth);
