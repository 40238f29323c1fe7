// Which windows need painting. Not for lib/ or app/.
#pragma once

#include "layer/windowtable.h"

void markForPaint(WindowRecord& record, bool erase);
// The first shown window that needs painting, parents before their children.
HWND windowNeedingPaint();
void markPainted(HWND window);
