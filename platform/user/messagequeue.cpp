#include "layer/messagequeue.h"

#include "layer/accessible.h"
#include "layer/displaybackend.h"
#include "layer/input.h"
#include "layer/painting.h"
#include "layer/windowtable.h"
#include "win32/error.h"
#include "win32/keys.h"
#include "win32/window.h"

#include <deque>
#include <set>

namespace {

// A loop that takes this many messages without any input arriving is taken to spin.
constexpr int StepBudget = 100000;

struct Queued {
  MSG message;
  char character = 0;
};

struct Queue {
  std::deque<Queued> posted;
  std::deque<Queued> input;
  bool quit = false;
  int exitCode = 0;
  MSG lastKey{};
  char lastKeyCharacter = 0;
  DWORD lastTime = 0;
  // Windows already taken to be closed by the user since input last arrived.
  std::set<HWND> closeRequested;
  int steps = 0;
};

Queue& queue() {
  static Queue messages;
  return messages;
}

bool inRange(UINT message, UINT first, UINT last) {
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool matches(const MSG& message, HWND filter, UINT first, UINT last) {
  if (filter != nullptr && !isSelfOrDescendant(message.hwnd, filter)) return false;
  return inRange(message.message, first, last);
}

bool takeFrom(std::deque<Queued>& from, MSG& message, HWND filter, UINT first, UINT last,
              bool remove, char* character) {
  for (auto it = from.begin(); it != from.end(); ++it) {
    if (!matches(it->message, filter, first, last)) continue;
    message = it->message;
    if (character != nullptr) *character = it->character;
    if (remove) from.erase(it);
    return true;
  }
  return false;
}

MSG makeMessage(HWND window, UINT number, WPARAM wParam, LPARAM lParam) {
  return MSG{window, number, wParam, lParam, display().now(), POINT{}};
}

char characterOfKey(UINT key) {
  const bool shift = keyIsDown(VK_SHIFT);
  if (key >= 'A' && key <= 'Z') return static_cast<char>(shift ? key : key - 'A' + 'a');
  if (key >= '0' && key <= '9' && !shift) return static_cast<char>(key);
  switch (key) {
    case VK_SPACE:
      return ' ';
    case VK_RETURN:
      return '\r';
    case VK_ESCAPE:
      return 0x1B;
    case VK_TAB:
      return '\t';
    case VK_BACK:
      return '\b';
    default:
      return 0;
  }
}

// The window a user would close now: the active one, else the frontmost visible one.
HWND windowToClose(HWND closeTarget) {
  if (closeTarget != nullptr) return closeTarget;
  if (HWND active = GetActiveWindow()) return active;
  for (HWND window : topLevelWindows()) {
    if (IsWindowVisible(window)) return window;
  }
  return nullptr;
}

enum class Idle { GoOn, Exhausted };

// Nothing is queued: input from the display, else a close request, else the end.
Idle waitForInput(HWND closeTarget) {
  Queue& messages = queue();
  InputEvent event;
  // What an assistive tool asked for comes before the display is waited on.
  const InputPoll poll = takeAccessibleInput(event) ? InputPoll::Event : display().nextInput(event);
  switch (poll) {
    case InputPoll::Event:
      messages.closeRequested.clear();
      messages.steps = 0;
      deliverInput(event);
      return Idle::GoOn;
    case InputPoll::Progress:
      messages.closeRequested.clear();
      messages.steps = 0;
      return Idle::GoOn;
    case InputPoll::None:
      break;
  }
  const HWND target = windowToClose(closeTarget);
  if (target != nullptr && IsWindow(target) && messages.closeRequested.insert(target).second) {
    PostMessageA(target, WM_SYSCOMMAND, SC_CLOSE, 0);
    return Idle::GoOn;
  }
  display().inputExhausted(target == nullptr
                               ? "no input left and no window to close"
                               : "no input left and the window stays open after a close");
  return Idle::Exhausted;
}

}  // namespace

void postInputMessage(const MSG& message, char character) {
  queue().input.push_back(Queued{message, character});
}

void dropMessagesFor(HWND window) {
  auto ofWindow = [window](const Queued& queued) { return queued.message.hwnd == window; };
  std::erase_if(queue().posted, ofWindow);
  std::erase_if(queue().input, ofWindow);
}

void resetMessageQueue() { queue() = Queue{}; }

bool peekMessage(MSG& message, HWND filter, UINT first, UINT last, bool remove) {
  Queue& messages = queue();
  if (takeFrom(messages.posted, message, filter, first, last, remove, nullptr)) return true;
  if (messages.quit) {
    message = makeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(messages.exitCode), 0);
    if (remove) messages.quit = false;
    return true;
  }
  char character = 0;
  if (takeFrom(messages.input, message, filter, first, last, remove, &character)) {
    if (remove && (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN)) {
      messages.lastKey = message;
      messages.lastKeyCharacter = character;
    }
    return true;
  }
  if (!inRange(WM_PAINT, first, last)) return false;
  const HWND painted = windowNeedingPaint();
  if (painted == nullptr || (filter != nullptr && !isSelfOrDescendant(painted, filter))) {
    return false;
  }
  message = makeMessage(painted, WM_PAINT, 0, 0);
  return true;
}

WaitResult waitForMessage(MSG& message, HWND filter, UINT first, UINT last, HWND closeTarget) {
  Queue& messages = queue();
  for (;;) {
    if (messages.steps > StepBudget) {
      display().inputExhausted("a loop takes messages without end");
      return WaitResult::Exhausted;
    }
    if (peekMessage(message, filter, first, last, true)) {
      ++messages.steps;
      messages.lastTime = message.time;
      return message.message == WM_QUIT ? WaitResult::Quit : WaitResult::Message;
    }
    if (waitForInput(closeTarget) == Idle::Exhausted) return WaitResult::Exhausted;
  }
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<WindowRecord> record = windowOrError(window);
  if (record == nullptr || record->procedure == nullptr) return 0;
  return record->procedure(window, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window != nullptr && windowOrError(window) == nullptr) return FALSE;
  queue().posted.push_back(Queued{makeMessage(window, message, wParam, lParam), 0});
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  queue().quit = true;
  queue().exitCode = exitCode;
}

BOOL GetMessageA(LPMSG msg, HWND window, UINT first, UINT last) {
  if (msg == nullptr) return -1;
  switch (waitForMessage(*msg, window, first, last, nullptr)) {
    case WaitResult::Message:
      return TRUE;
    case WaitResult::Quit:
      return FALSE;
    case WaitResult::Exhausted:
      *msg = makeMessage(nullptr, WM_QUIT, 0, 0);
      return FALSE;
  }
  return FALSE;
}

BOOL PeekMessageA(LPMSG msg, HWND window, UINT first, UINT last, UINT remove) {
  if (msg == nullptr) return FALSE;
  const bool found = peekMessage(*msg, window, first, last, (remove & PM_REMOVE) != 0);
  if (found && (remove & PM_REMOVE) != 0) queue().lastTime = msg->time;
  return found ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) {
    return FALSE;
  }
  const MSG& last = queue().lastKey;
  const bool recorded = last.hwnd == msg->hwnd && last.message == msg->message &&
                        last.wParam == msg->wParam && last.time == msg->time;
  const char character = recorded && queue().lastKeyCharacter != 0
                             ? queue().lastKeyCharacter
                             : characterOfKey(static_cast<UINT>(msg->wParam));
  if (character == 0) return FALSE;
  const UINT number = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  queue().posted.push_back(Queued{
      makeMessage(msg->hwnd, number, static_cast<unsigned char>(character), msg->lParam), 0});
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (msg == nullptr || findWindow(msg->hwnd) == nullptr) return 0;
  const LRESULT result = SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  if (msg->message == WM_PAINT) markPainted(msg->hwnd);
  return result;
}

LONG GetMessageTime() { return static_cast<LONG>(queue().lastTime); }

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam,
                        LPARAM lParam) {
  return procedure != nullptr ? procedure(window, message, wParam, lParam) : 0;
}
