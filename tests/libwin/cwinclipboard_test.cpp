#include <iterator>
#include <string>
#include <vector>

#include "layer/forcedfailures.h"
#include "libsys/csysostream.h"
#include "libwin/cwinclipboard.h"
#include "win32/error.h"
#include "win32/globalmem.h"
#include "windowtestsupport.h"

namespace {

// Collects what the error stream shows while it lives.
class ErrorCapture : public CSysOStream {
 public:
  ErrorCapture() { errStream.setTarget(this); }
  ~ErrorCapture() override { errStream.setTarget(nullptr); }
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;

  bool put(char c) override {
    text += c;
    return true;
  }
  std::string text;
};

class ClipboardTest : public WindowTest {
 protected:
  HeadlessDisplay& display() { return *headlessDisplay(); }
  std::size_t transfers() { return display().clipboardTransfers().size(); }

  // What a test finds on the clipboard before the device writes, so that a failure shows
  // as this text left alone.
  void putOnClipboard(const char* previous) {
    CWinClipBoard other;
    ASSERT_TRUE(other.open(nullptr));
    other.write(previous);
    ASSERT_TRUE(other.commit());
  }
};

TEST_F(ClipboardTest, LinesEndWithASingleLineFeed) {
  struct Case {
    std::vector<const char*> lines;
    const char* clipboard;
  };
  const Case cases[] = {
      {{}, ""},
      {{"a", "b"}, "a\nb\n"},
      {{"a\r\nb"}, "a\nb\n"},
      {{"25E1AFF-120000000"}, "25E1AFF-120000000\n"},
  };
  for (const Case& c : cases) {
    CWinClipBoard board;
    ASSERT_TRUE(board.open(nullptr));
    for (const char* line : c.lines) EXPECT_TRUE(board.write(line));
    EXPECT_TRUE(board.commit());
    EXPECT_FALSE(board.holdsBlock());
    EXPECT_EQ(display().clipboardText(), c.clipboard);
  }
  EXPECT_EQ(transfers(), std::size(cases));
}

TEST_F(ClipboardTest, TheTextIsConvertedOnlyWhereItLeavesTheProgram) {
  CWinClipBoard board;
  ASSERT_TRUE(board.open(nullptr));
  board.write("F\xFCgen");
  board.commit();
  EXPECT_EQ(display().clipboardText(), "F\xFCgen\n");
  EXPECT_EQ(display().clipboardUtf8(), "F\xC3\xBCgen\n");
}

TEST_F(ClipboardTest, TheLimitOf30000CharactersCountsTheIndentationToo) {
  struct Case {
    std::uint32_t indent;
    std::uint32_t held;  // one line of this length first (0: none)
    std::uint32_t length;
    bool accepted;
  };
  const Case cases[] = {
      {0, 0, 30000, false}, {0, 0, 29999, true},  {0, 9, 29991, false},
      {0, 9, 29990, true},  {2, 0, 29998, false}, {2, 0, 29997, true},
  };
  for (const Case& c : cases) {
    CWinClipBoard board;
    board.setLayout(c.indent, 0, 0, 0);
    ASSERT_TRUE(board.open(nullptr));
    if (c.held > 0) {
      ASSERT_TRUE(board.outputLine(String('h', c.held - 1, 0), DefaultColor));
    }
    const std::uint32_t before = board.textLength();
    EXPECT_EQ(board.outputLine(String('x', c.length, 0), DefaultColor), c.accepted)
        << c.indent << "/" << c.held << "/" << c.length;
    EXPECT_EQ(board.textLength(), c.accepted ? before + c.indent + c.length + 1 : before);
    if (c.accepted) {
      EXPECT_FALSE(board.outputLine(String(), DefaultColor)) << "the text is full";
    }
  }
}

TEST_F(ClipboardTest, IndentedLines) {
  CWinClipBoard board;
  board.setLayout(3, 0, 0, 0);
  ASSERT_TRUE(board.open(nullptr));
  board.write("a");
  board.write("b");
  board.commit();
  EXPECT_EQ(display().clipboardText(), "   a\n   b\n");
}

TEST_F(ClipboardTest, WithoutMemoryTheUserIsToldOnceAndNothingIsTouched) {
  putOnClipboard("vorher");
  for (bool lockFails : {false, true}) {
    ErrorCapture errors;
    (lockFails ? forcedFailures().globalLock : forcedFailures().globalAlloc) = true;
    CWinClipBoard board;
    EXPECT_FALSE(board.open(nullptr));
    EXPECT_EQ(errors.text, "Fehler: nicht gen\xFCgend Arbeitspeicher \n");
    EXPECT_FALSE(board.holdsBlock());
    EXPECT_FALSE(board.write("x"));
    EXPECT_TRUE(board.commit()) << "nothing to hand over";
    forcedFailures() = ForcedFailures{};
  }
  EXPECT_EQ(display().clipboardText(), "vorher\n");
  EXPECT_EQ(transfers(), 1u);
}

TEST_F(ClipboardTest, AFailedTransferKeepsTheTextForALaterOne) {
  putOnClipboard("vorher");
  CWinClipBoard board;
  ASSERT_TRUE(board.open(nullptr));
  board.write("a");
  forcedFailures().openClipboard = true;
  EXPECT_FALSE(board.commit());
  ASSERT_TRUE(board.holdsBlock());
  // Still locked, so the device's text pointer stays valid (one unlock brings it to 0).
  EXPECT_FALSE(GlobalUnlock(board.block()));
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  ASSERT_NE(GlobalLock(board.block()), nullptr);
  EXPECT_EQ(display().clipboardText(), "vorher\n");

  EXPECT_TRUE(board.write("b")) << "the block is still locked and writable";
  forcedFailures().openClipboard = false;
  EXPECT_TRUE(board.commit());
  EXPECT_EQ(display().clipboardText(), "a\nb\n");
}

TEST_F(ClipboardTest, TheDestructorHandsTheTextOverOrFreesTheBlock) {
  {
    CWinClipBoard board;
    ASSERT_TRUE(board.open(nullptr));
    board.write("beim Abbau");
  }
  EXPECT_EQ(display().clipboardText(), "beim Abbau\n");

  HGLOBAL block = nullptr;
  {
    CWinClipBoard board;
    ASSERT_TRUE(board.open(nullptr));
    board.write("verloren");
    block = board.block();
    forcedFailures().openClipboard = true;
  }
  EXPECT_EQ(GlobalSize(block), 0u) << "the block is freed";
  EXPECT_EQ(display().clipboardText(), "beim Abbau\n");
  EXPECT_EQ(transfers(), 1u);
}

TEST_F(ClipboardTest, OpeningAgainStartsTheTextAgainInTheSameBlock) {
  CWinClipBoard board;
  ASSERT_TRUE(board.open(nullptr));
  board.write("alt");
  const HGLOBAL block = board.block();
  ASSERT_TRUE(board.open(nullptr));
  EXPECT_EQ(board.block(), block);
  board.write("neu");
  board.commit();
  EXPECT_EQ(display().clipboardText(), "neu\n");
}

TEST_F(ClipboardTest, TheWindowOwnsTheClipboard) {
  RecordingFather father;
  const HWND window = father.open();
  CWinClipBoard board;
  ASSERT_TRUE(board.open(window));
  board.write("id");
  board.commit();
  ASSERT_EQ(transfers(), 1u);
  EXPECT_EQ(display().clipboardTransfers()[0].owner, window);
}

}  // namespace
