// The software painter against the X display: the same face, metrics and widths for the same
// request at every scale, so a dialog laid out for one fits the other, and the same look.
// The fixture first: it brings gtest in before the X headers, whose macros would break it.
#include "x11fixture.h"

#include "layer/displaysync.h"
#include "raster/rasterpainter.h"
#include "win32/window.h"
#include "x11/x11fonts.h"

#include <X11/Xutil.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST_F(X11Test, RasterFontsMeasureAsTheX11Fonts) {
  const FontSpec requests[] = {{"Arial", -11, 400},
                               {"MS Shell Dlg", -11, 700},
                               {"Arial", 16, 400, 0, true},
                               {"Tahoma", 0, 400}};
  const std::string texts[] = {"Maschinen-ID ermitteln",
                               "Gr\xF6\xDF"
                               "e des Systemlaufwerks",
                               "Hinweis: 2FC1-528424168 \x80 \xE4\xF6\xFC\xC4\xD6\xDC", "W"};
  X11Fonts x11(peer(), DefaultScreen(peer()));
  RasterFonts raster;
  for (const double scale : {1.0, 1.25, 1.5, 2.0}) {
    x11.measureAt(scale);
    raster.measureAt(scale);
    for (const FontSpec& request : requests) {
      SCOPED_TRACE(testing::Message() << request.face << " " << request.height << " at " << scale);
      const TEXTMETRICA expected = x11.metrics(request);
      const TEXTMETRICA metrics = raster.metrics(request);
      EXPECT_EQ(metrics.tmAscent, expected.tmAscent);
      EXPECT_EQ(metrics.tmDescent, expected.tmDescent);
      EXPECT_EQ(metrics.tmAveCharWidth, expected.tmAveCharWidth);
      EXPECT_EQ(metrics.tmMaxCharWidth, expected.tmMaxCharWidth);
      for (const std::string& text : texts) {
        EXPECT_EQ(raster.width(request, text), x11.width(request, text)) << text;
      }
    }
  }
}

// A push button's face in each state, painted by both over white: the same pixels, up to
// the rounding of blended corners.
TEST_F(X11Test, RasterFacesLookAsTheX11Ones) {
  constexpr DWORD DialogStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  HWND window = shownWindow("Tasten", DialogStyle, RECT{100, 100, 300, 200});
  const Window x = screen().xWindowOf(window);
  const RECT area{10, 10, 90, 36};
  RasterFonts fonts;
  RasterPainter painter(fonts);
  std::vector<std::uint32_t> pixels(200 * 100, 0);
  for (const UINT states :
       {0u, face::Hot, face::Pressed, face::Default | face::Focused, face::Disabled}) {
    SCOPED_TRACE(states);
    DrawCall white{DrawCall::Kind::Fill, window, RECT{0, 0, 100, 46}};
    white.color = RGB(0xFF, 0xFF, 0xFF);
    DrawCall button{DrawCall::Kind::Face, window, area};
    button.item = states;
    RasterTarget target;
    target.buffer = RasterBuffer{pixels.data(), 200, 100, 200};
    target.clip = {RECT{0, 0, 200, 100}};
    for (const DrawCall& call : {placedOnSurface(white), placedOnSurface(button)}) {
      screen().draw(call);
      target.originX = static_cast<int>(call.origin.x);
      target.originY = static_cast<int>(call.origin.y);
      painter.paint(target, call);
    }
    screen().flush();
    XImage* image = XGetImage(peer(), x, 0, 0, 100, 46, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    for (int py = 0; py < 46; ++py) {
      for (int px = 0; px < 100; ++px) {
        const unsigned long shown = XGetPixel(image, px, py) & 0xFFFFFF;
        const std::uint32_t painted = pixels[static_cast<std::size_t>(py) * 200 + px];
        for (const int shift : {0, 8, 16}) {
          const int a = static_cast<int>((shown >> shift) & 0xFF);
          const int b = static_cast<int>((painted >> shift) & 0xFF);
          ASSERT_LE(std::abs(a - b), 2)
              << px << "," << py << ": " << std::hex << shown << " " << painted;
        }
      }
    }
    XDestroyImage(image);
  }
  DestroyWindow(window);
}

}  // namespace
