#include "win32/msgbox.h"

#include "layer/msgboxrecorder.h"
#include "scratchdir.h"
#include "win32/error.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace {

TEST(MessageBoxA, UnderTestsRecordsTheBoxAndAnswersAsAsked) {
  MessageBoxRecorder recorder;
  recorder.queueAnswer(IDYES);
  EXPECT_EQ(
      MessageBoxA(nullptr, "Weiter?", "Zentik", MB_TASKMODAL | MB_ICONQUESTION | MB_YESNOCANCEL),
      IDYES);
  EXPECT_EQ(MessageBoxA(nullptr, "Fehler: x\n", nullptr, MB_TASKMODAL | MB_ICONERROR), IDOK);
  ASSERT_EQ(recorder.records().size(), 2u);
  const MessageBoxRecord& first = recorder.records()[0];
  EXPECT_EQ(first.text, "Weiter?");
  EXPECT_EQ(first.caption, "Zentik");
  EXPECT_EQ(first.type, 0x2023u);
  EXPECT_EQ(first.answer, IDYES);
  EXPECT_EQ(recorder.records()[1].caption, "Error");
  EXPECT_EQ(recorder.records()[1].type, 0x2010u);
}

TEST(MessageBoxA, AnUnansweredBoxAnswersAsIfClosed) {
  MessageBoxRecorder recorder;
  const struct {
    UINT type;
    int answer;
  } cases[] = {{MB_OK, IDOK},
               {MB_OKCANCEL, IDCANCEL},
               {MB_ABORTRETRYIGNORE, IDABORT},
               {MB_YESNOCANCEL, IDCANCEL},
               {MB_YESNO, IDNO},
               {MB_RETRYCANCEL, IDCANCEL},
               {MB_CANCELTRYCONTINUE, IDCANCEL}};
  for (const auto& c : cases) {
    EXPECT_EQ(MessageBoxA(nullptr, "t", "c", c.type | MB_ICONQUESTION), c.answer) << c.type;
  }
  EXPECT_EQ(MessageBoxA(nullptr, "t", "c", 0x7), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_MSGBOX_STYLE);
  EXPECT_EQ(recorder.records().size(), std::size(cases));
}

// Standard error goes to a file while the object lives.
class CapturedStderr {
 public:
  CapturedStderr() : saved_(dup(2)) {
    const int file = open(dir_.host("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, 2);
    close(file);
  }
  ~CapturedStderr() { restore(); }
  CapturedStderr(const CapturedStderr&) = delete;
  CapturedStderr& operator=(const CapturedStderr&) = delete;
  std::string text() {
    restore();
    return dir_.read("stderr");
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  ScratchDir dir_;
  int saved_;
};

TEST(MessageBoxA, WithoutADisplayWritesTheBoxToStandardError) {
  ScopedEnv locale("LC_ALL", "C.UTF-8");
  CapturedStderr captured;
  EXPECT_EQ(MessageBoxA(nullptr,
                        "Fehler: Gr\xFC\xDF"
                        "e\rZeile 2\r\n\n",
                        "Zentik", MB_TASKMODAL | MB_ICONERROR),
            IDOK);
  EXPECT_EQ(MessageBoxA(nullptr, "Speichern?", "Zentik", MB_YESNOCANCEL), IDCANCEL);
  EXPECT_EQ(captured.text(),
            "Zentik: Fehler: Gr\xC3\xBC\xC3\x9F"
            "e\nZeile 2\nZentik: Speichern?\n");
}

}  // namespace
