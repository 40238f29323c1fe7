// The headless display: the window system without a screen, fully deterministic, for
// tests. It measures text with a fixed model, takes its input from a script, and records
// what is drawn and what reaches the clipboard. Not for lib/ or app/.
//
// Metrics model (every number a test may compute with):
// - Screen 1920 x 1080 (setScreenSize changes it), 96 pixels per inch, 32 bits per pixel.
// - Frames: caption 23, fixed frame (WS_DLGFRAME, WS_CAPTION) 3, sizing frame
//   (WS_THICKFRAME) 4, WS_BORDER 1, menu bar 20 pixels. A top-level window without
//   WS_POPUP always has caption and frame. Close box: the caption's right 25 pixels.
// - Icons 32 and 16 pixels. Double click: within 500 ms and 4 pixels.
// - Fonts: every face is measured with one proportional model resembling Arial (advances
//   per code page 1252 character in units of 1/2048 em, each rounded to whole pixels at
//   the character height em), except faces containing "Courier" and fixed-pitch fonts,
//   whose every advance is 1229 units. A font of height h < 0 has em = -h; h > 0 is a
//   cell height, em = round(h * 2048 / 2288); h = 0 gives em 11. Then
//   tmAscent = ceil(em * 1854 / 2048), tmDescent = ceil(em * 434 / 2048),
//   tmHeight = tmAscent + tmDescent, tmInternalLeading = tmHeight - em,
//   tmExternalLeading = round(em * 67 / 2048), tmAveCharWidth = round(em * 904 / 2048),
//   tmMaxCharWidth = round(em * 2079 / 2048) (fixed pitch: ave = max = round(em * 1229 /
//   2048)). Weight and italics do not change the measures.
//   8 pt (em 11): tmHeight 13, external leading 0, ave 5, max 11, "A..Za..z" 334 wide,
//   so a layout cell is 8 x 13.
// - The system font (screen contexts, GetDialogBaseUnits) is "System" at em 14:
//   tmHeight 16, "A..Za..z" 426 wide; dialog base units (426 / 26 + 1) / 2 = 8 by 16.
// - Controls draw with "MS Shell Dlg" at em 11 until they get WM_SETFONT. A status bar is
//   tmHeight of its font + 11 pixels high (24 with the 8 pt model); its parts lie from y = 2
//   to the bottom of its client area, each part's left edge 2 pixels right of the right
//   edge of the part before; WM_DRAWITEM gets the part rectangle less 1 pixel on every side.
//
// Input: the script's steps run one at a time when the program waits for input and has
// nothing else to do (no posted message, no input message, no window to paint), as a
// user acts on what the screen shows. Each step advances the clock by 1000 ms, each
// event within it by 50 ms. When the script is used up, a loop that waits is given a
// close request for its window (the active one for GetMessageA); when even that leaves
// it waiting, the display reports the exhaustion (see onExhausted) and the loop ends.
#pragma once

#include "layer/displaybackend.h"
#include "layer/forcedfailures.h"
#include "layer/resources.h"
#include "layer/windowdump.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace headless {
constexpr int ScreenWidth = 1920;
constexpr int ScreenHeight = 1080;
constexpr int LogPixels = 96;
constexpr int CaptionHeight = 23;
constexpr int FixedFrame = 3;
constexpr int SizingFrame = 4;
constexpr int Border = 1;
constexpr int MenuBarHeight = 20;
constexpr int CloseBoxWidth = 25;
constexpr int IconSize = 32;
constexpr int SmallIconSize = 16;
constexpr int DoubleClickTime = 500;
constexpr int DoubleClickArea = 4;
constexpr int StatusBarExtra = 11;
}  // namespace headless

// Where a scripted mouse action goes, found when the step runs.
class Target {
 public:
  static Target point(POINT screen);
  // The centre of the window, or a point of its client area.
  static Target window(HWND window);
  static Target window(HWND window, POINT client);
  // The centre of a direct child of the active window, by identifier or by text.
  static Target control(int id);
  static Target caption(const std::string& text);
  // The centre of a part of the status bar among the active window's children.
  static Target statusPart(int part);

  // The screen point; empty when the target cannot be found.
  std::optional<POINT> resolve() const;

 private:
  std::function<std::optional<POINT>()> find_;
};

enum class Mouse { Left, Right, Middle };

struct Modifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
};

struct ClipboardTransfer {
  HWND owner;
  std::string text;  // code page 1252, as the program set it
};

class HeadlessDisplay final : public DisplayBackend {
 public:
  HeadlessDisplay();

  // Empties the script and the records, forgets exhaustion handling, and sets the screen
  // back to 1920 x 1080 and the clock to its start.
  void reset();
  void setScreenSize(int width, int height);

  // Script steps, run in order.
  void click(const Target& target, Mouse button = Mouse::Left);
  void doubleClick(const Target& target, Mouse button = Mouse::Left);
  void press(const Target& target, Mouse button = Mouse::Left);
  void release(const Target& target, Mouse button = Mouse::Left);
  // The pointer moves to the target (buttons held stay held), or leaves the program's
  // windows.
  void move(const Target& target);
  void leave();
  // Press and release a key with modifiers held; character is what it types (0: none).
  void key(UINT key, Modifiers modifiers = {}, char character = 0);
  void keyDown(UINT key, char character = 0);
  void keyUp(UINT key);
  // A menu item of the active window, by captions from the bar down ("&" included).
  void chooseMenu(const std::vector<std::string>& captions);
  // The close box of the active window.
  void closeBox();
  // Runs when the program is idle at this point of the script.
  void whenIdle(std::function<void()> action);
  std::size_t stepsLeft() const { return steps_.size(); }

  // A step whose target cannot be found, or a loop left with nothing to do, is reported
  // here with its reason; by default the reasons are only kept.
  void onExhausted(std::function<void(const std::string&)> handler);
  const std::vector<std::string>& exhaustions() const { return exhaustions_; }

  const std::vector<ClipboardTransfer>& clipboardTransfers() const { return clipboard_; }
  // The clipboard's text in code page 1252, and as it leaves the program (UTF-8).
  std::string clipboardText() const;
  std::string clipboardUtf8() const;

  const std::vector<DrawCall>& drawing() const { return drawing_; }
  void clearDrawing() { drawing_.clear(); }

  int systemMetric(int index) override;
  int logPixels() override { return headless::LogPixels; }
  TEXTMETRICA textMetrics(const FontSpec& font) override;
  int textWidth(const FontSpec& font, std::string_view text) override;
  DWORD now() override { return clock_; }
  DWORD doubleClickTime() override { return headless::DoubleClickTime; }
  InputPoll nextInput(InputEvent& event) override;
  void inputExhausted(const std::string& why) override;
  void draw(const DrawCall& call) override { drawing_.push_back(call); }
  // Records the transfer; refuses it (and records nothing) while forced to.
  bool clipboardTaken(HWND owner, const std::string& text) override;

 private:
  // A step makes its events when it runs, so targets are found at that time.
  using Step = std::function<bool(std::deque<InputEvent>& events)>;
  void addStep(Step step) { steps_.push_back(std::move(step)); }
  void addMouseStep(const Target& target, Mouse button, bool down, bool up, int clicks);

  int width_ = headless::ScreenWidth;
  int height_ = headless::ScreenHeight;
  DWORD clock_ = 0;
  std::deque<Step> steps_;
  std::deque<InputEvent> pending_;
  std::vector<std::string> exhaustions_;
  std::function<void(const std::string&)> exhaustedHandler_;
  std::vector<ClipboardTransfer> clipboard_;
  std::vector<DrawCall> drawing_;
};

// Installs the headless display for the rest of the process, unless it is installed
// already; for tests and drivers only, never a fallback of a shipped program. The headless
// display, or null when another display was installed first.
HeadlessDisplay* installHeadlessDisplay();
// The headless display when it is the installed one; null otherwise.
HeadlessDisplay* headlessDisplay();

// Puts the window system back to its start for the next test: destroys every window,
// empties the message queue, focus, capture and clipboard state, forgets the program's
// window classes and the forced failures, and resets the headless display.
void resetWindowSystem();
