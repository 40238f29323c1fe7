// Handing a text to a caller's buffer by the Windows rules. Not for lib/ or app/.
#pragma once

#include "win32/types.h"

#include <string_view>

// The text and its NUL fit: copied, and the answer is its length. Otherwise nothing is
// copied and the answer is the size needed, NUL included.
DWORD copyOutOrSize(std::string_view text, LPSTR buffer, DWORD size);
