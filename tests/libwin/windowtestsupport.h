// Support for the window framework's tests: a fresh headless window system and window
// manager per test, a father window that records what reaches its operations, and a plain
// element that makes a STATIC control where a test puts it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "layer/headless.h"
#include "libsys/csysbreak.h"
#include "libwin/cwinbaseele.h"
#include "libwin/cwindowmng.h"
#include "libwin/cwinwindowfather.h"
#include "win32/message.h"
#include "win32/window.h"

class WindowTest : public testing::Test {
 protected:
  WindowTest() { resetWindowSystem(); }
  ~WindowTest() override { resetWindowSystem(); }

  CWindowMng manager;
};

// Takes the queued messages and dispatches them; at most budget of them, so a message that
// keeps posting itself ends the loop instead of hanging the test.
inline int pumpMessages(int budget = 1000) {
  MSG msg;
  int count = 0;
  while (count < budget && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    DispatchMessageA(&msg);
    ++count;
  }
  return count;
}

struct ScrollCall {
  std::uint32_t code;
  std::uint32_t count;
  CSysPoint point;
  bool operator==(const ScrollCall&) const = default;
};

struct MouseCall {
  std::uint32_t event;
  std::uint32_t modifier;
  CSysPoint point;
  bool operator==(const MouseCall&) const = default;
};

inline void PrintTo(const ScrollCall& call, std::ostream* out) {
  *out << "(" << call.code << ", " << call.count << ", " << call.point.x << "/" << call.point.y
       << (call.point.valid ? "" : " invalid") << ")";
}

inline void PrintTo(const MouseCall& call, std::ostream* out) {
  *out << "(" << call.event << ", " << call.modifier << ", " << call.point.x << "/" << call.point.y
       << ")";
}

// A father window that records the calls of its hooks and answers as a test says.
class RecordingFather : public CWinWindowFather {
 public:
  bool onCommand(std::uint32_t id) override {
    commands.push_back(id);
    return commandAnswer;
  }
  bool canClose(const CWinMessage&, bool&) override {
    ++closeQuestions;
    return closeAnswer;
  }
  void keyDown(std::uint32_t key, bool&, const CWinMessage&) override { keysDown.push_back(key); }
  void keyUp(std::uint32_t key, bool&, const CWinMessage&) override { keysUp.push_back(key); }
  void onVScroll(std::uint32_t code, std::uint32_t count, const CSysPoint& point) override {
    vScrolls.push_back({code, count, point});
  }
  void onHScroll(std::uint32_t code, std::uint32_t position) override {
    hScrolls.push_back({code, position, CSysPoint::none()});
  }
  bool init() override {
    ++inits;
    return initAnswer;
  }
  void onEnterIdle(const CWinMessage&, bool&) override { ++idles; }
  void mouseEvent(std::uint32_t event, std::uint32_t modifier, const CSysPoint& point) override {
    mice.push_back({event, modifier, point});
    CWinWindowFather::mouseEvent(event, modifier, point);
  }
  LRESULT handleMessage(const CWinMessage& message, bool& handled) override {
    seen.push_back(message.msg);
    if (message.msg == WM_CREATE) creatingAtCreate = isCreating();
    if (message.msg == WM_SIZE) creatingAtSize = isCreating();
    if (throwOn != 0 && message.msg == throwOn) assertFailed("kaputt", "lib\\libwin\\test", 7);
    return CWinWindowFather::handleMessage(message, handled);
  }

  // Registers the class and creates a top-level window the way an opening window does:
  // creating set before CreateWindowExA, cleared by the window itself once it has its
  // handle.
  HWND open(DWORD windowStyle = WS_OVERLAPPEDWINDOW, RECT area = RECT{100, 50, 500, 350}) {
    registerClass(nullptr, nullptr);
    setStyle(windowStyle);
    setCreating(true);
    const HWND window = CreateWindowExA(0, getClassName().c_str(), "Vater", windowStyle, area.left,
                                        area.top, area.right - area.left, area.bottom - area.top,
                                        nullptr, nullptr, nullptr, nullptr);
    return window;
  }

  bool commandAnswer = false;
  bool closeAnswer = true;
  bool initAnswer = true;
  UINT throwOn = 0;
  int closeQuestions = 0;
  int inits = 0;
  int idles = 0;
  bool creatingAtCreate = false;
  bool creatingAtSize = true;
  std::vector<UINT> seen;
  std::vector<MouseCall> mice;
  std::vector<std::uint32_t> commands;
  std::vector<std::uint32_t> keysDown;
  std::vector<std::uint32_t> keysUp;
  std::vector<ScrollCall> vScrolls;
  std::vector<ScrollCall> hScrolls;
};

// An element whose control is a STATIC at a pixel rectangle of the father's client area.
class TestElement : public CWinBaseEle {
 public:
  explicit TestElement(const char* caption = "", RECT pixels = RECT{0, 0, 10, 10}) : area(pixels) {
    text = caption;
  }

  bool place(CWinWindowFather* newFather) { return placeIn(newFather); }

  bool create(CWinWindowFather* newFather, std::uint32_t newId) override {
    ++creates;
    id = newId;
    hwnd = CreateWindowExA(0, "STATIC", text.c_str(), WS_CHILD | WS_VISIBLE, area.left, area.top,
                           area.right - area.left, area.bottom - area.top, newFather->getHwnd(),
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(newId)), nullptr, nullptr);
    return hwnd != nullptr;
  }
  bool init() override {
    ++inits;
    return true;
  }
  bool filterCommand(const CWinMessage& message, LRESULT& result) override {
    filtered.push_back(message.msg);
    result = filterResult;
    return passOn;
  }
  void mouseEvent(std::uint32_t event, std::uint32_t modifier, const CSysPoint& point) override {
    mice.push_back({event, modifier, point});
  }
  bool isFrameElement() const override { return frame; }
  bool drawItem(std::uint32_t itemId, HDC, bool selected, const CSysRect& rect) override {
    drawn.emplace_back(itemId, rect);
    drawnSelected = selected;
    return true;
  }
  std::int32_t measureItem(std::uint32_t) const override { return itemHeight; }

  RECT area;
  bool passOn = true;
  LRESULT filterResult = 0;
  bool frame = false;
  std::int32_t itemHeight = 0;
  std::vector<std::pair<std::uint32_t, CSysRect>> drawn;
  bool drawnSelected = false;
  int creates = 0;
  int inits = 0;
  std::vector<UINT> filtered;
  std::vector<MouseCall> mice;
};
