// Wide (UTF-16) text made from the system's code page, as dialog templates carry it.
#pragma once

#include "win32/types.h"

using WCHAR = char16_t;
using LPWSTR = WCHAR*;

constexpr UINT CP_ACP = 0;
constexpr UINT CP_1252 = 1252;
constexpr DWORD MB_PRECOMPOSED = 0x00000001;

// Converts code page 1252 text (CP_ACP is code page 1252) into UTF-16, every byte exactly:
// 0x80 to 0x9F to their letters, the five unassigned bytes to the control characters of
// the same number. A length of -1 converts through the terminating 0 and counts it. With
// a wide length of 0 nothing is written and the answer is the count needed. Answers the
// count written; 0 with ERROR_INSUFFICIENT_BUFFER when the buffer is too small (nothing
// is written past it), with ERROR_INVALID_PARAMETER for another code page or a null text.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR wide,
                        int wideLength);
