// Support for the element and menu tests: a father window measured with the 8 pt model font
// (a cell of 8 x 13 pixels) and the dump of what a window holds.
#pragma once

#include <string>

#include "layer/windowdump.h"
#include "win32/gdi.h"
#include "windowtestsupport.h"

// The dialog font of the headless model at 8 pt: cells 8 pixels wide and 13 high.
class ModelFont {
 public:
  ModelFont() : font_(CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0x22, "Arial")) {}
  ~ModelFont() { DeleteObject(font_); }
  ModelFont(const ModelFont&) = delete;
  ModelFont& operator=(const ModelFont&) = delete;

  HFONT handle() const { return font_; }

 private:
  HFONT font_;
};
constexpr int CellWidth = 8;
constexpr int CellHeight = 13;

// The dump of a window without its own first line: its menu bar and its children.
inline std::string contentDump(HWND window) {
  const std::string dump = dumpWindow(window);
  const std::size_t end = dump.find('\n');
  return end == std::string::npos ? std::string() : dump.substr(end + 1);
}

// Runs the display's script through a message loop, as a user acts on what the screen
// shows, and ends the loop when the script is done. At most budget messages are taken.
inline int runScript(int budget = 1000) {
  headlessDisplay()->whenIdle([] { PostQuitMessage(0); });
  MSG msg;
  int count = 0;
  while (count < budget && GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    ++count;
  }
  return count;
}

// A RecordingFather opened with the model font.
class ControlTest : public WindowTest {
 protected:
  HWND openFather() {
    father.setFont(font.handle());
    const HWND window = father.open();
    EXPECT_NE(window, nullptr);
    EXPECT_EQ(father.getCellWidth(), CellWidth);
    EXPECT_EQ(father.getCellHeight(), CellHeight);
    return window;
  }

  ModelFont font;
  RecordingFather father;
};
