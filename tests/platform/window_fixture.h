// A fixture for tests of the window system on the headless display: a clean window system
// per test, a window class whose procedure records every message and lets a test react to
// one, and a message loop with a deadline.
#pragma once

#include "layer/headless.h"
#include "win32/message.h"
#include "win32/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct TracedMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class WindowTest : public ::testing::Test {
 protected:
  // The class every traced window belongs to.
  static constexpr char TracedClass[] = "ZkTraced";
  // How long a loop in a test may run before the test fails instead of hanging.
  static constexpr std::chrono::seconds LoopDeadline{5};

  void SetUp() override {
    resetWindowSystem();
    current() = this;
    screen_ = headlessDisplay();
    ASSERT_NE(screen_, nullptr);
    WNDCLASSA windowClass{};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = &WindowTest::tracingProcedure;
    windowClass.lpszClassName = TracedClass;
    ASSERT_NE(RegisterClassA(&windowClass), 0);
  }

  void TearDown() override {
    resetWindowSystem();
    current() = nullptr;
  }

  HeadlessDisplay& screen() { return *screen_; }

  // A traced top-level window at (100, 100), 400 x 300, frame included.
  HWND topLevel(const char* title = "Haupt", DWORD style = WS_OVERLAPPED | WS_SYSMENU) {
    return CreateWindowExA(0, TracedClass, title, style, 100, 100, 400, 300, nullptr, nullptr,
                           nullptr, nullptr);
  }

  HWND child(HWND parent, const char* className, const char* text, int id, RECT rect,
             DWORD style = WS_CHILD | WS_VISIBLE) {
    return CreateWindowExA(0, className, text, style, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  }

  // The answer of the traced procedure to a message, instead of DefWindowProcA.
  void react(UINT message, std::function<LRESULT(HWND, WPARAM, LPARAM)> reaction) {
    reactions_[message] = std::move(reaction);
  }

  std::vector<TracedMessage> messagesFor(HWND window) const {
    std::vector<TracedMessage> found;
    for (const TracedMessage& traced : trace_) {
      if (traced.window == window) found.push_back(traced);
    }
    return found;
  }

  std::vector<UINT> numbersFor(HWND window, std::vector<UINT> only = {}) const {
    std::vector<UINT> numbers;
    for (const TracedMessage& traced : messagesFor(window)) {
      if (only.empty() || std::find(only.begin(), only.end(), traced.message) != only.end()) {
        numbers.push_back(traced.message);
      }
    }
    return numbers;
  }

  // Takes and dispatches messages until WM_QUIT, the end of input, or the deadline.
  int runMessageLoop() {
    const auto deadline = std::chrono::steady_clock::now() + LoopDeadline;
    MSG message{};
    int taken = 0;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the message loop passed its deadline";
        break;
      }
      TranslateMessage(&message);
      DispatchMessageA(&message);
      ++taken;
    }
    return taken;
  }

  // Dispatches what is queued now, without waiting for scripted input.
  void dispatchPending() {
    const auto deadline = std::chrono::steady_clock::now() + LoopDeadline;
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) break;
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "dispatching passed its deadline";
        break;
      }
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }

  std::vector<TracedMessage> trace_;

 private:
  static WindowTest*& current() {
    static WindowTest* test = nullptr;
    return test;
  }

  static LRESULT tracingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowTest* test = current();
    if (test == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    test->trace_.push_back(TracedMessage{window, message, wParam, lParam});
    auto reaction = test->reactions_.find(message);
    if (reaction != test->reactions_.end()) return reaction->second(window, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
  }

  HeadlessDisplay* screen_ = nullptr;
  std::map<UINT, std::function<LRESULT(HWND, WPARAM, LPARAM)>> reactions_;
};
