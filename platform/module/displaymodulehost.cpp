// Linked into each display module, never into the layer: the layer's images and fonts as
// the module's code calls them, answered from the tables of the layer that loaded the
// module. The module thus keeps no second copy of them.
#include "layer/displaymodule.h"
#include "layer/gdiobjects.h"
#include "layer/resources.h"
#include "layer/waitsources.h"

namespace {

const DisplayHost*& loader() {
  static const DisplayHost* host = nullptr;
  return host;
}

}  // namespace

const DisplayModule* enterDisplayModule(const DisplayHost* host, const DisplayModule& module) {
  if (host == nullptr || host->version != DisplayModuleVersion) return nullptr;
  loader() = host;
  return &module;
}

std::vector<const ImagePixels*> iconImages(const std::string& name) {
  return loader()->iconImages(name);
}

const ImagePixels* bitmapDrawing(const std::string& name, int width) {
  return loader()->bitmapDrawing(name, width);
}

const ImagePixels* bitmapPixels(const std::string& name) { return loader()->bitmapPixels(name); }

HFONT guiFont() { return loader()->guiFont(); }

const FontSpec& fontSpec(HFONT font) { return loader()->fontSpec(font); }
std::vector<WaitSource*>& waitSourceList() { return loader()->waitSources(); }
void repaintEveryWindow() { loader()->repaintAll(); }
