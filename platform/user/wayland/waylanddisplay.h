// The window system on a Wayland compositor. Each shown top-level window is one toplevel
// surface holding its client area and menu bar, drawn with the software painter into
// shared memory. The layer's pixels are the compositor's logical pixels; surfaces are
// drawn at the scale of the outputs they are on (integer buffer scale, or the fractional
// scale where the compositor offers it). The compositor places windows: the position a
// program asks for is not applied, and screen coordinates of input are those of the
// layer's own idea of where a window is.
#pragma once

#include "layer/displaybackend.h"
#include "raster/rasterfonts.h"
#include "raster/rasterpainter.h"
#include "waylandclipboard.h"
#include "waylandconnection.h"
#include "waylandinput.h"
#include "waylandwindow.h"

#include <deque>
#include <map>
#include <memory>

class WaylandDisplay final : public DisplayBackend {
 public:
  // Fonts matched through fontMatches where it can answer (see RasterFonts).
  explicit WaylandDisplay(std::unique_ptr<WaylandConnection> connection,
                          FontMatchCache fontMatches = {});
  ~WaylandDisplay() override;
  WaylandDisplay(const WaylandDisplay&) = delete;
  WaylandDisplay& operator=(const WaylandDisplay&) = delete;

  int systemMetric(int index) override;
  int logPixels() override { return 96; }
  TEXTMETRICA textMetrics(const FontSpec& font) override;
  int textWidth(const FontSpec& font, std::string_view text) override;
  DWORD now() override { return input_ != nullptr ? input_->time() : 0; }
  DWORD doubleClickTime() override { return 500; }
  // Waits for the compositor's events, held keys' repeats and the close signals. Never
  // answers None: when the compositor goes away the program ends with status 1 and says so,
  // as on a lost X display.
  InputPoll nextInput(InputEvent& event) override;
  void inputExhausted(const std::string& /*why*/) override {}
  void draw(const DrawCall& call) override;
  void windowChanged(HWND window, const SurfaceDescription& description) override;
  // Takes the selection with the serial of the latest input; a program without a window
  // (zkmachid --copy) shows a small window for a moment to be given one.
  bool clipboardTaken(HWND owner, const std::string& text) override;

  // Before the program ends: the windows go, the clipboard's text is handed to a keeper
  // process, and the compositor is let go. False when the text could not be kept.
  bool close();

 private:
  WaylandWindow* windowOf(HWND hwnd) const;
  WaylandInput::Target targetOf(wl_surface* surface) const;
  void destroy(HWND hwnd);
  void rescaled();
  bool presentAll();
  std::uint32_t serialFromOwnWindow();
  bool waitForEvents();

  std::unique_ptr<WaylandConnection> connection_;
  RasterFonts fonts_;
  RasterPainter painter_;
  std::deque<InputEvent> queued_;
  std::unique_ptr<WaylandInput> input_;
  std::unique_ptr<WaylandClipboard> clipboard_;
  std::map<HWND, std::unique_ptr<WaylandWindow>> windows_;
  libdecor* decor_ = nullptr;  // frames drawn by the program: only where the compositor draws none
  double measuredScale_ = 0;
  bool repaintAll_ = false;  // a canvas is new or was cleared: the layer paints it all again
  int signalPipe_ = -1;
  int closesLeft_ = 0;
  bool othersActed_ = false;  // a wait source (the accessibility export) queued something
  bool closed_ = false;
};
