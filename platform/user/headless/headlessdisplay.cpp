#include "layer/headless.h"

#include "layer/codepage.h"
#include "layer/forcedfailures.h"
#include "layer/headlessfonts.h"
#include "win32/keys.h"

namespace {

// The clock advances by this much per script step, and per event within a step.
constexpr DWORD StepTime = 1000;
constexpr DWORD EventTime = 50;

int buttonIndex(Mouse button) {
  switch (button) {
    case Mouse::Left:
      return 0;
    case Mouse::Right:
      return 1;
    case Mouse::Middle:
      break;
  }
  return 2;
}

InputEvent mouseEvent(InputEvent::Kind kind, Mouse button, POINT point) {
  InputEvent event;
  event.kind = kind;
  event.button = buttonIndex(button);
  event.point = point;
  return event;
}

InputEvent keyEvent(InputEvent::Kind kind, UINT key, char character) {
  InputEvent event;
  event.kind = kind;
  event.key = key;
  event.character = character;
  return event;
}

}  // namespace

HeadlessDisplay::HeadlessDisplay() = default;

void HeadlessDisplay::reset() {
  width_ = headless::ScreenWidth;
  height_ = headless::ScreenHeight;
  clock_ = 0;
  steps_.clear();
  pending_.clear();
  exhaustions_.clear();
  exhaustedHandler_ = nullptr;
  clipboard_.clear();
  drawing_.clear();
}

void HeadlessDisplay::setScreenSize(int width, int height) {
  width_ = width;
  height_ = height;
}

void HeadlessDisplay::addMouseStep(const Target& target, Mouse button, bool down, bool up,
                                   int clicks) {
  addStep([target, button, down, up, clicks](std::deque<InputEvent>& events) {
    const std::optional<POINT> point = target.resolve();
    if (!point) return false;
    for (int i = 0; i < clicks; ++i) {
      if (down) events.push_back(mouseEvent(InputEvent::Kind::ButtonDown, button, *point));
      if (up) events.push_back(mouseEvent(InputEvent::Kind::ButtonUp, button, *point));
    }
    return true;
  });
}

void HeadlessDisplay::click(const Target& target, Mouse button) {
  addMouseStep(target, button, true, true, 1);
}

void HeadlessDisplay::doubleClick(const Target& target, Mouse button) {
  addMouseStep(target, button, true, true, 2);
}

void HeadlessDisplay::press(const Target& target, Mouse button) {
  addMouseStep(target, button, true, false, 1);
}

void HeadlessDisplay::release(const Target& target, Mouse button) {
  addMouseStep(target, button, false, true, 1);
}

void HeadlessDisplay::move(const Target& target) {
  addStep([target](std::deque<InputEvent>& events) {
    const std::optional<POINT> point = target.resolve();
    if (!point) return false;
    InputEvent event;
    event.kind = InputEvent::Kind::Motion;
    event.point = *point;
    events.push_back(event);
    return true;
  });
}

void HeadlessDisplay::leave() {
  addStep([](std::deque<InputEvent>& events) {
    InputEvent event;
    event.kind = InputEvent::Kind::Leave;
    events.push_back(event);
    return true;
  });
}

void HeadlessDisplay::key(UINT key, Modifiers modifiers, char character) {
  addStep([key, modifiers, character](std::deque<InputEvent>& events) {
    std::vector<UINT> held;
    if (modifiers.shift) held.push_back(VK_SHIFT);
    if (modifiers.control) held.push_back(VK_CONTROL);
    if (modifiers.alt) held.push_back(VK_MENU);
    for (UINT modifier : held) events.push_back(keyEvent(InputEvent::Kind::KeyDown, modifier, 0));
    events.push_back(keyEvent(InputEvent::Kind::KeyDown, key, character));
    events.push_back(keyEvent(InputEvent::Kind::KeyUp, key, 0));
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
      events.push_back(keyEvent(InputEvent::Kind::KeyUp, *it, 0));
    }
    return true;
  });
}

void HeadlessDisplay::keyDown(UINT key, char character) {
  addStep([key, character](std::deque<InputEvent>& events) {
    events.push_back(keyEvent(InputEvent::Kind::KeyDown, key, character));
    return true;
  });
}

void HeadlessDisplay::keyUp(UINT key) {
  addStep([key](std::deque<InputEvent>& events) {
    events.push_back(keyEvent(InputEvent::Kind::KeyUp, key, 0));
    return true;
  });
}

void HeadlessDisplay::chooseMenu(const std::vector<std::string>& captions) {
  addStep([captions](std::deque<InputEvent>& events) {
    InputEvent event;
    event.kind = InputEvent::Kind::Menu;
    event.menuPath = captions;
    events.push_back(event);
    return true;
  });
}

void HeadlessDisplay::closeBox() {
  addStep([](std::deque<InputEvent>& events) {
    InputEvent event;
    event.kind = InputEvent::Kind::Close;
    events.push_back(event);
    return true;
  });
}

void HeadlessDisplay::whenIdle(std::function<void()> action) {
  addStep([action = std::move(action)](std::deque<InputEvent>& /*events*/) {
    action();
    return true;
  });
}

void HeadlessDisplay::onExhausted(std::function<void(const std::string&)> handler) {
  exhaustedHandler_ = std::move(handler);
}

std::string HeadlessDisplay::clipboardText() const {
  return clipboard_.empty() ? std::string() : clipboard_.back().text;
}

std::string HeadlessDisplay::clipboardUtf8() const { return utf8FromCp1252(clipboardText()); }

int HeadlessDisplay::systemMetric(int index) {
  switch (index) {
    case SM_CXSCREEN:
      return width_;
    case SM_CYSCREEN:
      return height_;
    case SM_CYCAPTION:
      return headless::CaptionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return headless::Border;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME:
      return headless::FixedFrame;
    case SM_CXSIZEFRAME:
    case SM_CYSIZEFRAME:
      return headless::SizingFrame;
    case SM_CXICON:
    case SM_CYICON:
      return headless::IconSize;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return headless::SmallIconSize;
    case SM_CYMENU:
      return headless::MenuBarHeight;
    case SM_CXSIZE:
      return headless::CloseBoxWidth;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return headless::DoubleClickArea;
    default:
      return 0;
  }
}

TEXTMETRICA HeadlessDisplay::textMetrics(const FontSpec& font) { return headlessTextMetrics(font); }

int HeadlessDisplay::textWidth(const FontSpec& font, std::string_view text) {
  return headlessTextWidth(font, text);
}

InputPoll HeadlessDisplay::nextInput(InputEvent& event) {
  if (pending_.empty()) {
    if (steps_.empty()) return InputPoll::None;
    Step step = std::move(steps_.front());
    steps_.pop_front();
    clock_ += StepTime;
    if (!step(pending_)) inputExhausted("a scripted target cannot be found");
    if (pending_.empty()) return InputPoll::Progress;
  }
  event = std::move(pending_.front());
  pending_.pop_front();
  clock_ += EventTime;
  return InputPoll::Event;
}

void HeadlessDisplay::inputExhausted(const std::string& why) {
  exhaustions_.push_back(why);
  if (exhaustedHandler_) exhaustedHandler_(why);
}

bool HeadlessDisplay::clipboardTaken(HWND owner, const std::string& text) {
  if (forcedFailures().displayClipboard) return false;
  clipboard_.push_back(ClipboardTransfer{owner, text});
  return true;
}
