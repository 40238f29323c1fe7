// A message box backend for tests: it records every box and answers what the test asked
// for. Not for lib/ or app/.
#pragma once

#include "layer/msgboxbackend.h"

#include <deque>
#include <string>
#include <vector>

struct MessageBoxRecord {
  HWND owner;
  std::string text;
  std::string caption;
  UINT type;
  int answer;
};

// Installs itself while it lives and puts the backend before it back when it goes.
// Each box takes the first queued answer; with none queued it answers as a box closed
// without a choice.
class MessageBoxRecorder final : public MessageBoxBackend {
 public:
  MessageBoxRecorder();
  ~MessageBoxRecorder() override;
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  void queueAnswer(int answer);
  const std::vector<MessageBoxRecord>& records() const { return records_; }

  int show(HWND owner, const std::string& text, const std::string& caption, UINT type) override;

 private:
  MessageBoxBackend* previous_;
  std::deque<int> answers_;
  std::vector<MessageBoxRecord> records_;
};
