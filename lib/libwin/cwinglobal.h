// Process-wide settings of the window framework: the font size every dialog starts from
// and the module instance used when no window can supply one.
#pragma once

#include <cstdint>

#include "win32/types.h"

// Point sizes a stored setting may give; anything else keeps the size as it is, because
// a size outside them would make windows larger than any screen or leave them without size.
constexpr std::int32_t MinFontSize = 1;
constexpr std::int32_t MaxFontSize = 72;
constexpr std::uint32_t DefaultFontSize = 8;

// Sets the font size; 0 and sizes outside MinFontSize..MaxFontSize are ignored.
void setFontSize(std::int32_t size);
// The font size; DefaultFontSize until one is set.
std::uint32_t getFontSize();
// The font size plus 3, for the fonts of windows that sit inside others.
std::uint32_t getFontSizePlus3();

void setModuleInstance(HINSTANCE instance);
HINSTANCE getModuleInstance();
// The instance window was created with; for a null window that of the main window; when
// neither gives one, the module instance.
HINSTANCE getWindowInstance(HWND window);
