#include "layer/displaybackend.h"

#include "layer/headless.h"

namespace {

DisplayBackend*& installed() {
  static DisplayBackend* backend = nullptr;
  return backend;
}

// The screen of a program that has none: it measures text as the headless display does,
// so that code computing layouts still works, but it has no screen and no input. Top-level
// windows are refused, so a dialog fails as it fails on a system without a desktop.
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

}  // namespace

bool installDisplayBackend(DisplayBackend* backend) {
  if (installed() != nullptr || backend == nullptr) return false;
  installed() = backend;
  return true;
}

// Nothing is installed in a program that has not connected its display, or found none:
// it has no screen. The stand-in is not installed, so a display may still come later.
DisplayBackend& display() {
  if (installed() != nullptr) return *installed();
  static NoDisplay* none = new NoDisplay;  // outlives static destructors
  return *none;
}
