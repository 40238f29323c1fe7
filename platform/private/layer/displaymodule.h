// The real displays live in modules (shared objects) that the layer loads only when a
// program connects its display, so a program that never shows a window or touches the
// display's clipboard maps none of their libraries. One module per backend, named
// zentik-display-NAME.so; the layer tries the backends in a fixed order and takes the first
// that connects. Not for lib/ or app/.
//
// A module is found where layer/modulefolders.h says. Its one entry, DisplayModuleEntry, gets what it
// needs of the layer's state through DisplayHost, so that the layer's tables exist once.
#pragma once

#include "layer/resources.h"
#include "win32/gdi.h"

#include <string>
#include <string_view>
#include <vector>

class DisplayBackend;
class WaitSource;
struct FontSpec;

// Raised whenever DisplayHost or DisplayModule changes shape: a module built for another
// shape is refused as broken instead of being called.
inline constexpr int DisplayModuleVersion = 3;

// The layer's state that a backend reads or touches: the program's images and its GDI
// fonts, the other work its wait serves (layer/waitsources.h), and a repaint of every
// window (a surface that lost its pixels, a new scale).
struct DisplayHost {
  int version = DisplayModuleVersion;
  std::vector<const ImagePixels*> (*iconImages)(const std::string& name) = nullptr;
  const ImagePixels* (*bitmapDrawing)(const std::string& name, int width) = nullptr;
  const ImagePixels* (*bitmapPixels)(const std::string& name) = nullptr;
  HFONT (*guiFont)() = nullptr;
  const FontSpec& (*fontSpec)(HFONT font) = nullptr;
  std::vector<WaitSource*>& (*waitSources)() = nullptr;
  void (*repaintAll)() = nullptr;
};

// What a module gives the layer.
struct DisplayModule {
  int version = DisplayModuleVersion;
  // Opens the module's display; null with problem set (German, code page 1252) when there
  // is none or it refuses. The backend lives until the process ends.
  DisplayBackend* (*connect)(std::string& problem) = nullptr;
  // Before the program ends, however it ends: hands the clipboard's text on so it stays
  // pasteable, then lets go of the display. True when the text lives on and when there was
  // nothing to hand on.
  bool (*close)() = nullptr;
};

// The name of the entry every module exports, with C linkage: const DisplayModule*
// zentikDisplayModule(const DisplayHost* host). The host outlives the module; null answers
// that the module cannot serve this layer.
inline constexpr char DisplayModuleEntry[] = "zentikDisplayModule";
using DisplayModuleEntryFunction = const DisplayModule* (*)(const DisplayHost* host);

// Layer side. Loads the module of backend ("x11", "wayland") and installs its display;
// false with problem set (the backend's reason, or why its module could not be loaded) when
// it does not connect. Connected once, it answers true.
bool connectDisplayModule(std::string_view backend, std::string& problem);
// The connected module's close; true when no module display is connected.
bool closeDisplayModule();

// Module side, all a module's entry does: keeps the host it received and answers module,
// or null (keeping nothing) for a host of another shape. platform/module/displaymodulehost.cpp,
// which every module links in place of the layer's own tables, answers from the host.
const DisplayModule* enterDisplayModule(const DisplayHost* host, const DisplayModule& module);

// Both sides: every window of the program paints itself again (a display whose surfaces lost
// their pixels or changed their scale asks for it).
void repaintEveryWindow();
