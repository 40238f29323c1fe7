// Dialog templates built as a program builds them in memory, and a fixture whose dialog
// procedure records every message and lets a test answer one.
#pragma once

#include "win32/dialog.h"
#include "window_fixture.h"

#include <cstring>
#include <string>
#include <vector>

struct TemplateItem {
  DWORD style;
  short x, y, cx, cy;
  WORD id;
  WORD classOrdinal;  // 0x80 button, 0x82 static
  std::string text;   // ASCII
};

// Little-endian template bytes: head, menu 0, class 0, title, [point size, face], items.
class TemplateBytes {
 public:
  TemplateBytes(DWORD style, short x, short y, short cx, short cy, const std::string& title,
                WORD pointSize = 8, const std::string& face = "Arial",
                std::vector<TemplateItem> items = {}) {
    dword(style);
    dword(0);
    word(static_cast<WORD>(items.size()));
    for (short value : {x, y, cx, cy}) word(static_cast<WORD>(value));
    word(0);
    word(0);
    text(title);
    if ((style & DS_SETFONT) != 0) {
      word(pointSize);
      text(face);
    }
    for (const TemplateItem& item : items) {
      while (bytes_.size() % 4 != 0) bytes_.push_back(0);
      dword(item.style);
      dword(0);
      for (short value : {item.x, item.y, item.cx, item.cy}) word(static_cast<WORD>(value));
      word(item.id);
      word(0xFFFF);
      word(item.classOrdinal);
      text(item.text);
      word(0);
    }
  }

  const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }
  const BYTE* data() const { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }
  std::vector<BYTE>& bytes() { return bytes_; }

 private:
  void word(WORD value) {
    bytes_.push_back(static_cast<BYTE>(value & 0xFF));
    bytes_.push_back(static_cast<BYTE>(value >> 8));
  }
  void dword(DWORD value) {
    word(static_cast<WORD>(value & 0xFFFF));
    word(static_cast<WORD>(value >> 16));
  }
  void text(const std::string& value) {
    for (char c : value) word(static_cast<unsigned char>(c));
    word(0);
  }
  std::vector<BYTE> bytes_;
};

class DialogTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    currentDialogTest() = this;
    screen().onExhausted([this](const std::string& why) { exhaustions_.push_back(why); });
  }
  void TearDown() override {
    currentDialogTest() = nullptr;
    WindowTest::TearDown();
  }

  // The dialog procedure's answer to a message instead of 0.
  void answer(UINT message, std::function<LRESULT(HWND, WPARAM, LPARAM)> reaction) {
    dialogReactions_[message] = std::move(reaction);
  }

  std::vector<UINT> dialogNumbers() const {
    std::vector<UINT> numbers;
    for (const TracedMessage& traced : dialogTrace_) numbers.push_back(traced.message);
    return numbers;
  }

  static LRESULT dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogTest* test = currentDialogTest();
    if (test == nullptr) return 0;
    test->dialogTrace_.push_back(TracedMessage{window, message, wParam, lParam});
    auto reaction = test->dialogReactions_.find(message);
    return reaction != test->dialogReactions_.end() ? reaction->second(window, wParam, lParam) : 0;
  }

  std::vector<TracedMessage> dialogTrace_;
  std::vector<std::string> exhaustions_;

 private:
  static DialogTest*& currentDialogTest() {
    static DialogTest* test = nullptr;
    return test;
  }
  std::map<UINT, std::function<LRESULT(HWND, WPARAM, LPARAM)>> dialogReactions_;
};
