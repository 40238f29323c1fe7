// The factor between the layer's 96-dpi pixels and an X screen's, and the one rounding rule
// that turns layer geometry into device pixels. Every edge is placed on its own: an edge at
// layer x lands on device pixel round(x * factor), so rectangles that meet in the layer meet
// in device pixels too, without a gap or an overlap, and a rectangle one layer pixel wide is
// at least one device pixel wide (the factor is never below 1).
#pragma once

#include "win32/usertypes.h"

#include <X11/Xlib.h>

class DeviceScale {
 public:
  // factor: at least 1; anything else counts as 1.
  explicit DeviceScale(double factor = 1);

  double factor() const { return factor_; }
  // The device pixel an edge at layer coordinate x lands on (halves round up).
  int edge(int x) const;
  // The device size of length layer pixels starting at layer 0.
  int length(int layerLength) const { return edge(layerLength) - edge(0); }
  // The device rectangle of a layer rectangle (empty ones keep their place, no size).
  XRectangle rect(const RECT& layer) const;
  // The layer pixel that device pixel d lies in: the x with edge(x) <= d < edge(x + 1).
  int layerPixel(int device) const;
  // The device size of a layer measure that is no edge (a thickness, a radius): at least 1
  // when the measure is.
  int measure(int layerLength) const;

 private:
  double factor_;
};

// The factor for a screen: Xft.dpi / 96 to the nearest quarter (1, 1.25, 1.5, ...), at least
// 1, and at most what leaves a monitor of monitorWidth x monitorHeight device pixels at
// least 640 x 480 of the layer's pixels, so that a dialog always fits on it. A dpi outside
// 48..960 (or not a number) counts as 96.
double scaleFor(double dpi, int monitorWidth, int monitorHeight);
