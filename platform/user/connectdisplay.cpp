#include "layer/displaybackend.h"
#include "layer/headless.h"
#include "layer/windowmsgbox.h"
#include "win32/display.h"
#include "x11/x11connect.h"

#include <cstdlib>
#include <string>

namespace {

// The screen of a program that found none: it measures text as the headless display does,
// so that code computing layouts still works, but it has no screen and no input.
class NoDisplay final : public DisplayBackend {
 public:
  bool canShowWindows() override { return false; }
  int systemMetric(int index) override {
    return index == SM_CXSCREEN || index == SM_CYSCREEN ? 0 : model_.systemMetric(index);
  }
  int logPixels() override { return model_.logPixels(); }
  TEXTMETRICA textMetrics(const FontSpec& font) override { return model_.textMetrics(font); }
  int textWidth(const FontSpec& font, std::string_view text) override {
    return model_.textWidth(font, text);
  }
  DWORD now() override { return model_.now(); }
  DWORD doubleClickTime() override { return model_.doubleClickTime(); }
  InputPoll nextInput(InputEvent&) override { return InputPoll::None; }
  void inputExhausted(const std::string&) override {}
  void draw(const DrawCall&) override {}
  bool clipboardTaken(HWND, const std::string&) override { return false; }  // nothing keeps it

 private:
  HeadlessDisplay model_;
};

struct Connection {
  bool missed = false;
  std::string problem;
};

Connection& connection() {
  static Connection* state = new Connection;  // read by exit paths after static destructors
  return *state;
}

// The clipboard's text outlives the program, as on Windows.
void closeAtExit() { closeX11Display(); }

}  // namespace

void noteMissingDisplay() { connection().missed = true; }

BOOL ConnectDisplay() {
  static bool connected = false;
  if (connected) return TRUE;
  std::string problem;
  if (connectX11Display(problem)) {
    connected = true;
    connection().problem.clear();
    useWindowMessageBoxes();
    std::atexit(closeAtExit);
    return TRUE;
  }
  static NoDisplay* none = new NoDisplay;
  connection().problem = problem;
  installDisplayBackend(none);
  return FALSE;
}

BOOL DisplayWasMissing() { return connection().missed ? TRUE : FALSE; }

LPCSTR DisplayProblem() { return connection().problem.c_str(); }
