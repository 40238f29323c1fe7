// The in-memory dialog template of a framework dialog: a dialog box without items, whose
// controls are the dialog's elements, made when the dialog initialises.
#pragma once

#include <cstdint>

#include "libsys/csysstr.h"
#include "libwin/csyspoint.h"
#include "win32/usertypes.h"

// The longest title and face name a template carries; longer ones are cut.
constexpr std::uint32_t MaxTemplateText = 100;
// The face of a dialog whose font name is empty.
constexpr const char* DefaultDialogFace = "Arial";

// Builds the template in a fixed global block the caller frees with GlobalFree:
// style (DS_SETFONT is the caller's), extended style 0, the item count, the position in
// pixels turned into dialog units of the system font (x * 4 / the horizontal and y * 8 /
// the vertical base unit of GetDialogBaseUnits; 0 when a base unit is 0), the size in
// dialog units with 16 added to the height, no menu, the dialog manager's own class, the
// title, the point size and the face name in UTF-16, title and face cut to
// MaxTemplateText characters. Null when the block cannot be had.
HGLOBAL buildDialogTemplate(DWORD style, std::uint16_t itemCount, const CSysPoint& position,
                            const CSysPoint& size, const String& title, std::uint32_t pointSize,
                            const String& faceName);
