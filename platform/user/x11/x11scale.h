// The scale of an X screen (the rounding rule itself is the layer's DeviceScale) and the
// X form of a device rectangle.
#pragma once

#include "layer/devicescale.h"

#include <X11/Xlib.h>

// A device rectangle as X draws it, its corner and size clamped to what X can hold.
XRectangle xRectangle(const RECT& device);

// The factor for a screen: Xft.dpi / 96 to the nearest quarter (1, 1.25, 1.5, ...), at least
// 1, and at most what leaves a monitor of monitorWidth x monitorHeight device pixels at
// least 640 x 480 of the layer's pixels, so that a dialog always fits on it. A dpi outside
// 48..960 (or not a number) counts as 96.
double scaleFor(double dpi, int monitorWidth, int monitorHeight);
