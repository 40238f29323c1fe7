// A concrete output device for the device tests: it records every line it is given.
#pragma once

#include <string>
#include <vector>

#include "libsys/csyscolor.h"
#include "libsys/csysoutdev.h"
#include "libsys/csysstr.h"

class RecordingDevice : public CSysoutDevice {
 public:
  bool outputLine(const String& text, const CSysColor& color) override {
    lines.emplace_back(text.c_str());
    colors.emplace_back(color.toText().c_str());
    return accepts;
  }
  void setLayout(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) override {
    CSysoutDevice::setLayout(a, b, c, d);
  }
  bool usesTabStops(const String&, const CSysColor&) override { return tabStopsInUse; }
  using CSysoutDevice::setTableMode;

  std::vector<std::string> lines;
  std::vector<std::string> colors;  // the text form of each line's colour
  bool tabStopsInUse = true;
  bool accepts = true;
};
