// The images compiled into the program, as LoadIconA and LoadBitmapA find them. The
// program enters them at start; names ignore case. Not for lib/ or app/.
#pragma once

#include <string>
#include <vector>

void addBitmapResource(const std::string& name, int width, int height, int bitsPerPixel);
// An icon group with images of the given sizes.
void addIconResource(const std::string& name, const std::vector<int>& sizes);

// The name an icon handle was loaded by; empty for a handle that names no icon.
std::string iconName(const void* icon);
