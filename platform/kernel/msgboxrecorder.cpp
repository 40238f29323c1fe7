#include "layer/msgboxrecorder.h"

MessageBoxRecorder::MessageBoxRecorder() : previous_(setMessageBoxBackend(this)) {}

MessageBoxRecorder::~MessageBoxRecorder() { setMessageBoxBackend(previous_); }

void MessageBoxRecorder::queueAnswer(int answer) { answers_.push_back(answer); }

int MessageBoxRecorder::show(HWND owner, const std::string& text, const std::string& caption,
                             UINT type) {
  int answer = closedBoxAnswer(type);
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  }
  records_.push_back({owner, text, caption, type, answer});
  return answer;
}
