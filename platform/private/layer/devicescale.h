// The factor between the layer's 96-dpi pixels and a screen's, and the one rounding rule
// that turns layer geometry into device pixels, for every display. Every edge is placed on
// its own: an edge at layer x lands on device pixel round(x * factor), so rectangles that
// meet in the layer meet in device pixels too, without a gap or an overlap, and a rectangle
// one layer pixel wide is at least one device pixel wide (the factor is never below 1).
// Not for lib/ or app/.
#pragma once

#include "win32/usertypes.h"

class DeviceScale {
 public:
  // factor: at least 1; anything else counts as 1.
  explicit DeviceScale(double factor = 1);

  double factor() const { return factor_; }
  // The device pixel an edge at layer coordinate x lands on (halves round up).
  int edge(int x) const;
  // The device size of length layer pixels starting at layer 0.
  int length(int layerLength) const { return edge(layerLength) - edge(0); }
  // The device rectangle of a layer rectangle, each edge by edge(); an empty one keeps its
  // place and has no size (right >= left, bottom >= top always hold).
  RECT rect(const RECT& layer) const;
  // The layer pixel that device pixel d lies in: the x with edge(x) <= d < edge(x + 1).
  int layerPixel(int device) const;
  // The device size of a layer measure that is no edge (a thickness, a radius): at least 1
  // when the measure is.
  int measure(int layerLength) const;

 private:
  double factor_;
};
